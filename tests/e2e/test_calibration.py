"""The calibration window in the real program: "AVANTI" opens it maximised with the red
figure drawn, "OK - continua" refuses 0.51 with a message box, the figure is whole again
once the box is closed, one click on the scroll bar's right arrow moves it on, Tab after
"ESCI" reaches the drawing, which a screen reader hears as a graphic that tells its ratios,
and Shift+F10 or the Menu key opens its menu, as a click gives it the focus; and
"OK - continua" lets the ratio through to the parameter entry window."""

import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
import velmora_e2e as e2e

RED = "rgb(128,0,0)"  # colour index 4 of the palette
DRAWING = ("image", "Figura di calibrazione")
MENU = ["Salva immagine...", "Copia immagine", "Stampa..."]


def red_bounds(path):
    """(left, top, width, height) of the figure's red pixels in a screenshot, or None."""
    out = subprocess.run(["convert", path, "-fill", "white", "+opaque", RED, "-format", "%@",
                          "info:"], capture_output=True, text=True, check=True).stdout
    m = re.match(r"(\d+)x(\d+)\+(\d+)\+(\d+)", out)
    w, h, x, y = (int(g) for g in m.groups())
    if w <= 1 and h <= 1:
        return None
    return x, y, w, h


def red_mask(path, mask):
    subprocess.run(["convert", path, "-fill", "white", "+opaque", RED, "-fill", "black",
                    "-opaque", RED, mask], check=True)
    return mask


def differing_pixels(a, b):
    result = subprocess.run(["compare", "-metric", "AE", a, b, "null:"], capture_output=True,
                            text=True)
    return int(float(result.stderr.split()[0]))


def wait_focus(control):
    def on_it():
        now = e2e.focused()
        return now is not None and now[:2] == control
    e2e.wait_until(on_it, what=f"focus on {control} (it is on {e2e.focused()})")


def bar_heard():
    """What a screen reader hears of the calibration bar: its description."""
    bars = e2e.named("Rapporto altezza/larghezza", "scroll bar")
    e2e.check(len(bars) == 1, f"{len(bars)} bars named 'Rapporto altezza/larghezza'")
    return bars[0].description


def menu_heard(*keys, timeout=10):
    """Presses the keys and gives the names of the items of the menu whose item then takes
    the focus, as a screen reader is told of it; None if none does. An open menu is no
    child of the program in the accessibility tree: it is found by its focus event."""
    heard = []

    def on_focus(event):
        if event.detail1 and event.source.getRoleName() == "menu item" and not heard:
            heard.append([item.name for item in event.source.parent])
        return bool(heard)

    e2e.events_after(keys, "object:state-changed:focused", on_focus, timeout)
    return heard[0] if heard else None


def test(program, out):
    form1 = program.window("Form1")
    form1.click_twips(3600, 5640, 2895, 855)  # AVANTI
    form2 = program.window("Form2")
    e2e.wait_until(form2.is_maximised, what="Form2 maximised")
    e2e.wait_until(lambda: e2e.active_window_name() == "Form2", what="Form2 active")
    _, _, width, height = form2.geometry()
    e2e.check(width > 1500, f"Form2 is {width}x{height}, not maximised on the 1920 screen")

    # The figure: from 38.8 % to 88.5 % of the width, 97 % of the height at 0.51.
    def figure_shot():
        path = program.shot(form2, "opened.png")
        return path if red_bounds(path) else None

    shot = e2e.wait_until(figure_shot, what="the red figure")
    left, top, w, h = red_bounds(shot)
    e2e.check(abs(left - 0.3882 * width) <= 2 and abs(left + w - 0.8851 * width) <= 2,
              f"figure spans x {left}..{left + w} of {width}")
    e2e.check(abs(h - 2 * 0.24847 * height / 0.51) <= 2,
              f"figure is {h} pixels high in {height}")
    before = red_mask(shot, os.path.join(out, "opened-red.png"))

    form2.click_twips(3120, 2880, 1575, 615)  # OK - continua
    box = e2e.message_box(program.process.pid)
    e2e.wait_until(lambda: e2e.active_window_name() == "Bezier - Ellisse e Parabola",
                   what="the message box active")
    program.shot(box, "message-box.png")
    # The box opens in the middle of the screen, over the axes; moved onto the figure's
    # left edge it covers red points too.
    fx, fy, _, _ = form2.geometry()
    e2e.run("xdotool", "windowmove", "--sync", str(box.wid), str(fx + left - 40),
            str(fy + top + h // 2 - 40))
    bx, by, bw, bh = box.geometry()
    covering = program.shot(form2, "message-box-over-figure.png")
    hidden = differing_pixels(before, red_mask(covering, os.path.join(out, "covered-red.png")))
    e2e.check(hidden > 0, "the message box covers no point of the figure")
    e2e.key("Return")
    e2e.wait_until(lambda: not e2e.find_windows("^Bezier - Ellisse e Parabola$",
                                                program.process.pid), what="the box to close")
    e2e.check(not e2e.find_windows("^Form3$", program.process.pid), "0.51 was let through")

    # What the box covered is drawn again from the window's own image: every point of
    # the figure and of the axes.
    def whole_again():
        after_shot = program.shot(form2, "after-message-box.png")
        after = red_mask(after_shot, os.path.join(out, "after-message-box-red.png"))
        return differing_pixels(before, after) == 0 and after_shot

    after_shot = e2e.wait_until(whole_again, timeout=3, what="the figure whole again")
    region = f"{bw}x{bh}+{bx - fx}+{by - fy}"
    crops = []
    for name, path in (("before", shot), ("after", after_shot)):
        crop = os.path.join(out, f"under-box-{name}.png")
        subprocess.run(["convert", path, "-crop", region, "+repage", crop], check=True)
        crops.append(crop)
    changed = differing_pixels(*crops)
    e2e.check(changed == 0, f"{changed} pixels under the box differ after it closed")
    e2e.check(("text", "0,51") in e2e.accessible_texts(), "Text1 does not show 0,51")
    e2e.check(bar_heard().startswith("0,51, all'inizio della barra: "),
              f"the bar at its first position is heard as {bar_heard()!r}")

    # The right arrow of HScroll1 (480, 1080; 5895 x 255 twips): position 2, 0.55.
    form2.click_pixels((480 + 5895) // 15 - 6, (1080 + 255 // 2) // 15)
    e2e.wait_until(lambda: ("text", "0,55") in e2e.accessible_texts(), what="Text1 at 0,55")
    # Away from the bar's ends the ratio is followed by the shape alone.
    e2e.check(bar_heard().startswith("0,55: ") and "barra" not in bar_heard(),
              f"the bar at position 2 is heard as {bar_heard()!r}")
    # A higher ratio draws the flatter figure over the taller one, which stays.
    moved = program.shot(form2, "position-2.png")
    e2e.check(red_bounds(moved) == (left, top, w, h), "the first figure was wiped")

    # The clicked bar has the focus; Tab goes through the controls in their order, and after
    # "ESCI" to the drawing.
    wait_focus(("scroll bar", "Rapporto altezza/larghezza"))
    for control in (("text", "Valore del rapporto altezza/larghezza"),
                    ("push button", "OK - continua"),
                    ("push button", "KLICCARE  sulla barra di scorrimento fino a che la figura  "
                                    "risulti una CIRCONFERENZA"),
                    ("push button", "ESCI"), DRAWING):
        e2e.key("Tab")
        wait_focus(control)
    drawing = e2e.named(DRAWING[1], DRAWING[0])
    e2e.check(len(drawing) == 1, f"{len(drawing)} drawings named {DRAWING[1]!r}")
    told = drawing[0].description
    e2e.check(told.startswith("La figura rossa per il rapporto altezza/larghezza 0,55,")
              and told.endswith("; resta visibile quella per 0,51."),
              f"the drawing is described as {told!r}")
    # Its menu by the keyboard, on its first command; Escape closes it back to the drawing,
    # which it leaves as it was.
    for keys in ("shift+F10", "Menu"):
        items = menu_heard(keys)
        e2e.check(items == MENU, f"after {keys} the menu heard is {items}")
        e2e.key("Escape")
        wait_focus(DRAWING)
    e2e.check(red_bounds(program.shot(form2, "after-menu.png")) == (left, top, w, h),
              "the figure changed under the menu")
    # Round to the bar again, then a click on a bare place of the drawing gives it the focus
    # and changes nothing.
    e2e.key("Tab")
    wait_focus(("scroll bar", "Rapporto altezza/larghezza"))
    form2.click_pixels(width - 40, height - 40)
    wait_focus(DRAWING)
    e2e.check(("text", "0,55") in e2e.accessible_texts(), "the click changed the ratio")

    form2.click_twips(3120, 2880, 1575, 615)  # OK - continua
    form3 = program.window("Form3")
    e2e.wait_until(lambda: e2e.active_window_name() == "Form3", what="Form3 active")
    e2e.check(not e2e.find_windows("^Bezier - Ellisse e Parabola$", program.process.pid),
              "a message box is open over Form3")
    program.shot(form3, "form3.png")


# The field shows the ratio with the Italian decimal comma.
os.environ["LANG"] = "it_IT.UTF-8"
os.environ.pop("LC_ALL", None)
os.environ.pop("LC_NUMERIC", None)
e2e.main(test)
