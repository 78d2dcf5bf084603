"""Drives the real velmora in the X session that tests/e2e/xsession starts: windows found
by caption, clicks and keys with xdotool, screenshots with ImageMagick's import, the
client area measured with xwininfo (xdotool counts openbox's frame twice), and what a
screen reader would hear read from the accessibility tree."""

import os
import re
import shutil
import subprocess
import sys
import time

TWIPS_PER_PIXEL = 15  # at the 96 dots per inch of the test screen


class Failure(AssertionError):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def run(*args, check_rc=True, timeout=30):
    result = subprocess.run(args, capture_output=True, text=True, timeout=timeout)
    if check_rc and result.returncode != 0:
        raise Failure(f"{args} failed: {result.stderr.strip()}")
    return result.stdout


def wait_until(predicate, timeout=10.0, what="condition"):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.05)
    raise Failure(f"timed out waiting for {what}")


class Window:
    def __init__(self, wid):
        self.wid = wid

    def geometry(self):
        """Client area: (x, y, width, height) on the screen."""
        out = run("xwininfo", "-id", str(self.wid))
        field = lambda name: int(re.search(name + r":\s+(-?\d+)", out).group(1))
        return (field("Absolute upper-left X"), field("Absolute upper-left Y"),
                field("Width"), field("Height"))

    def state(self):
        return run("xprop", "-id", str(self.wid), "_NET_WM_STATE", check_rc=False)

    def is_maximised(self):
        s = self.state()
        return "_NET_WM_STATE_MAXIMIZED_VERT" in s and "_NET_WM_STATE_MAXIMIZED_HORZ" in s

    def click_twips(self, left, top, width, height):
        """Clicks the middle of a control placed in twips from the client area's corner."""
        x, y, _, _ = self.geometry()
        cx = x + (left + width / 2) / TWIPS_PER_PIXEL
        cy = y + (top + height / 2) / TWIPS_PER_PIXEL
        click_at(int(cx), int(cy))

    def click_pixels(self, px, py):
        x, y, _, _ = self.geometry()
        click_at(x + px, y + py)

    def activate(self):
        run("xdotool", "windowactivate", "--sync", str(self.wid), check_rc=False)

    def screenshot(self, path):
        x, y, w, h = self.geometry()
        run("import", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", "+repage", path)
        return path

    def close(self):
        run("xdotool", "windowclose", str(self.wid), check_rc=False)


_pointer = [None]


def click_at(x, y, wait=True):
    """Clicks at a place on the screen. Waiting, the pointer is seen to arrive first and
    xdotool pauses after the click; without waiting the click follows at once, which is
    enough since XTEST events reach the server in order."""
    if wait:
        # Moving to where the pointer already is with --sync waits for seconds: nudge first.
        if _pointer[0] == (x, y):
            run("xdotool", "mousemove", str(x + 1), str(y))
        run("xdotool", "mousemove", "--sync", str(x), str(y), "click", "1")
    else:
        run("xdotool", "mousemove", str(x), str(y), "mousedown", "1", "mouseup", "1")
    _pointer[0] = (x, y)


def key(*names, delay=30):
    """Presses the keys one after another, delay milliseconds apart."""
    run("xdotool", "key", "--delay", str(delay), *names)


def type_text(text, delay=10):
    """Types the text, delay milliseconds between characters."""
    # A text may start with a minus sign, which is no option.
    run("xdotool", "type", "--delay", str(delay), "--", text)


def find_windows(name, pid=None):
    args = ["xdotool", "search", "--onlyvisible"]
    if pid:
        # xdotool matches any one condition unless told to require them all.
        args += ["--all", "--pid", str(pid)]
    args += ["--name", name]
    out = run(*args, check_rc=False)
    return [int(w) for w in out.split()]


def wait_window(name, pid=None, timeout=10.0):
    wids = wait_until(lambda: find_windows(name, pid), timeout, f"window {name!r}")
    return Window(wids[-1])


def active_window_name():
    return run("xdotool", "getactivewindow", "getwindowname", check_rc=False).strip()


# Where ESCI is in each window that has one, in twips from the client area's corner.
ESCI = {
    "Form2": (360, 4080, 1695, 615),
    "Form3": (1080, 6000, 1935, 735),
    "Form4": (960, 1800, 1695, 615),
}


def stacking():
    """The window manager's windows from the bottom of the stack to its top, each by its
    name and where it is on the screen: what a failure's screenshot shows, in words."""
    out = run("xprop", "-root", "_NET_CLIENT_LIST_STACKING", check_rc=False)
    names = []
    for wid in re.findall(r"0x[0-9a-f]+", out):
        name = run("xdotool", "getwindowname", str(int(wid, 16)), check_rc=False).strip()
        try:
            x, y, w, h = Window(int(wid, 16)).geometry()
            names.append(f"{name} {w}x{h}+{x}+{y}")
        except (Failure, AttributeError):
            names.append(f"{name} (gone)")
    return names


def screenshot_root(path):
    run("import", "-window", "root", path)
    return path


class Program:
    """The real velmora, started with the given environment additions."""

    def __init__(self, binary, output_dir, env=None):
        self.output_dir = output_dir
        os.makedirs(output_dir, exist_ok=True)
        full_env = dict(os.environ)
        # The program's users are Italian: numbers are written with a decimal comma.
        full_env["LANG"] = "it_IT.UTF-8"
        full_env.pop("LC_ALL", None)
        full_env.pop("LC_NUMERIC", None)
        # The toolkit keeps the file dialog's folders and columns in the user's settings: a
        # settings folder of the run's own, so that no run starts from what an earlier one
        # left there, and none touches the user's.
        config = os.path.join(output_dir, "config")
        shutil.rmtree(config, ignore_errors=True)
        os.makedirs(config)
        full_env["XDG_CONFIG_HOME"] = config
        full_env.update(env or {})
        self.stderr_path = os.path.join(output_dir, "velmora.stderr")
        self._stderr = open(self.stderr_path, "w")
        self.process = subprocess.Popen([binary], env=full_env, stdout=subprocess.DEVNULL,
                                        stderr=self._stderr)

    def window(self, name, timeout=10.0):
        return wait_window(f"^{re.escape(name)}$", self.process.pid, timeout)

    def shot(self, window, name):
        return window.screenshot(os.path.join(self.output_dir, name))

    def wait_exit(self, timeout=10.0):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure("velmora did not end")

    def check_exit(self, after="", timeout=10.0):
        """Waits for the program to end and checks that it ended with exit code 0: or with the
        leak sanitizer's report of the toolkit's own key-event leak alone (see
        toolkit_key_event_leaks_only), which is told and let pass."""
        rc = self.wait_exit(timeout)
        if rc != 0 and self.toolkit_key_event_leaks_only():
            print(f"exit code {rc} {after}: the toolkit's key events the screen reader answered "
                  "late, after their widget had gone, reported as leaked (velmora.stderr)")
            return
        check(rc == 0, f"exit code {rc}" + (f" {after}" if after else ""))

    def toolkit_key_event_leaks_only(self):
        """Whether the sanitized program's report is of the accessibility bridge's copies of
        key events alone. The bridge keeps a copy of each key event until the screen reader
        answers; when the answer comes late ("QSpiApplication::keyEventError NoReply" in the
        log, the reader busy with a sanitized program) and the key's widget has gone since
        (a dialog that the key closed), the copy is never freed. Such a leak is allocated in
        the toolkit's GUI library, and no frame of its stack is the program's own."""
        with open(self.stderr_path, errors="replace") as stderr:
            text = stderr.read()
        if ("QSpiApplication::keyEventError" not in text or
                "ERROR: LeakSanitizer: detected memory leaks" not in text or
                re.search(r"ERROR: (Address|Memory|Thread)Sanitizer|runtime error:", text)):
            return False
        report = text[text.index("ERROR: LeakSanitizer"):]
        leaks = re.split(r"\n(?=(?:Direct|Indirect) leak of)", report)[1:]
        if not leaks:
            return False
        # The program's frames name its executable, or its own namespace once symbolized.
        own = re.compile(r"velmora")
        for leak in leaks:
            frames = re.findall(r"^\s+#\d+ 0x[0-9a-f]+ (.*)$", leak, re.M)
            if not frames or any(own.search(frame) for frame in frames):
                return False
            # A direct leak comes from the GUI library's own allocation.
            if leak.startswith("Direct") and (len(frames) < 2 or "libQt6Gui" not in frames[1]):
                return False
        return True

    def esci(self, name):
        """Clicks ESCI in the window of that name: the program ends with exit code 0."""
        self.window(name).click_twips(*ESCI[name])
        self.check_exit("after ESCI")

    def running(self):
        return self.process.poll() is None

    def stop(self):
        if self.running():
            self.process.kill()
            self.process.wait()
        self._stderr.close()

    def sanitizer_report(self):
        """The first line of a sanitizer's report in what the program printed, if any."""
        with open(self.stderr_path, errors="replace") as stderr:
            for line in stderr:
                if SANITIZER_REPORT.search(line):
                    return line.strip()
        return None


SANITIZER_REPORT = re.compile(r"ERROR: (Address|Leak|Memory|Thread)Sanitizer|runtime error:|"
                              r"SUMMARY: (Address|Undefined|Leak)")


def calibrate_to_square_pixels(form2):
    """Clicks the right arrow of the calibration's bar until a unit is as long down as
    across, that is until the ratio is the client area's height over its width, and waits
    for the window to say so. Position p of the bar gives p * 0.02 + 0.51, and the bar
    starts at 1; the right arrow of HScroll1 lies at (480, 1080), 5895 x 255 twips.
    Returns the ratio, and the text the window writes it in."""
    _, _, width, height = form2.geometry()
    position = max(2, round((height / width - 0.51) / 0.02))
    for _ in range(position - 1):
        form2.click_pixels((480 + 5895) // 15 - 6, (1080 + 255 // 2) // 15)
    incr = position * 0.02 + 0.51
    ratio = f"{incr:.2f}".replace(".", ",")
    wait_until(lambda: ("text", ratio) in accessible_texts(), what=f"Incr {ratio}")
    return incr, ratio


def differing_pixels(a, b):
    """How many pixels of two pictures of one size differ, as ImageMagick counts them."""
    result = subprocess.run(["compare", "-metric", "AE", a, b, "null:"], capture_output=True,
                            text=True, timeout=60)
    return result.stderr.strip()


def wait_focus(control):
    """Until the focus is on the control, (role, name)."""
    wait_until(lambda: (focused() or ())[:2] == control,
               what=f"the focus on {control} (it is on {focused()})")


def to_the_plot(program):
    """The plot reached by the mouse: AVANTI on the title page, the calibration to square
    pixels and «OK - continua», AVANTI on the constants. The plot's window, maximised and
    active, and the ratio calibrated."""
    program.window("Form1").click_twips(3600, 5640, 2895, 855)  # AVANTI
    form2 = program.window("Form2")
    wait_until(lambda: active_window_name() == "Form2", what="Form2 active")
    incr, _ = calibrate_to_square_pixels(form2)
    form2.click_twips(3120, 2880, 1575, 615)  # OK - continua
    wait_until(lambda: active_window_name() == "Form3", what="Form3 active")
    program.window("Form3").click_twips(4080, 6000, 1935, 735)  # AVANTI
    form4 = program.window("Form4")
    wait_until(form4.is_maximised, what="Form4 maximised")
    wait_until(lambda: active_window_name() == "Form4", what="Form4 active")
    return form4, incr


def file_dialog(pid):
    return wait_window("^Salva immagine$", pid, timeout=20)


def save_through_dialog(program, path, photo=None):
    """The dialog is up with its name field focused: the name is replaced by the path. With
    photo, the dialog as it came up is photographed there first (for the README)."""
    dialog = file_dialog(program.process.pid)
    wait_until(lambda: active_window_name() == "Salva immagine",
               what="the file dialog active")
    if photo:
        time.sleep(0.5)  # its list of files read
        dialog.screenshot(photo)
    key("ctrl+a")
    type_text(path)
    # The name field's completer lists the folders of the path as it is typed, from a
    # listing read in the background; on a loaded machine its popup can still be up when
    # Return comes, and takes it. Return again, only while the dialog is still there.
    closed = lambda: not find_windows("^Salva immagine$", program.process.pid)
    for _ in range(3):
        key("Return")
        try:
            wait_until(closed, timeout=7, what="the file dialog closed")
            return dialog
        except Failure:
            if closed():
                return dialog
    raise Failure("the file dialog stayed open after Return")


def message_box(pid, timeout=10.0):
    """The open message box: its window (caption = the application's title)."""
    return wait_window("^Bezier - Ellisse e Parabola$", pid, timeout)


def events_after(keys, event_name, take, timeout=10.0):
    """Presses the keys and hands each accessibility event of that name to take(event),
    which returns True once it has what it waits for; gives up after timeout seconds. The
    events wait on the bus until the loop runs."""
    import pyatspi
    from gi.repository import GLib

    fired = [False]

    def on_event(event):
        if take(event):
            pyatspi.Registry.stop()

    def give_up():
        fired[0] = True
        pyatspi.Registry.stop()
        return False

    pyatspi.Registry.registerEventListener(on_event, event_name)
    source = None
    try:
        key(*keys)
        source = GLib.timeout_add(int(timeout * 1000), give_up)
        pyatspi.Registry.start()
    finally:
        # A timeout left behind would stop a later loop.
        if source is not None and not fired[0]:
            GLib.source_remove(source)
        pyatspi.Registry.deregisterEventListener(on_event, event_name)


def accessible_texts(app_name="velmora"):
    """Every name and text of the program's accessibility tree, as a screen reader sees it."""
    import pyatspi  # Debian's /usr/bin/python3 has it

    desktop = pyatspi.Registry.getDesktop(0)
    texts = []
    for app in desktop:
        if app is None or app.name != app_name:
            continue

        def walk(node, depth=0):
            if node is None or depth > 40:
                return
            texts.append((node.getRoleName(), node.name))
            try:
                text = node.queryText()
                texts.append((node.getRoleName(), text.getText(0, -1)))
            except NotImplementedError:
                pass
            for child in node:
                walk(child, depth + 1)

        walk(app)
    return texts


def accessibles(app_name="velmora"):
    """Every accessible object of the program, depth first, as a screen reader walks them."""
    import pyatspi

    found = []

    def walk(node, depth=0):
        if node is None or depth > 40:
            return
        found.append(node)
        for child in node:
            walk(child, depth + 1)

    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == app_name:
            walk(app)
    return found


def text_of(node):
    """What the object's text interface holds, or None if it has none."""
    try:
        return node.queryText().getText(0, -1)
    except NotImplementedError:
        return None


def focused(app_name="velmora"):
    """The object that holds the keyboard focus: (role, name, text), or None. The panel
    around a box's button and the inner area of a note panel say they are focused too; the
    innermost control is what a screen reader announces."""
    import pyatspi

    holders = [node for node in accessibles(app_name)
               if node.getState().contains(pyatspi.STATE_FOCUSED)
               and node.getRoleName() not in ("filler", "panel")]
    if not holders:
        return None
    node = holders[-1]
    return node.getRoleName(), node.name, text_of(node)


def named(name, role=None, app_name="velmora"):
    """The showing objects with the name (and role, if given) that a screen reader hears."""
    import pyatspi

    return [node for node in accessibles(app_name)
            if node.name == name and (role is None or node.getRoleName() == role)
            and node.getState().contains(pyatspi.STATE_SHOWING)]


def field_text(name, app_name="velmora"):
    """The text of the one showing text field named name (after its caption or its own
    accessible name)."""
    fields = named(name, "text", app_name)
    check(len(fields) == 1, f"{len(fields)} fields named {name!r}")
    return text_of(fields[0])


def dialogs(app_name="velmora"):
    """The program's open boxes as a screen reader sees them, progress dialogs ("dialog")
    and message boxes ("alert"): for each, the names of its parts and the centres of its
    buttons on the screen, by name (a message box holds its buttons in a panel of their
    own). Only the boxes are walked: during a long run the program answers between its
    steps."""
    import pyatspi

    found = []
    for app in pyatspi.Registry.getDesktop(0):
        if app is None or app.name != app_name:
            continue
        for window in app:
            if window is None or window.getRoleName() not in ("dialog", "alert"):
                continue
            names, buttons = [], {}

            def walk(node, depth=0):
                for child in node:
                    if child is None:
                        continue
                    if depth == 0:
                        names.append(child.name)
                    if child.getRoleName() == "push button":
                        box = child.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                        buttons[child.name] = (box.x + box.width // 2, box.y + box.height // 2)
                    elif depth < 3:
                        walk(child, depth + 1)

            walk(window)
            found.append((names, buttons))
    return found


def colour_count(path, colour, region=None):
    """How many pixels of the image (or of a region WxH+X+Y of it) have the colour."""
    args = ["convert", path, "-alpha", "off"]
    if region:
        args += ["-crop", region, "+repage"]
    args += ["-fill", "white", "+opaque", colour, "-fill", "black", "-opaque", colour,
             "-format", "%[fx:round(w*h*(1-mean))]", "info:"]
    return int(run(*args))


def colours(path, most=8):
    """The commonest colours of an image with their pixel counts, commonest first."""
    out = run("convert", path, "-alpha", "off", "-format", "%c", "histogram:info:-")
    counted = []
    for line in out.splitlines():
        found = re.match(r"\s*(\d+):.*?(#[0-9A-Fa-f]{6})", line)
        if found:
            counted.append((int(found.group(1)), found.group(2)))
    return sorted(counted, reverse=True)[:most]


def wait_for_colour(program, window, name, colour, least, what, timeout=10.0):
    """Takes pictures of the window until one has at least that many pixels of the colour,
    and returns its path; a failure says which colours the last picture had instead."""
    last = [None]

    def ready():
        last[0] = program.shot(window, name)
        return last[0] if colour_count(last[0], colour) >= least else None
    try:
        return wait_until(ready, timeout, what)
    except Failure as failure:
        seen = colours(last[0]) if last[0] else []
        raise Failure(f"{failure} ({least} pixels of {colour}); the last picture had {seen}")


def pixels(path):
    """The image as (width, height, rows of (r, g, b)), read through ImageMagick."""
    out = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True,
                         check=True).stdout
    size = run("identify", "-format", "%w %h", path).split()
    w, h = int(size[0]), int(size[1])
    rows = [[tuple(out[(y * w + x) * 3:(y * w + x) * 3 + 3]) for x in range(w)]
            for y in range(h)]
    return w, h, rows


def main(test, companion=None):
    """Runs test(program, output_dir) against the binary named on the command line and
    reports the result; the program is killed if the test leaves it running. A companion,
    companion(output_dir), starts what the test needs beside the program before the program
    starts (a screen reader); the test then gets it as a third argument, and its stop() runs
    after the program's."""
    binary, output_dir = sys.argv[1], sys.argv[2]
    os.makedirs(output_dir, exist_ok=True)
    program = beside = None
    try:
        if companion is not None:
            beside = companion(output_dir)
        program = Program(binary, output_dir)
        if beside is None:
            test(program, output_dir)
        else:
            test(program, output_dir, beside)
    except Failure as failure:
        screenshot_root(os.path.join(output_dir, "failure.png"))
        print(f"FAIL: {failure}", file=sys.stderr)
        print(f"windows, bottom to top: {stacking()}; active: {active_window_name()!r}",
              file=sys.stderr)
        sys.exit(1)
    finally:
        if program is not None:
            program.stop()
        if beside is not None:
            beside.stop()
    report = program.sanitizer_report()
    if report and not program.toolkit_key_event_leaks_only():
        print(f"FAIL: sanitizer report: {report} (see {program.stderr_path})", file=sys.stderr)
        sys.exit(1)
    print(f"PASS: screenshots in {output_dir}")
