"""The whole road with the real screen reader, by keyboard alone: Orca, speaking Italian
through speech-dispatcher into libao's null output (no sound card needed), in the private
X session with its accessibility bus, in a real Italian locale (it_IT.UTF-8, generated for
the run), so that it names the roles in Italian. What Orca says is read from its debug log,
whose "SPEECH OUTPUT" lines are the utterances it sends to speech.

Heard on the way: the calibration bar's ratio with the figure's shape as it gets the focus
and after an arrow, the ratio field whole, each window's heading after its caption (the
title page's note after its own), BETA0 whole ("170", not "17"), a refused field's message
and then the field itself, described as not valid, the plot's news after "AVANTI" (the
run's shape first), the focused drawing's short description, three steps along the blend
curve with their cues (and the ring that shows them on the screen), the summary's first
sentence on S, the name the save dialog offers, once, with its selection, the confirmation
of the figure saved through it, and what "Traccia linee di LIVELLO" drew, which takes the
ring away.

Timed over the whole road, on the words themselves as espeak-ng speaks them in Italian: a
walked dot, the plot's news from its opening, the drawing's description on arrival and the
summary's first sentence each within its time, and the whole road's speech within its
budget.

Counted over the whole road: each thing said once. A message box's prompt once, a field's
value once as the focus reaches it and nothing of the field it left, at most three
utterances for a Tab or Shift+Tab besides Orca's echo of the key (the frame entered, the
control, its value).

If Orca or speech-dispatcher cannot run here, the test says why and fails."""

import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
import speech_time
import velmora_e2e as e2e

# A machine under load can take many seconds for the screen reader's first reading of a
# window; every wait is for something said, and generous.
START_TIMEOUT = 90
SAY_TIMEOUT = 45

SPEECH = re.compile(r"SPEECH OUTPUT: '(.*)'(?:\s*\{[^}]*\})?\s*$")

SPEECHD_CONF = """AddModule "dummy" "sd_dummy" ""
DefaultModule dummy
AudioOutputMethod "libao"
LogLevel 3
"""

# The news of a command: what it drew, in a sentence, and the key of the summary.
NEWS = "Curva intermedia 1 in verde, 171 punti, senza linee di livello. S per il riassunto."
# The first sentence of the summary, on S: where the run starts and ends.
SHAPE = "Parte a 0,2 dall'ellisse, in x 15,2, y 0,3."
# The focused drawing: the name of its latest drawing and its keys.
BRIEF = "Curva intermedia 1, frecce per esplorare, S riassunto, V livello."
LEVEL_LINES = ("Curva intermedia 2 in verde acqua, 171 punti, 34 linee di livello in rosso "
               "scuro. S per il riassunto.")
# The walk's dots in brief, the level a first run starts at.
STEPS = ["x 15,2, y 0,3, primo punto",
         "x 15,3, y 0,8, sale verso destra",
         "x 15,5, y 1,2, sale verso destra"]
LOCALE = "it_IT.UTF-8"
# The title page's note, heard once as the window opens, after its caption.
TITLE_NOTE = ("Allegato al capitolo “VELMORA” Esempio dell’ applicazione dei concetti di Bezier "
              "ad una Ellise e una Parabola.")
SHAPE_NOTE = "La forma è quella della figura rossa sui punti di questo schermo"


def normal(text):
    """An utterance without the full stop Orca adds to a phrase of its own."""
    return text.strip().rstrip(".")


def is_key_echo(text):
    """Orca's echo of a key pressed ("tabulazione ", "maiuscolo sinistro "), which it
    speaks with a blank after it, unlike every phrase of its own."""
    return text.endswith(" ")


def italian_locale(out):
    """A folder holding a real it_IT.UTF-8 locale, made by localedef from the definitions
    of Debian's locales package, for LOCPATH: no system locale is needed, nor the
    administrator. Made once in the run's folder."""
    folder = os.path.join(out, "locale")
    made = os.path.join(folder, LOCALE)
    if not os.path.isdir(os.path.join(made, "LC_MESSAGES")):
        e2e.check(os.path.exists("/usr/share/i18n/locales/it_IT") and shutil.which("localedef"),
                  "the locales package is not installed (scripts/deps lists it)")
        os.makedirs(folder, exist_ok=True)
        result = subprocess.run(["localedef", "-i", "it_IT", "-f", "UTF-8", made],
                                capture_output=True, text=True)
        e2e.check(os.path.isdir(os.path.join(made, "LC_MESSAGES")),
                  f"localedef could not make {LOCALE}: {result.stderr.strip()}")
    return folder


def shape_words(incr, width, height):
    """What the calibration bar says of the figure on an area of so many pixels: the width
    over the height of a circle of user units drawn in a scale Incr times as high as wide,
    a circle within 2 %, else wider or taller by the whole per cent."""
    scale_width = 146367.359375
    scale_height = struct.unpack("f", struct.pack("f", scale_width * incr))[0]
    ratio = width * scale_height / (height * scale_width)
    excess = ((ratio if ratio >= 1 else 1 / ratio) - 1) * 100
    if excess < 2:
        return "circonferenza"
    percent = int(excess + 0.5)
    article = "dell'" if percent in (1, 11) or str(percent).startswith("8") else "del "
    side = "più larga che alta " if ratio >= 1 else "più alta che larga "
    return f"{side}{article}{percent} %"


class Orca:
    """Orca with its own home, its speech server with its own configuration, and the log of
    what Orca said."""

    def __init__(self, out):
        self.processes = []
        self.speechd_log = self.script_log = None
        try:
            self.start(out)
        except BaseException:
            self.stop()
            raise

    def start(self, out):
        for tool in ("orca", "speech-dispatcher", "script", "unshare"):
            e2e.check(shutil.which(tool), f"{tool} is not installed (scripts/deps lists it)")
        self.out = out
        # The keys the test pressed, each with how much had been said before it.
        self.presses = []
        # The moments of the road whose listening time is checked, each with what was said.
        self.moments = []
        home = os.path.join(out, "orca-home")
        shutil.rmtree(home, ignore_errors=True)
        config = os.path.join(home, ".config", "speech-dispatcher")
        os.makedirs(config)
        with open(os.path.join(config, "speechd.conf"), "w") as conf:
            conf.write(SPEECHD_CONF)
        # libao reads its default driver from the home: the null one, which plays nothing.
        with open(os.path.join(home, ".libao"), "w") as libao:
            libao.write("default_driver=null\nquiet\n")
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                   XDG_CACHE_HOME=os.path.join(home, ".cache"))
        runtime = os.environ["XDG_RUNTIME_DIR"]
        self.socket = os.path.join(runtime, "speech-dispatcher", "speechd.sock")
        self.log_path = os.path.join(out, "orca.log")
        # What an earlier run heard is not heard now.
        if os.path.exists(self.log_path):
            os.remove(self.log_path)

        # speech-dispatcher refuses to start in a locale that is not generated (Debian
        # generates none but C by default); the language it speaks is Orca's to choose.
        speechd_env = dict(env, LC_ALL="C.UTF-8")
        speechd_env.pop("LANG", None)
        self.speechd_log = open(os.path.join(out, "speech-dispatcher.log"), "w")
        self.processes.append(subprocess.Popen(
            ["speech-dispatcher", "--run-single", "--timeout", "0", "--config-dir", config,
             "--log-dir", out],
            env=speechd_env, stdout=self.speechd_log, stderr=subprocess.STDOUT,
            start_new_session=True))
        e2e.wait_until(lambda: os.path.exists(self.socket) or self.ended(0), START_TIMEOUT,
                       "speech-dispatcher's socket")
        e2e.check(not self.ended(0), "speech-dispatcher did not start: "
                  f"{self.tail(os.path.join(out, 'speech-dispatcher.log'))}")

        # Orca runs once per user on a machine: it refuses to start beside another Orca of
        # the user, or with --replace kills it, whatever its session (a developer's own
        # screen reader, another run of this test). In a process namespace of its own it
        # sees no other, and it ends with the namespace. Its debug log goes through a
        # terminal, so that each line is written as it is said; script ends when its input
        # does, which is kept open.
        # Orca and the program in the same real Italian locale: the names of the roles that
        # Orca speaks are translated in its own process, for the locale it really runs in.
        locales = italian_locale(out)
        os.environ["LOCPATH"] = locales
        orca_env = dict(env, LANG=LOCALE, LANGUAGE="it", LOCPATH=locales)
        orca_env.pop("LC_ALL", None)
        alone = ["unshare", "--pid", "--fork", "--kill-child", "--mount-proc"]
        if os.geteuid() != 0:
            alone.append("--map-current-user")
        # Inside a chroot the namespace cannot have a /proc of its own: there Orca runs as
        # it is, the only screen reader of the machine's fresh system.
        if subprocess.run(alone + ["true"], capture_output=True).returncode != 0:
            alone = []
        self.script_log = open(os.path.join(out, "orca.stdout"), "w")
        self.processes.append(subprocess.Popen(
            alone + ["script", "-q", "-f", "-c", "exec orca --debug-file=/dev/stdout",
                     self.log_path],
            env=orca_env, stdin=subprocess.PIPE, stdout=self.script_log,
            stderr=subprocess.STDOUT, start_new_session=True))
        try:
            e2e.wait_until(lambda: self.said() or self.ended(1), START_TIMEOUT,
                           "Orca's first words")
        except e2e.Failure:
            raise e2e.Failure(f"Orca said nothing in {START_TIMEOUT} s: {self.tail()}")
        e2e.check(not self.ended(1) and self.said(),
                  f"Orca did not start: {self.tail()}\n{self.tail(self.script_log.name)}")
        e2e.check("Speech Dispatcher service failed to connect" not in self.log(),
                  f"Orca cannot reach speech-dispatcher: {self.tail()}")
        self.mark = len(self.said())

    def ended(self, index):
        return self.processes[index].poll() is not None

    def log(self):
        try:
            with open(self.log_path, errors="replace") as log:
                return log.read()
        except FileNotFoundError:
            return ""

    def tail(self, path=None, lines=15):
        if path:
            with open(path, errors="replace") as log:
                text = log.read()
        else:
            text = self.log()
        return "\n".join(text.splitlines()[-lines:]) or "(nothing written)"

    def said(self):
        """Everything Orca has said so far, utterance by utterance."""
        found = []
        for line in self.log().splitlines():
            match = SPEECH.search(line.replace("\r", ""))
            if match:
                found.append(match.group(1))
        return found

    def press(self, *keys):
        """Presses keys, noting where in what is said their answer starts."""
        self.presses.append((" ".join(keys), len(self.said())))
        e2e.key(*keys)

    def type(self, text):
        self.presses.append((f"type {text}", len(self.said())))
        e2e.type_text(text)

    def answers(self):
        """What was said after each key pressed until the next, Orca's echo of the keys
        left out: (keys, utterances)."""
        said = self.said()
        found = []
        for index, (keys, start) in enumerate(self.presses):
            end = self.presses[index + 1][1] if index + 1 < len(self.presses) else len(said)
            found.append((keys, [text for text in said[start:end] if not is_key_echo(text)]))
        return found

    def hear(self, *texts, timeout=SAY_TIMEOUT):
        """Waits until Orca has said each text, in this order, after what was heard last
        (each a whole utterance, give or take Orca's full stop)."""
        for text in texts:
            def heard():
                said = self.said()
                for index in range(self.mark, len(said)):
                    if normal(said[index]) == normal(text):
                        return index + 1
                return None
            try:
                self.mark = e2e.wait_until(heard, timeout, f"Orca to say {text!r}")
            except e2e.Failure:
                recent = self.said()[max(0, self.mark - 3):]
                raise e2e.Failure(f"Orca did not say {text!r}; it said {recent}")

    def hear_together(self, *texts, timeout=SAY_TIMEOUT):
        """Waits until Orca has said each text after what was heard last, in any order:
        what a window tells as it opens and what Orca says of the window itself."""
        start = self.mark
        ends = []
        for text in texts:
            self.mark = start
            self.hear(text, timeout=timeout)
            ends.append(self.mark)
        self.mark = max(ends)

    def hear_containing(self, part, timeout=SAY_TIMEOUT):
        """Waits for an utterance that holds the part (a control's name with the role Orca
        names it by)."""
        def heard():
            said = self.said()
            for index in range(self.mark, len(said)):
                if part in said[index]:
                    return index + 1
            return None
        try:
            self.mark = e2e.wait_until(heard, timeout, f"Orca to say {part!r}")
        except e2e.Failure:
            raise e2e.Failure(f"Orca said nothing with {part!r}; it said "
                              f"{self.said()[max(0, self.mark - 3):]}")

    def hear_answer(self, timeout=SAY_TIMEOUT):
        """Waits for the first utterance after the last key that is not Orca's echo of it,
        whatever its words, and returns it."""
        keys, start = self.presses[-1]
        def heard():
            said = self.said()
            for index in range(max(start, self.mark), len(said)):
                if not is_key_echo(said[index]):
                    return index + 1
            return None
        self.mark = e2e.wait_until(heard, timeout, f"Orca's answer to {keys}")
        return self.said()[self.mark - 1]

    def moment(self, what, start=None):
        """Notes what was said from start (by default where the last key's answer began) up
        to what was heard last as a moment of the road whose listening time is checked; the
        echo of the keys is no part of it."""
        if start is None:
            start = self.presses[-1][1]
        heard = [text for text in self.said()[start:self.mark] if not is_key_echo(text)]
        self.moments.append((what, heard))

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                os.killpg(process.pid, signal.SIGTERM)
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    os.killpg(process.pid, signal.SIGKILL)
                    process.wait()
        for log in (self.speechd_log, self.script_log):
            if log:
                log.close()


def key_to(orca, key, name):
    """A key that moves the focus; Orca names the control it lands on."""
    orca.press(key)
    orca.hear_containing(name)


def field_to(orca, key, name, value):
    """A key that moves the focus into a text field: Orca names it, then says its value,
    selected."""
    key_to(orca, key, name)
    orca.hear(f"{value} selezionato")


def white_pixels(path, centre, reach=14):
    """Pixels of pure white around a place of the screenshot: the ring's inside. Nothing
    the program draws is pure white, and the window's background is a light grey."""
    x, y = centre
    return int(e2e.run("convert", path, "-alpha", "off", "-crop",
                       f"{2 * reach}x{2 * reach}+{x - reach}+{y - reach}", "+repage", "-fill",
                       "black", "+opaque", "rgb(255,255,255)", "-format",
                       "%[fx:round(w*h*mean)]", "info:"))


PROMPT = "Asse Magg.di A non è un numero"
# What a field's arrival may say of its value: the value alone, the bare "selezionato" and
# the value with it.
VALUE = re.compile(r"^(-?[0-9][0-9,]*( selezionato)?|selezionato)\.?$")


def check_said_once(orca):
    """Each thing said once over the whole road; returns the counts, for the log."""
    said = [normal(text) for text in orca.said()]
    e2e.check("Testo non selezionato" not in said,
              "a field left behind was heard losing its selection")
    e2e.check(said.count(PROMPT) == 1, f"the box's prompt was said {said.count(PROMPT)} times")
    e2e.check(said.count(normal(TITLE_NOTE)) == 1,
              f"the title page's note was said {said.count(normal(TITLE_NOTE))} times")
    moves = arrivals = 0
    longest = 0
    for keys, heard in orca.answers():
        if keys not in ("Tab", "shift+Tab"):
            continue
        moves += 1
        longest = max(longest, len(heard))
        e2e.check(len(heard) <= 3, f"{keys} was answered with {len(heard)} utterances: {heard}")
        values = [text for text in heard if VALUE.match(text.strip())]
        if any("selezionato" in text for text in values):
            arrivals += 1
            e2e.check(len(values) == 1, f"a field's value was said {len(values)} times: {heard}")
    return {"utterances": len(said), "key echoes": sum(map(is_key_echo, orca.said())),
            "Tab and Shift+Tab": moves, "most utterances for one": longest,
            "arrivals in a field": arrivals}


# The longest a student listens to each moment of the road before the next key, in seconds
# of espeak-ng's Italian voice at its default rate: the words' own length, on any machine.
LISTENING = {"a walked dot": 5, "the plot's news from its opening": 8,
             "the drawing's description on arrival": 5, "the first sentence of S": 10}
ROAD = "the whole road"
# The road's speech before the brief level, and what it may be now: no more than the brief
# level made of it, on the way to half of what it was (printed with the table).
ROAD_BEFORE_BRIEF = 268.3
ROAD_AIM = ROAD_BEFORE_BRIEF / 2
# Heard now besides the road that budget was set on: the title page's note as it opens, and
# the save dialog's own reading, which the road now waits to hear before it saves.
ROAD_ADDED = [TITLE_NOTE, "Salva immagine dialogo File di tipo:", "Nome del file: testo.",
              "grafico-BETA0-170.png selezionato."]
ROAD_BUDGET = 165 + sum(map(speech_time.seconds, ROAD_ADDED))


def listening(orca):
    """What a student listens to: each timed moment of the road, then the whole road (the
    echo of the keys left out), as (what, utterances, seconds)."""
    rows = [(what, heard, sum(map(speech_time.seconds, heard)))
            for what, heard in orca.moments]
    road = [text for text in orca.said() if not is_key_echo(text)]
    rows.append((ROAD, road, sum(map(speech_time.seconds, road))))
    return rows


def print_listening(rows):
    print("Listening, in seconds of espeak-ng's Italian voice:")
    print(f"  {'what':<40} {'utterances':>10} {'seconds':>8}")
    for what, heard, seconds in rows:
        print(f"  {what:<40} {len(heard):>10} {seconds:>8.1f}")
    print(f"  (the road's aim: {ROAD_AIM:.1f} s, half of {ROAD_BEFORE_BRIEF:g} s before the brief level)")


def check_listening(rows, added=0.0):
    """Each timed moment within its time and the whole road within its budget, with added
    seconds for what the road now holds beside it; each one over is told with its words and
    their seconds (for the road, its longest utterances)."""
    noted = {what for what, _, _ in rows}
    e2e.check(noted >= set(LISTENING), f"moments never timed: {set(LISTENING) - noted}")
    over = []
    for what, heard, seconds in rows:
        most = ROAD_BUDGET + added if what == ROAD else LISTENING[what]
        if seconds <= most:
            continue
        shown = sorted(heard, key=speech_time.seconds, reverse=True)[:5] if what == ROAD else heard
        words = "; ".join(f"{text!r} {speech_time.seconds(text):.1f} s" for text in shown)
        over.append(f"{what}: {seconds:.1f} s, at most {most:g} s: {words}")
    e2e.check(not over, "too long to hear:\n  " + "\n  ".join(over))


def test(program, out, orca):
    pid = program.process.pid
    program.window("Form1")
    orca.hear("Form1", TITLE_NOTE)
    orca.hear_containing("AVANTI")
    orca.press("space")

    # The calibration: its heading, then the bar with the ratio the field shows and the
    # figure's shape on the drawing's pixels, what that shape is once, and after an arrow
    # the new ratio with its shape.
    form2 = program.window("Form2")
    orca.hear("Form2", "Per calibrare l' impostazione corretta della risoluzione dello SCHERMO")
    orca.hear_containing("Rapporto altezza/larghezza")
    e2e.wait_until(form2.is_maximised, what="Form2 maximised")
    _, _, width, height = form2.geometry()
    orca.hear(f"0,51, all'inizio della barra: {shape_words(0.51, width, height)}. {SHAPE_NOTE}")
    orca.press("Right")
    orca.hear(f"0,55: {shape_words(0.55, width, height)}")
    field_to(orca, "Tab", "Valore del rapporto altezza/larghezza", "0,55")
    key_to(orca, "Tab", "OK - continua")
    orca.press("space")

    # The entry window: its heading, BETA0 whole.
    program.window("Form3")
    orca.hear("Form3", "IMPOSTARE I VALORI DELLE COSTANTI")
    orca.hear_containing("AVANTI")
    key_to(orca, "Tab", "ESCI")
    for name, value in ((" Asse Maggiore", "15"), ("Asse Minore", "10"),
                        ("PARAMETRO = p", "10"), ("Valore di BETA0", "170")):
        field_to(orca, "Tab", name, value)
    e2e.check("17 selezionato" not in [normal(t) for t in orca.said()],
              "BETA0 was heard without its last digit")

    # A refused field: its message, then the focus back on it, described as not valid.
    for name, value in (("PARAMETRO = p", "10"), ("Asse Minore", "10"), (" Asse Maggiore", "15")):
        field_to(orca, "shift+Tab", name, value)
    orca.type("abc")
    key_to(orca, "shift+Tab", "ESCI")
    key_to(orca, "shift+Tab", "AVANTI")
    orca.press("space")
    e2e.message_box(pid)
    orca.hear(PROMPT)
    orca.hear_containing("OK")
    orca.press("Return")
    # Back in Form3 (whose name Orca says only when the window's activation reaches it
    # before the focus does), on the emptied field.
    orca.hear_containing(" Asse Maggiore")
    orca.hear("valore non valido")
    orca.type("15")
    key_to(orca, "shift+Tab", "ESCI")
    key_to(orca, "shift+Tab", "AVANTI")
    orca.press("space")

    # The plot: its description as it is drawn, and again on the focused drawing.
    form4 = program.window("Form4")
    orca.hear_together("Form4", NEWS)
    orca.moment("the plot's news from its opening")
    e2e.wait_until(lambda: (e2e.focused() or ())[:2] == ("push button", "ESCI"), SAY_TIMEOUT,
                   "the focus on ESCI")
    key_to(orca, "shift+Tab", "Grafico")
    named = orca.mark
    orca.hear(BRIEF)
    orca.moment("the drawing's description on arrival", named)

    # Three steps along the curve, the third ringed on the screen.
    for step in STEPS:
        orca.press("Right")
        orca.hear(step)
        orca.moment("a walked dot")
    _, _, width, height = form4.geometry()
    # The third blend point (15.49, 1.24) about the centre (75, 41.25) of a scale 150 wide
    # and 82.5 high (the ratio 0.55).
    ring = (round((75 + 15.486845) * width / 150), round((41.25 - 1.241726) * height / 82.5))
    e2e.wait_until(lambda: white_pixels(program.shot(form4, "walk.png"), ring) >= 20, 10,
                   "the ring round the third dot")

    # The summary on S: its first sentence, whatever its words.
    orca.press("s")
    orca.hear_answer()
    orca.moment("the first sentence of S")

    # The drawing's menu by the keyboard: its commands are heard, and closing it goes back
    # to the drawing.
    orca.press("shift+F10")
    orca.hear_containing("Salva immagine")
    orca.press("Down")
    orca.hear_containing("Copia immagine")
    orca.press("Escape")
    orca.hear_containing("Grafico")

    # Saved by the keyboard through the save dialog, into the test's folder: the dialog
    # opens in the folder of the last save, which the program's settings say is that one,
    # with the name it offers selected, and Return saves. The confirmation, once the plot
    # is back, names the file and its folder.
    pictures = os.path.join(out, "Immagini")
    shutil.rmtree(pictures, ignore_errors=True)
    os.makedirs(pictures)
    settings = os.path.join(out, "config", "velmora", "velmora.conf")
    os.makedirs(os.path.dirname(settings), exist_ok=True)
    with open(settings, "w") as conf:
        conf.write(f"[save]\nfolder={pictures}\n")
    orca.press("ctrl+s")
    e2e.file_dialog(pid)
    offered = "grafico-BETA0-170.png"
    e2e.wait_until(lambda: e2e.active_window_name() == "Salva immagine"
                   and ((e2e.focused() or ())[::2] == ("text", offered)), SAY_TIMEOUT,
                   f"the name {offered} focused in the save dialog")
    # The dialog read as the focus reaches the name, the name with its selection once.
    opened = orca.presses[-1][1]
    orca.hear_containing("Nome del file")
    orca.hear(f"{offered} selezionato")
    orca.press("Return")
    in_dialog = [normal(text) for text in orca.said()[opened:orca.presses[-1][1]]]
    e2e.check(sum(offered in text for text in in_dialog) == 1
              and "selezionato" not in in_dialog,
              f"the name offered was heard more than once in the save dialog: {in_dialog}")
    orca.hear(f"Immagine salvata: {offered} nella cartella Immagini")
    e2e.check(os.path.isfile(os.path.join(pictures, offered)),
              "the figure was not saved")
    e2e.wait_until(lambda: (e2e.focused() or ())[:2] == ("image", "Grafico"), SAY_TIMEOUT,
                   "the focus back on the drawing")

    # The constants tried: Ctrl+K opens the panel on its first slider, which is heard with
    # its name and value, and an arrow with the new value once; Escape closes the panel,
    # and the focus is back on the drawing, which is described again as it is reached.
    panel_from = len(orca.said())
    orca.press("ctrl+k")
    orca.hear_containing("Asse Maggiore")
    orca.press("Right")
    orca.hear_containing("15,5")
    moved = orca.presses[-1][1]
    orca.press("Escape")
    orca.hear_containing("Grafico")
    orca.hear(BRIEF)
    after_arrow = [normal(text) for text in orca.said()[moved:orca.presses[-1][1]]
                   if not is_key_echo(text)]
    e2e.check(sum("15,5" in text for text in after_arrow) == 1,
              f"the slider's new value was not heard once: {after_arrow}")
    e2e.wait_until(lambda: (e2e.focused() or ())[:2] == ("image", "Grafico"), SAY_TIMEOUT,
                   "the focus back on the drawing after the panel")
    panel_said = orca.said()[panel_from:orca.mark]

    # Level lines: what they drew is told, and the ring is gone.
    for name in ("ESCI", "Cancella e riprendi", "RIPRENDI", "Traccia linee di LIVELLO"):
        key_to(orca, "Tab", name)
    orca.press("space")
    orca.hear(LEVEL_LINES)
    e2e.wait_until(lambda: white_pixels(program.shot(form4, "level-lines.png"), ring) == 0, 10,
                   "the ring gone after the level lines")

    for name in ("RIPRENDI", "Cancella e riprendi", "ESCI"):
        key_to(orca, "shift+Tab", name)
    orca.press("space")
    program.check_exit("after ESCI")
    print("Orca said:\n  " + "\n  ".join(orca.said()))
    heard = listening(orca)
    print_listening(heard)
    counts = check_said_once(orca)
    print("Counted: " + ", ".join(f"{what} {number}" for what, number in counts.items()))
    # The panel is a road of its own beside the one the budget was set on.
    panel_seconds = sum(speech_time.seconds(text) for text in panel_said if not is_key_echo(text))
    print(f"The constants tried: {panel_seconds:.1f} s: {panel_said}")
    check_listening(heard, panel_seconds)


e2e.main(test, companion=Orca)
