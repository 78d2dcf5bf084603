"""The whole road in the real program: the title page, the calibration moved to the
screen's ratio, the initial constants, the plot with its green blend curve; then
"Traccia linee di LIVELLO" adds the curve again in the next colour with dotted level lines,
"Cancella e riprendi" clears and plots again, and "ESCI" ends with exit code 0."""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import velmora_e2e as e2e

# Palette colours of the indexes the road uses.
BLACK = "rgb(0,0,0)"  # 0: ellipse and parabola of the first plot
GREEN = "rgb(0,128,0)"  # 2: the first blend curve
CYAN = "rgb(0,128,128)"  # 3: the blend curve of the first "Traccia linee di LIVELLO"
DARK_RED = "rgb(128,0,0)"  # 4: its level lines, and the blend curve after the clearing


count = e2e.colour_count


def test(program, out):
    program.window("Form1").click_twips(3600, 5640, 2895, 855)  # AVANTI
    form2 = program.window("Form2")
    e2e.wait_until(form2.is_maximised, what="Form2 maximised")
    e2e.wait_until(lambda: e2e.active_window_name() == "Form2", what="Form2 active")

    # Square pixels: a unit as long down as across.
    incr, _ = e2e.calibrate_to_square_pixels(form2)
    program.shot(form2, "form2-calibrated.png")
    form2.click_twips(3120, 2880, 1575, 615)  # OK - continua

    form3 = program.window("Form3")
    e2e.wait_until(lambda: e2e.active_window_name() == "Form3", what="Form3 active")
    form3.click_twips(4080, 6000, 1935, 735)  # AVANTI

    form4 = program.window("Form4")
    e2e.wait_until(form4.is_maximised, what="Form4 maximised")
    e2e.wait_until(lambda: e2e.active_window_name() == "Form4", what="Form4 active")
    _, _, width, height = form4.geometry()

    def at(x, y, size=12):
        """A box of size pixels around the point (x, y) from the plot centre, y upwards."""
        px = (75 + x) * width / 150
        py = (75 * incr - y) * height / (150 * incr)
        return f"{size}x{size}+{int(px) - size // 2}+{int(py) - size // 2}"

    def shot_with(name, colour, least):
        return e2e.wait_for_colour(program, form4, name, colour, least, f"{name}")

    # The blend curve: 171 dots three pixels across, in green, some overlapping.
    first = shot_with("plot.png", GREEN, 171 * 4)
    # The solid vertical axis through the plot centre, two pixels wide, full height
    # below the buttons.
    axis = f"4x{height // 2}+{width // 2 - 2}+{height // 2}"
    e2e.check(count(first, BLACK, axis) >= 2 * (height // 2) - 4,
              "no solid axis through the plot centre")
    # The ellipse (semi-axes 15 and 10) in black dots about the centre: a box around its
    # point at 45 degrees, clear of every axis and of the blend curve.
    ellipse_45 = at(15 * 0.7071, 10 * 0.7071)
    e2e.check(count(first, BLACK, ellipse_45) > 0, "no ellipse about the plot centre")
    e2e.check(count(first, CYAN) == 0 and count(first, DARK_RED) == 0, "level lines too early")

    form4.click_twips(3000, 1800, 1695, 615)  # Traccia linee di LIVELLO
    levels = shot_with("level-lines.png", DARK_RED, 34 * 10)
    e2e.check(count(levels, CYAN) >= 171 * 4, "no cyan blend curve over the green one")
    # The same curve again, dot on dot: nothing of the green one shows, the ellipse stays.
    e2e.check(count(levels, GREEN) == 0, "the cyan curve does not cover the green one")
    e2e.check(count(levels, BLACK, ellipse_45) > 0, "the ellipse was cleared")

    form4.click_twips(3000, 720, 1695, 615)  # Cancella e riprendi
    # Cleared, then everything again: the curves in green (index 2), the blend curve in
    # dark red (index 4), no cyan left.
    cleared = shot_with("cancella-e-riprendi.png", DARK_RED, 171 * 4)
    e2e.wait_until(lambda: count(program.shot(form4, "cancella-e-riprendi.png"), CYAN) == 0,
                   what="the old curves cleared")
    e2e.check(count(cleared, GREEN, ellipse_45) > 0, "no green ellipse after clearing")
    e2e.check(count(cleared, BLACK, ellipse_45) == 0, "the black ellipse was not cleared")

    program.esci("Form4")


os.environ["LANG"] = "it_IT.UTF-8"
os.environ.pop("LC_ALL", None)
os.environ.pop("LC_NUMERIC", None)
e2e.main(test)
