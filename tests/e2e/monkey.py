"""A monkey for the real velmora: seeded random user actions on whatever windows are on
the screen. It clicks every command button (never "ESCI"), moves and drags the
calibration scroll bar, types odd texts into every field, switches windows by hand,
closes windows with their close box and brings them back with the program's own
buttons, answers every message box, and now and then lets a huge BETA0 start a long
run that it cancels.

The screen is read afresh before every action (the window manager's client list), so
the sequence follows what the program really shows; the same seed gives the same
choices as long as the program answers the same way."""

import functools
import random
import re
import subprocess
import time

import velmora_e2e as e2e

TITLE = "Bezier - Ellisse e Parabola"  # message boxes and the progress dialog

# Places in twips from the client area's corner; a field inside a frame is given from
# the window's corner here (the frame's corner plus the field's place in it).
BUTTONS = {
    "Form1": {"AVANTI": (3600, 5640, 2895, 855)},
    "Form2": {"OK - continua": (3120, 2880, 1575, 615),
              "KLICCARE": (360, 1560, 6255, 735)},
    "Form3": {"AVANTI": (4080, 6000, 1935, 735)},
    "Form4": {"Cancella e riprendi": (3000, 720, 1695, 615),
              "RIPRENDI": (960, 720, 1695, 615),
              "Traccia linee di LIVELLO": (3000, 1800, 1695, 615)},
}
FIELDS = {
    "Form2": {"Text1": (360, 2880, 735, 375)},
    "Form3": {"Text1": (720 + 1560, 960 + 360, 495, 375),
              "Text2": (720 + 1560, 960 + 960, 495, 375),
              "Text6": (720 + 3720, 960 + 720, 615, 375),
              "Text3": (720 + 1680, 3240 + 600, 495, 375),
              "Text7": (720 + 3720, 3240 + 360, 615, 375),
              "Text8": (720 + 3720, 3240 + 1080, 615, 375)},
    "Form4": {"Text1": (6120, 1320, 495, 285),
              "Text2": (6120, 1800, 495, 285)},
}
SCROLL_BAR = (480, 1080, 5895, 255)  # HScroll1 of Form2
# The windows each button brings to the front when it gets through.
SHOWS = {("Form1", "AVANTI"): "Form2", ("Form2", "OK - continua"): "Form3",
         ("Form3", "AVANTI"): "Form4", ("Form4", "RIPRENDI"): "Form3"}

# Texts typed into the fields. BETA0 (Text6 of Form3) gets the second list, whose numbers
# are bounded: a huge one makes a long run, which is an episode of its own.
ODD_TEXTS = ["", "abc", "-0", "0", "0,0", "1e308", "-1e308", "1e-320", "-1e-320", "nan",
             "NaN", "inf", "-inf", "\u221e", "-\u221e", "\u00e8", "\u00e0\u00e8\u00ec\u00f2\u00f9",
             "Perch\u00e9 no", "1,5", "1.5", "-2,75", "3.000", "1.000,5", "1,000.5", "1,2,3",
             " 12 ", "1e", "e5", "+-1", "--1", "0x1A", "&H10", "1d3", "12345678901234567890",
             "1e400", "-1e400", "0,000000000001", "1E-5", "45", "-45", "100", "-100", "1e12",
             "\u00bd", "\u0661\u0662"]
BOUNDED_BETA0 = ["", "abc", "-0", "0", "1e-320", "nan", "\u221e", "\u00e0\u00e8\u00ec", "1,5",
                 "1.5", "-1e308", "-5000", "5000", "0,5", "1", "170", "-170", "20", "1e3"]
LONG_TEXT_LENGTH = 10000

ARROW_KEYS = ["Left", "Right", "Home", "End", "Page_Up", "Page_Down", "Up", "Down"]


class Stop(e2e.Failure):
    pass


# The monkey acts as fast as the program takes input: keys and characters a millisecond
# apart, clicks without waiting for the pointer to arrive or for xdotool's pause after them.
type_text = functools.partial(e2e.type_text, delay=1)
click_at = functools.partial(e2e.click_at, wait=False)
key = functools.partial(e2e.key, delay=1)


def region_pixels(region):
    return subprocess.run(["import", "-window", "root", "-crop", region, "+repage", "gray:-"],
                          capture_output=True, check=True).stdout


def number_text(rng, bound=None):
    """A random number as a user might type it: either sign, either decimal separator,
    sometimes an exponent; at most bound in size when a bound is given."""
    magnitude = 10 ** rng.uniform(-12, 14)
    if bound is not None:
        magnitude = min(magnitude, bound)
    value = magnitude if rng.random() < 0.7 else -magnitude
    text = rng.choice([f"{value:.6g}", f"{value:.3f}", f"{value:.0f}", f"{value:.17g}"])
    if rng.random() < 0.6:
        text = text.replace(".", ",")
    if bound is not None and "e" in text:
        text = f"{value:.3f}".replace(".", ",")
    return text


class Monkey:
    def __init__(self, program, seed, actions, log):
        self.program = program
        self.rng = random.Random(seed)
        self.log = log
        self.names = {}
        self.done = 0
        self.actions = actions
        self.tally = {}
        self.huge_beta0_runs = 0
        self.start = time.monotonic()

    # The screen as the window manager sees it.

    def clients(self):
        """(program windows by caption, message boxes, active window id). The X session
        is the program's own: every window it manages is one of the program's."""
        out = e2e.run("xprop", "-root", "_NET_CLIENT_LIST", "_NET_ACTIVE_WINDOW",
                      check_rc=False)
        windows, boxes, active = {}, [], None
        for line in out.splitlines():
            ids = [int(w, 16) for w in re.findall(r"0x[0-9a-fA-F]+", line)]
            if line.startswith("_NET_CLIENT_LIST"):
                for wid in ids:
                    name = self.name(wid)
                    if name == TITLE:
                        boxes.append(wid)
                    elif re.fullmatch(r"Form[1-4]", name or ""):
                        windows[name] = wid
            elif line.startswith("_NET_ACTIVE_WINDOW") and ids:
                active = ids[0]
        return windows, boxes, active

    def name(self, wid):
        if wid not in self.names:
            out = e2e.run("xprop", "-id", str(wid), "WM_NAME", check_rc=False)
            m = re.search(r'= "(.*)"', out)
            self.names[wid] = m.group(1) if m else None
        return self.names[wid]

    def note(self, what):
        self.log.write(f"{self.done} {time.monotonic() - self.start:.2f} {what}\n")
        kind = what.split(":")[0]
        self.tally[kind] = self.tally.get(kind, 0) + 1

    def alive(self):
        if not self.program.running():
            raise Stop(f"velmora ended by itself (exit code {self.program.process.returncode})")

    # Bringing a window to the front and clicking in it.

    def activate(self, wid, timeout=2.0, past_boxes=False):
        """True once the window is the active one; False at once when a message box
        comes up, unless told to try past open boxes."""
        e2e.run("xdotool", "windowactivate", str(wid), check_rc=False)
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            _, boxes, active = self.clients()
            if active == wid:
                return True
            if boxes and not past_boxes:
                return False
            time.sleep(0.02)
        return False

    def click(self, wid, rect, jitter=True):
        left, top, width, height = rect
        x, y, _, _ = e2e.Window(wid).geometry()
        if jitter:
            px = x + (left + self.rng.uniform(0.2, 0.8) * width) / e2e.TWIPS_PER_PIXEL
            py = y + (top + self.rng.uniform(0.3, 0.7) * height) / e2e.TWIPS_PER_PIXEL
        else:
            px = x + (left + width / 2) / e2e.TWIPS_PER_PIXEL
            py = y + (top + height / 2) / e2e.TWIPS_PER_PIXEL
        click_at(int(px), int(py))

    def settle(self, expect=None, timeout=0.3):
        """Waits a little for what an action may bring: a message box, or the window it
        shows becoming active."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            windows, boxes, active = self.clients()
            if boxes or (expect and windows.get(expect) == active):
                return
            time.sleep(0.02)

    # Message boxes.

    def answer_boxes(self, timeout=10.0):
        """Answers every open message box with Return until none is left; a box that
        stays gets Escape, which also cancels a progress dialog."""
        end = time.monotonic() + timeout
        tries = 0
        while True:
            _, boxes, active = self.clients()
            if not boxes:
                return
            if time.monotonic() > end:
                raise Stop(f"a message box stays open ({len(boxes)} open)")
            box = boxes[-1]
            if active != box and not self.activate(box, timeout=1.0, past_boxes=True):
                continue
            answer = "Return" if tries % 2 == 0 else "Escape"
            key(answer)
            self.note(f"answer: {answer}")
            tries = 0 if self.wait_gone(box, 1.5) else tries + 1

    def wait_gone(self, wid, timeout):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            _, boxes, _ = self.clients()
            if wid not in boxes:
                return True
            time.sleep(0.02)
        return False

    # The actions.

    def step(self):
        self.alive()
        self.answer_boxes()
        windows, _, active = self.clients()
        choices = [(30, self.click_button), (28, self.type_into_field), (8, self.switch_window),
                   (3, self.close_window), (3, self.click_drawing), (4, self.correct_entry)]
        if "Form2" in windows:
            choices.append((18, self.move_scroll_bar))
        if "Form3" in windows and self.rng.random() < 0.003:
            choices = [(1, self.huge_beta0)]
        total = sum(weight for weight, _ in choices)
        pick = self.rng.uniform(0, total)
        for weight, action in choices:
            pick -= weight
            if pick <= 0:
                break
        action(windows, active)
        self.done += 1

    def target(self, windows, active, among):
        """A window to act on, mostly the one in front, brought to the front if need be."""
        present = [name for name in among if name in windows]
        if not present:
            return None
        front = [name for name in present if windows[name] == active]
        name = front[0] if front and self.rng.random() < 0.5 else self.rng.choice(present)
        if windows[name] != active:
            self.note(f"switch: {name}")
            if not self.activate(windows[name]):
                return None
        return name

    def click_button(self, windows, active):
        name = self.target(windows, active, sorted(BUTTONS))
        if not name:
            return
        caption, rect = self.rng.choice(sorted(BUTTONS[name].items()))
        self.note(f"click: {name} {caption}")
        self.click(windows[name], rect)
        shows = SHOWS.get((name, caption))
        if shows:
            self.settle(shows, timeout=1.0)
        elif caption in ("OK - continua", "Cancella e riprendi"):
            self.settle(timeout=0.05)  # a refusal's message box

    def field_text(self, form, field):
        rng = self.rng
        beta0 = (form, field) == ("Form3", "Text6")
        roll = rng.random()
        if roll < 0.004:
            return None  # ten thousand characters
        if roll < 0.45:
            return rng.choice(BOUNDED_BETA0 if beta0 else ODD_TEXTS)
        if roll < 0.9:
            return number_text(rng, 5000 if beta0 else None)
        # The usual values, so that many actions go all the way to a plot.
        return rng.choice(["15", "10", "170", "75", "250", "30", "20", "45", "0,5"])

    def type_into_field(self, windows, active):
        name = self.target(windows, active, sorted(FIELDS))
        if not name:
            return
        field, rect = self.rng.choice(sorted(FIELDS[name].items()))
        text = self.field_text(name, field)
        self.click(windows[name], rect)
        if self.clients()[2] != windows[name]:
            return  # a message box came up in between
        key("ctrl+a")
        if text is None:
            self.note(f"type: {name} {field} {LONG_TEXT_LENGTH} characters")
            self.type_long_text(name, field)
            return
        self.note(f"type: {name} {field} {text!r}")
        if text:
            type_text(text)
        else:
            key("BackSpace")

    def correct_entry(self, windows, active):
        """The user puts numbers into all six fields of the entry window and goes on."""
        if "Form3" not in windows:
            return
        self.note("correct: Form3")
        wid = self.front("Form3", wait=0)  # the entry window's activation shows nothing
        for field, rect in sorted(FIELDS["Form3"].items()):
            text = number_text(self.rng, 500 if field == "Text6" else 1000)
            if field == "Text6" and text.lstrip("-").strip("0,.") == "":
                text = "170"  # not the zero that BETA0 refuses
            self.click(wid, rect, jitter=False)
            key("ctrl+a")
            type_text(text)
        self.click(wid, BUTTONS["Form3"]["AVANTI"])
        self.settle("Form4", timeout=1.0)

    def type_long_text(self, form, field):
        """Ten thousand characters, typed as 625 and doubled four times through the
        clipboard. Digits make a number beyond double precision; in BETA0 a letter among
        them keeps it a text that is refused."""
        last = "x" if (form, field) == ("Form3", "Text6") else "7"
        unit = "9" * (LONG_TEXT_LENGTH // 16 - 1) + last
        e2e.type_text(unit, delay=0)
        for _ in range(4):
            key("ctrl+a", "ctrl+c", "End", "ctrl+v")

    def move_scroll_bar(self, windows, active):
        if not self.target(windows, active, ["Form2"]):
            return
        wid = windows["Form2"]
        x, y, _, _ = e2e.Window(wid).geometry()
        left, top, width, height = (v / e2e.TWIPS_PER_PIXEL for v in SCROLL_BAR)
        middle = int(y + top + height / 2)
        kind = self.rng.choice(["left arrow", "right arrow", "trough", "trough", "keys", "drag"])
        self.note(f"scroll: {kind}")
        if kind == "left arrow":
            click_at(int(x + left + 6), middle)
        elif kind == "right arrow":
            click_at(int(x + left + width - 6), middle)
        elif kind == "trough":
            click_at(int(x + left + self.rng.uniform(20, width - 20)), middle)
        elif kind == "keys":
            click_at(int(x + left + self.rng.uniform(20, width - 20)), middle)
            keys = [self.rng.choice(ARROW_KEYS) for _ in range(self.rng.randint(1, 6))]
            if self.clients()[2] == wid:
                key(*keys)
        else:
            start = int(x + left + self.rng.uniform(20, width - 20))
            stop = max(0, int(x + left + self.rng.uniform(-40, width + 40)))
            e2e.run("xdotool", "mousemove", str(start), str(middle), "mousedown", "1")
            for i in range(1, 5):
                e2e.run("xdotool", "mousemove", str(start + (stop - start) * i // 4),
                        str(middle + self.rng.randint(-30, 30)))
            e2e.run("xdotool", "mouseup", "1")

    def click_drawing(self, windows, active):
        """A click on the bare drawing area, or on the title page's note."""
        name = self.target(windows, active, sorted(windows))
        if not name:
            return
        _, _, w, h = e2e.Window(windows[name]).geometry()
        px, py = self.rng.randrange(w), self.rng.randrange(int(h * 0.55), h)
        if name in e2e.ESCI:
            left, top, width, height = (v / e2e.TWIPS_PER_PIXEL for v in e2e.ESCI[name])
            if left <= px <= left + width and top <= py <= top + height:
                return
        self.note(f"click: {name} at {px},{py}")
        x, y, _, _ = e2e.Window(windows[name]).geometry()
        click_at(x + px, y + py)
        self.settle(timeout=0.05)

    def switch_window(self, windows, active):
        others = [name for name, wid in sorted(windows.items()) if wid != active]
        if not others:
            return
        name = self.rng.choice(others)
        self.note(f"switch: {name}")
        self.activate(windows[name])
        # Coming to the plot by hand runs its activation, which may refuse O'.
        self.settle(timeout=0.2 if name == "Form4" else 0.02)

    def close_window(self, windows, active):
        """The close box of one window (the window manager's alt+F4), never of the last
        one, which would end the program."""
        if len(windows) < 2:
            return
        # Only windows that a button on the screen can bring back; the title page, which
        # none can, only near the end.
        closable = [name for name, back in (("Form2", {"Form1"}), ("Form3", {"Form2", "Form4"}),
                                            ("Form4", {"Form3"}))
                    if name in windows and back & set(windows)]
        if "Form1" in windows and self.done > 0.75 * self.actions:
            closable.append("Form1")
        if not closable:
            return
        name = self.rng.choice(closable)
        if windows[name] != active and not self.activate(windows[name]):
            return
        windows, boxes, active = self.clients()
        if boxes or len(windows) < 2 or windows.get(name) != active:
            return
        self.note(f"close: {name}")
        key("alt+F4")
        end = time.monotonic() + 2
        while name in self.clients()[0] and time.monotonic() < end:
            time.sleep(0.02)

    def huge_beta0(self, windows, active):
        """BETA0 of a thousand million: the run puts up its progress dialog, which is
        cancelled by "Annulla", Escape or its close box; then a usual BETA0 through
        "AVANTI" again, so that the plot's next runs are short."""
        # O' that the plot's activation accepts, so that it gets to the long run.
        plot_origin = (("Form4", "Text1", "30"), ("Form4", "Text2", "20"))
        for form, field, text in plot_origin:
            self.set_field(form, field, text)
        for field, text in (("Text1", "15"), ("Text2", "10"), ("Text3", "10"), ("Text6", "1e9"),
                            ("Text7", "75"), ("Text8", "250")):
            if not self.set_field("Form3", field, text):
                return
        self.note("huge BETA0: 1e9")
        self.click(self.clients()[0]["Form3"], BUTTONS["Form3"]["AVANTI"])
        dialog, annulla = self.wait_for_progress_dialog()
        if annulla is None:
            # The plot window was off the screen with a refused O' in its fields.
            self.answer_boxes()
            for form, field, text in plot_origin:
                self.set_field(form, field, text)
            self.note("click: Form4 Cancella e riprendi")
            self.click(self.clients()[0]["Form4"], BUTTONS["Form4"]["Cancella e riprendi"])
            dialog, annulla = self.wait_for_progress_dialog()
            if annulla is None:
                raise Stop("a message box instead of the progress dialog of BETA0 1e9")
        # Let the curve grow a little; the windows under the modal dialog ignore their
        # close box meanwhile.
        time.sleep(self.rng.uniform(0.1, 1.0))
        if self.rng.random() < 0.3:
            windows, _, _ = self.clients()
            name = self.rng.choice(sorted(windows))
            self.note(f"huge BETA0: close {name} during the run")
            if self.activate(windows[name], timeout=0.5, past_boxes=True):
                key("alt+F4")
                time.sleep(0.2)
            if set(self.clients()[0]) != set(windows):
                raise Stop(f"{name} closed under the modal progress dialog")
        ending = self.rng.choice(["Annulla", "Escape", "close box"])
        self.note(f"huge BETA0: {ending}")
        if ending == "Annulla":
            click_at(*annulla)
        else:
            self.activate(dialog, timeout=1.0, past_boxes=True)
            key("Escape" if ending == "Escape" else "alt+F4")
        if not self.wait_gone(dialog, 5.0):
            raise Stop(f"the progress dialog stays open after {ending}")
        self.huge_beta0_runs += 1
        if self.set_field("Form3", "Text6", "170"):
            self.click(self.clients()[0]["Form3"], BUTTONS["Form3"]["AVANTI"])
            self.settle("Form4", timeout=2.0)

    def set_field(self, form, field, text):
        """Types a text into a field of a window on the screen, answering first any
        message box that bringing the window to the front puts up. False when the window
        is not on the screen."""
        for _ in range(3):
            self.answer_boxes()
            windows, _, active = self.clients()
            if form not in windows:
                return False
            if windows[form] != active:
                self.activate(windows[form])
                continue
            self.click(windows[form], FIELDS[form][field], jitter=False)
            windows, boxes, active = self.clients()
            if boxes or windows.get(form) != active:
                continue
            key("ctrl+a")
            type_text(text)
            return True
        return False

    def wait_for_progress_dialog(self):
        """The box that comes up, and the centre of its "Annulla" (None for a message
        box)."""
        box = e2e.wait_until(lambda: self.clients()[1], timeout=15,
                             what="the progress dialog of BETA0 1e9")[-1]
        # Under a loaded machine and the sanitizers a screen reader's first reading of a
        # box can take seconds: the buttons are waited for generously.
        buttons = e2e.wait_until(self.dialog_buttons, timeout=30, what="the box's buttons")
        return box, buttons.get("Annulla")

    @staticmethod
    def dialog_buttons():
        """The buttons of the program's open dialogs, by name, with their centres."""
        buttons = {}
        for _, found in e2e.dialogs():
            buttons.update(found)
        return buttons

    # The end of a sequence, and now and then in between.

    def answers_within_a_second(self):
        """Types a new text into a field of a window in front and waits, at most a second,
        for the field to show it: the program still handles input and paints. Returns the
        window and how long the answer took."""
        self.answer_boxes()
        windows, _, active = self.clients()
        if set(windows) == {"Form1"}:
            self.note("click: Form1 AVANTI")
            self.click(windows["Form1"], BUTTONS["Form1"]["AVANTI"], jitter=False)
            e2e.wait_until(lambda: "Form2" in self.clients()[0], timeout=5, what="Form2 again")
            windows, _, active = self.clients()
        # The entry window first: its activation puts up no message box.
        name = next(n for n in ("Form3", "Form2", "Form4") if n in windows)
        wid = self.front(name)
        field, rect = sorted(FIELDS[name].items())[0]
        x, y, _, _ = e2e.Window(wid).geometry()
        left, top, width, height = (int(v / e2e.TWIPS_PER_PIXEL) for v in rect)
        region = f"{width}x{height}+{x + left}+{y + top}"
        self.click(wid, rect, jitter=False)
        key("ctrl+a", "BackSpace")
        time.sleep(0.3)
        before = region_pixels(region)
        marker = str(self.rng.randrange(1000, 9999))
        self.note(f"probe: {name} {field} {marker!r}")
        start = time.monotonic()
        type_text(marker)
        # Four digits change many pixels; the blinking cursor alone a dozen or so.
        while sum(a != b for a, b in zip(before, region_pixels(region))) < 40:
            if time.monotonic() - start > 1.0:
                raise Stop(f"{name} {field} does not show typed text within a second")
        return name, time.monotonic() - start

    def front(self, name, wait=0.3):
        """Brings a window to the front, answering what its activation may show (waited
        for as long as given)."""
        for _ in range(5):
            self.answer_boxes()
            wid = self.clients()[0][name]
            if self.activate(wid):
                self.settle(timeout=wait)
                windows, boxes, active = self.clients()
                if not boxes and active == wid:
                    return wid
        raise Stop(f"{name} does not come to the front")

    def esci(self):
        windows, _, _ = self.clients()
        name = next(n for n in ("Form3", "Form2", "Form4") if n in windows)
        wid = self.front(name)
        self.note(f"click: {name} ESCI")
        self.click(wid, e2e.ESCI[name], jitter=False)
