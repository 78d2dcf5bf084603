"""A lesson through the real program: the plot with the defaults and a second run with level
lines, saved from the drawing's menu through the toolkit's save dialog into the folder the
program's settings keep, and confirmed in words; then the program started on the lesson, as a
file manager starts it, opens at once on the lesson's plot with the same figure pixel for pixel
and says whose ratio drew it. A lesson cut in half is refused with a message box that names the
file and why, and the program starts at its title page; a copy without its extension opens all the
same, the file known by what it holds."""

import json
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
import velmora_e2e as e2e

TITLE = "Bezier - Ellisse e Parabola"
GREEN = "rgb(0,128,0)"  # the first blend curve
CYAN = "rgb(0,128,128)"  # the blend curve of "Traccia linee di LIVELLO"
DARK_RED = "rgb(128,0,0)"  # its level lines
# The plot's controls lie within this many pixels from the top of its client area (ESCI and
# "Traccia linee di LIVELLO" reach 2415 twips, 161 pixels); below them the screen shows the
# drawing alone.
CONTROLS_HEIGHT = 170
# The focus frame the drawing shows along its edges while it has the focus.
FOCUS_FRAME = 3
LESSON = "lezione.velmora"
FOLDER = "lezioni"
# The name the save dialog offers: the last run's, by its BETA0.
OFFERED = "grafico-BETA0-170.velmora"


class StartedOnFile(e2e.Program):
    """The real velmora started on a file, as a file manager starts it: `velmora FILE`. Its
    settings are a fresh folder of the run's own, or a copy of an earlier run's, the same
    computer's."""

    def __init__(self, binary, output_dir, file_name, settings_from=None):
        self.output_dir = output_dir
        os.makedirs(output_dir, exist_ok=True)
        env = dict(os.environ, LANG="it_IT.UTF-8")
        env.pop("LC_ALL", None)
        env.pop("LC_NUMERIC", None)
        config = os.path.join(output_dir, "config")
        shutil.rmtree(config, ignore_errors=True)
        if settings_from:
            shutil.copytree(settings_from, config)
        else:
            os.makedirs(config)
        env["XDG_CONFIG_HOME"] = config
        self.stderr_path = os.path.join(output_dir, "velmora.stderr")
        self._stderr = open(self.stderr_path, "w")
        self.process = subprocess.Popen([binary, file_name], env=env, stdout=subprocess.DEVNULL,
                                        stderr=self._stderr)


def started_on(binary, output_dir, file_name, check_run, settings_from=None):
    """Runs check_run(program) against velmora started on the file and stops the program if
    the check leaves it running. Returns what went wrong, or None: each start is a case of its
    own, and the others run after a failed one."""
    program = StartedOnFile(binary, output_dir, file_name, settings_from)
    name = os.path.basename(file_name)
    try:
        check_run(program)
    except e2e.Failure as failure:
        e2e.screenshot_root(os.path.join(output_dir, "failure.png"))
        return f"velmora {name}: {failure}; windows, bottom to top: {e2e.stacking()}"
    finally:
        program.stop()
    report = program.sanitizer_report()
    if report and not program.toolkit_key_event_leaks_only():
        return f"velmora {name}: sanitizer report: {report} (see {program.stderr_path})"
    return None


def differing_pixels(a, b):
    """How many pixels of two pictures of one size differ, as ImageMagick counts them."""
    result = subprocess.run(["compare", "-metric", "AE", a, b, "null:"], capture_output=True,
                            text=True, timeout=60)
    return result.stderr.strip()


def inside_drawing(path, width, height, out):
    """The drawing in a picture of the client area: below the controls, and inside the focus
    frame along its edges."""
    e2e.run("convert", path, "-crop", f"{width}x{height - CONTROLS_HEIGHT}+0+{CONTROLS_HEIGHT}",
            "+repage", "-shave", f"{FOCUS_FRAME}x{FOCUS_FRAME}", "+repage", out)
    return out


def said():
    """Every text of the program's accessibility tree, its last announcement among them."""
    return [text for _, text in e2e.accessible_texts() if text]


def wait_said(starting, timeout=20):
    """The program's announcement that starts with those words."""
    def found():
        return next((text for text in said() if text.startswith(starting)), None)
    try:
        return e2e.wait_until(found, timeout, f"the program to say {starting!r}")
    except e2e.Failure as failure:
        raise e2e.Failure(f"{failure}; it says {said()}")


def reach_plot(program):
    """The title page, the calibration at square pixels, the initial constants, the plot with
    its blend curve drawn."""
    program.window("Form1").click_twips(3600, 5640, 2895, 855)  # AVANTI
    form2 = program.window("Form2")
    e2e.wait_until(lambda: e2e.active_window_name() == "Form2", what="Form2 active")
    _, ratio = e2e.calibrate_to_square_pixels(form2)
    form2.click_twips(3120, 2880, 1575, 615)  # OK - continua
    e2e.wait_until(lambda: e2e.active_window_name() == "Form3", what="Form3 active")
    program.window("Form3").click_twips(4080, 6000, 1935, 735)  # AVANTI
    form4 = program.window("Form4")
    e2e.wait_until(form4.is_maximised, what="Form4 maximised")
    e2e.wait_until(lambda: e2e.active_window_name() == "Form4", what="Form4 active")
    e2e.wait_for_colour(program, form4, "plot.png", GREEN, 171 * 4, "the blend curve")
    return form4, ratio


def wait_level_lines(program, form4, name):
    """The second run whole: its cyan curve over every green dot, its level lines, and the
    picture the same twice in a row."""
    last = [None]

    def drawn():
        path = program.shot(form4, name)
        count = e2e.colour_count
        whole = (count(path, CYAN) >= 171 * 4 and count(path, DARK_RED) >= 34 * 10
                 and count(path, GREEN) == 0)
        still = last[0] is not None and differing_pixels(path, last[0]) == "0"
        last[0] = shutil.copy(path, path + ".previous.png")
        return path if whole and still else None
    return e2e.wait_until(drawn, 20, "the run with level lines drawn whole")


def menu_item_after(key):
    """The menu item a screen reader hears focused after the key, if any."""
    heard = []

    def take(event):
        if event.detail1 == 1 and event.source is not None \
                and event.source.getRoleName() == "menu item":
            heard.append(event.source.name)
            return True
        return False
    e2e.events_after([key], "object:state-changed:focused", take, timeout=5)
    return heard[0] if heard else None


def choose_in_drawing_menu(form4, item, out):
    """The drawing's menu by a right click at a bare place beside the curves, and the item
    reached from its end with the up arrow, as the focus says, and pressed with Return. (The
    toolkit lists no popup menu among the program's windows in the accessibility tree: the
    item is known by the focus alone.)"""
    x, y, width, height = form4.geometry()
    px, py = x + width * 2 // 3, y + height * 5 // 8
    e2e.click_at(px, py)
    e2e.run("xdotool", "click", "3")
    # The menu opens where the button was pressed, white on the grey of the drawing; an arrow
    # key before it would walk the blend curve.
    screen = os.path.join(out, "menu-screen.png")

    def menu_up():
        e2e.screenshot_root(screen)
        return e2e.colour_count(screen, "rgb(255,255,255)", f"150x40+{px + 4}+{py + 4}") > 3000
    e2e.wait_until(menu_up, timeout=20, what="the drawing's menu")
    passed = []
    for _ in range(20):
        passed.append(menu_item_after("Up"))
        if passed[-1] == item:
            e2e.key("Return")
            return
        if passed[-1] is None:
            break
    raise e2e.Failure(f"no {item!r} in the drawing's menu; the up arrow went through {passed}")


def save_lesson(program, form4, folder, out):
    """«Salva lezione...» from the menu, the dialog opened in the settings' folder with the
    run's name offered, the bare name typed and Return: the lesson under that name with the
    extension the dialog adds."""
    choose_in_drawing_menu(form4, "Salva lezione...", out)
    pid = program.process.pid
    dialog = e2e.wait_window("^Salva lezione$", pid, timeout=20)
    e2e.wait_until(lambda: e2e.active_window_name() == "Salva lezione",
                   what="the lesson's save dialog active")
    e2e.wait_until(lambda: (e2e.focused() or ())[::2] == ("text", OFFERED),
                   what=f"the name {OFFERED} offered (focused: {e2e.focused()})")
    dialog.screenshot(os.path.join(out, "save-dialog.png"))
    e2e.key("ctrl+a")
    e2e.type_text("lezione")
    # As in the image's dialog: a completer's popup still up may take the first Return.
    closed = lambda: not e2e.find_windows("^Salva lezione$", pid)
    for _ in range(3):
        e2e.key("Return")
        try:
            e2e.wait_until(closed, timeout=7, what="the lesson's save dialog closed")
            break
        except e2e.Failure:
            if closed():
                break
    e2e.check(closed(), "the lesson's save dialog stayed open after Return")
    path = os.path.join(folder, LESSON)
    e2e.wait_until(lambda: os.path.isfile(path) and os.path.getsize(path) > 0, 20,
                   f"the lesson saved as {path}")
    wait_said(f"Lezione salvata: {LESSON} nella cartella {FOLDER}")
    e2e.check(sorted(os.listdir(folder)) == [LESSON],
              f"the folder holds {sorted(os.listdir(folder))}, not the lesson alone")
    return path


def check_lesson_file(path):
    with open(path, "rb") as f:
        data = f.read()
    e2e.check(data.startswith(b"{") and b'"velmora-lesson"' in data,
              f"the saved file is no lesson: {data[:80]!r}")
    body = json.loads(data)["velmora-lesson"]
    # The activation's curves, its run, and the run with level lines in the next colours.
    runs = [(d["kind"], d.get("levelLines"), d.get("firstColour"), d.get("steps"))
            for d in body["drawings"]]
    e2e.check(runs == [("curves", None, None, None), ("run", False, 1, 171),
                       ("run", True, 2, 171)],
              f"the lesson holds the drawings {runs}")
    return data


def check_opened(program, out, before, size, words):
    """The plot of the lesson, the one window that opens: the same figure as the saved one,
    pixel for pixel, and the words it is opened with; both are told when both fail. Ends with
    ESCI."""
    form4 = program.window("Form4", timeout=20)
    e2e.check(not e2e.find_windows("^Form1$", program.process.pid),
              "the title page opened before the lesson's plot")
    e2e.wait_until(form4.is_maximised, what="Form4 maximised")
    e2e.wait_until(lambda: e2e.active_window_name() == "Form4", what="Form4 active")
    geometry = form4.geometry()
    e2e.check(geometry[2:] == size, f"the plot is {geometry[2:]}, not {size} as it was saved")
    width, height = size
    inside = os.path.join(out, "opened-inside.png")
    faults = []

    def same():
        shot = program.shot(form4, "opened.png")
        return differing_pixels(inside_drawing(shot, width, height, inside), before) == "0"
    try:
        e2e.wait_until(same, 20, "the lesson's figure as it was saved")
    except e2e.Failure as failure:
        faults.append(f"{failure}: {differing_pixels(inside, before)} pixels differ (opened.png)")
    try:
        print(f"opened, the program says: {wait_said(words)!r}")
    except e2e.Failure as failure:
        faults.append(str(failure))
    e2e.check(not faults, "; ".join(faults))
    program.esci("Form4")


def check_refused(program, file_name):
    """The message box names the file and why it is no lesson; Return on its OK closes it, the
    title page opens, and closing it ends the program with exit code 0."""
    pid = program.process.pid
    e2e.message_box(pid, timeout=20)
    alerts = e2e.wait_until(lambda: [a for a in e2e.accessibles() if a.getRoleName() == "alert"],
                            what="the box in the accessibility tree")
    labels = [child.name for child in alerts[0] if child is not None
              and child.getRoleName() == "label" and child.name]
    expected = (f"Impossibile aprire la lezione {file_name}: il file è troncato: la lezione si "
                "interrompe a metà")
    e2e.check((alerts[0].name, labels) == (TITLE, [expected]),
              f"the box is {alerts[0].name!r} saying {labels}")
    e2e.wait_until(lambda: (e2e.focused() or ())[:2] == ("push button", "OK"),
                   what=f"the focus on OK (it is on {e2e.focused()})")
    e2e.key("Return")
    e2e.wait_until(lambda: not e2e.find_windows(f"^{TITLE}$", pid), what="the box closed")
    form1 = program.window("Form1")
    e2e.check(program.running(), "velmora ended after the box")
    e2e.check(not e2e.find_windows("^Form4$", pid), "a plot came up for a file that is no lesson")
    program.shot(form1, "title-page-after-refusal.png")
    # Closed as a user closes it, by the window manager's key (xdotool's windowclose would
    # destroy the window under the program instead of asking it to close).
    form1.activate()
    e2e.wait_until(lambda: e2e.active_window_name() == "Form1", what="the title page active")
    e2e.key("alt+F4")
    program.check_exit("after the title page was closed")


def test(program, out):
    binary = program.process.args[0]
    folder = os.path.join(out, FOLDER)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    # The folder of the last lesson, as the program keeps it: the save dialog opens there.
    settings = os.path.join(out, "config", "velmora", "velmora.conf")
    os.makedirs(os.path.dirname(settings), exist_ok=True)
    with open(settings, "w") as conf:
        conf.write(f"[lesson]\nfolder={folder}\n")

    form4, ratio = reach_plot(program)
    e2e.check(ratio == "0,55", f"the calibration's ratio on this screen is {ratio}, not 0,55")
    form4.click_twips(3000, 1800, 1695, 615)  # Traccia linee di LIVELLO
    _, _, width, height = form4.geometry()
    drawn = wait_level_lines(program, form4, "level-lines.png")
    before = inside_drawing(drawn, width, height, os.path.join(out, "saved-inside.png"))

    data = check_lesson_file(save_lesson(program, form4, folder, out))
    # Back on the plot without an activation, which would draw the figure again over itself.
    e2e.wait_until(lambda: e2e.active_window_name() == "Form4", what="Form4 active again")
    after = inside_drawing(program.shot(form4, "after-save.png"), width, height,
                           os.path.join(out, "after-save-inside.png"))
    e2e.check(differing_pixels(after, before) == "0",
              f"the drawing changed after the lesson was saved "
              f"({differing_pixels(after, before)} pixels)")
    program.esci("Form4")
    saved_settings = os.path.join(out, "config-after-calibration")
    shutil.rmtree(saved_settings, ignore_errors=True)
    shutil.copytree(os.path.join(out, "config"), saved_settings)

    # Another computer, whose settings hold no calibration: the lesson's own ratio draws it.
    lesson = os.path.join(folder, LESSON)
    faults = [started_on(
        binary, os.path.join(out, "reopened"), lesson,
        lambda opened: check_opened(opened, os.path.join(out, "reopened"), before,
                                    (width, height),
                                    f"Lezione aperta: {LESSON}, rapporto 0,55 della lezione."))]

    cut = os.path.join(folder, "lezione-troncata.velmora")
    with open(cut, "wb") as f:
        f.write(data[:len(data) // 2])
    faults.append(started_on(binary, os.path.join(out, "truncated"), cut,
                             lambda refused: check_refused(refused, cut)))

    # The computer that calibrated, with a copy that has lost its extension.
    bare = os.path.join(folder, "lezione-senza-estensione")
    shutil.copy(lesson, bare)
    faults.append(started_on(
        binary, os.path.join(out, "without-extension"), bare,
        lambda opened: check_opened(opened, os.path.join(out, "without-extension"), before,
                                    (width, height),
                                    "Lezione aperta: lezione-senza-estensione, rapporto 0,55 di "
                                    "questo computer."),
        settings_from=saved_settings))
    faults = [fault for fault in faults if fault]
    e2e.check(not faults, "\n".join(faults))


e2e.main(test)
