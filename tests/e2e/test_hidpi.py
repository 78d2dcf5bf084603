"""The program at twice the scale (QT_SCALE_FACTOR=2, on a screen large enough for it):
the title page and the controls are twice their size, the calibration figure is round at
the bar position that matches the screen's ratio, and the drawing is at the screen's own
resolution: a line one pixel wide in the program's units is two screen pixels wide and in
its full colour, dots stand at any screen pixel, and no pixel of the drawing takes a blended
colour. The plot likewise: a solid axis two units wide is four pixels wide."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
import velmora_e2e as e2e

SCALE = 2
BLACK, RED, GREEN = (0, 0, 0), (128, 0, 0), (0, 128, 0)
# The calibration figure's radius over the scale's width (calibration/figure.h).
RADIUS = 36367.363 / 146367.36
CENTRE_SHIFT = 20000 / 146367.36


def crop(path, left, top, width, height):
    """The pixels of a region of the image, as rows of (r, g, b)."""
    data = subprocess.run(["convert", path, "-alpha", "off", "-crop",
                           f"{width}x{height}+{left}+{top}", "+repage", "-depth", "8", "rgb:-"],
                          capture_output=True, check=True).stdout
    return [[tuple(data[(y * width + x) * 3:(y * width + x) * 3 + 3]) for x in range(width)]
            for y in range(height)]


def colours(rows):
    return {pixel for row in rows for pixel in row}


def runs(line, colour):
    """The lengths of the runs of the colour along a line of pixels."""
    found, length = [], 0
    for pixel in line + [None]:
        if pixel == colour:
            length += 1
        elif length:
            found.append(length)
            length = 0
    return found


def test(program, out):
    form1 = program.window("Form1")
    _, _, width, height = form1.geometry()
    e2e.check((width, height) == (778 * SCALE, 571 * SCALE),
              f"Form1's client area is {width}x{height} at scale {SCALE}")
    program.shot(form1, "form1.png")
    e2e.key("space")

    form2 = program.window("Form2")
    e2e.wait_until(form2.is_maximised, what="Form2 maximised")
    _, _, width, height = form2.geometry()
    # The screen is chosen so that one bar position gives its ratio almost exactly.
    position = round((height / width - 0.51) / 0.02)
    incr = position * 0.02 + 0.51
    e2e.check(abs(height / width - incr) < 0.002,
              f"no bar position matches the area's ratio {height}/{width}")
    # One position past it and back: a lower ratio clears the drawing, so the figure of
    # the matching ratio is the only one left.
    e2e.key(*["Right"] * position, "Left")
    ratio = f"{incr:.2f}".replace(".", ",")
    e2e.wait_until(lambda: e2e.field_text("Valore del rapporto altezza/larghezza") == ratio,
                   what=f"ratio {ratio}")
    shot = program.shot(form2, "form2.png")

    # The controls are twice their size: Label1's red caption (360, 240 twips, 9135 wide)
    # starts at twice its place and runs over more than its width at the unscaled size.
    box = e2e.run("convert", shot, "-alpha", "off", "-fill", "black", "+opaque",
                  "rgb(255,0,0)", "-format", "%@", "info:")
    size, left, top = box.split("+")[0], int(box.split("+")[1]), int(box.split("+")[2])
    e2e.check(left in range(24 * SCALE, 24 * SCALE + 8) and top in range(16 * SCALE, 16 * SCALE + 20)
              and int(size.split("x")[0]) > 609, f"Label1's caption stands at {box}")

    # The figure's extent in screen pixels: as wide as it is high, and as wide as its
    # radius gives on the full screen area (plus the two pixels of a dot).
    box = e2e.run("convert", shot, "-alpha", "off", "-fill", "black", "+opaque",
                  "rgb(128,0,0)", "-format", "%@", "info:")
    size, left, top = box.split("+")[0], int(box.split("+")[1]), int(box.split("+")[2])
    across, down = (int(v) for v in size.split("x"))
    expected = 2 * RADIUS * width + SCALE
    e2e.check(abs(across - expected) <= 3, f"the figure is {across} pixels across, not {expected:.0f}")
    e2e.check(abs(across - down) <= 3, f"the figure is {across} x {down} pixels: not round")

    # Beside the figure, at 45 degrees below its centre: only the figure's red on the
    # background, and red 2 x 2 squares that start on odd pixels too, which a drawing made
    # at half the resolution and enlarged would never have.
    cx, cy = left + across / 2, top + down / 2
    # Squares counted from even pixels of the client area, as an enlarged drawing's are.
    x45 = int(cx + 0.7071 * across / 2) // 2 * 2
    y45 = int(cy + 0.7071 * down / 2) // 2 * 2
    rows = crop(shot, x45 - 60, y45 - 60, 120, 120)
    background = rows[0][0]
    e2e.check(colours(rows) == {background, RED},
              f"blended colours by the figure: {colours(rows) - {background, RED}}")
    mixed = sum(1 for y in range(0, 120, 2) for x in range(0, 120, 2)
                if len({rows[y][x], rows[y][x + 1], rows[y + 1][x], rows[y + 1][x + 1]}) > 1)
    e2e.check(mixed > 0, "the figure is drawn at half the screen's resolution")

    # The axes, one unit of pen wide: two full black pixels across, background beside.
    axis_y = int(cy)
    for x in range(20, left - 20, 97):
        column = [row[0] for row in crop(shot, x, axis_y - 8, 1, 17)]
        e2e.check(runs(column, BLACK) == [2] and set(column) == {background, BLACK},
                  f"the horizontal axis at x {x} reads {column}")
    for y in range(top + down + 10, height - 10, 53):
        line = crop(shot, int(cx) - 8, y, 17, 1)[0]
        e2e.check(runs(line, BLACK) == [2] and set(line) == {background, BLACK},
                  f"the vertical axis at y {y} reads {line}")

    e2e.key("Tab", "Tab", "space")  # Text1, then "OK - continua"
    form3 = program.window("Form3")
    e2e.wait_until(form3.is_maximised, what="Form3 maximised")
    program.shot(form3, "form3.png")
    e2e.key("space")  # AVANTI

    form4 = program.window("Form4")
    e2e.wait_until(form4.is_maximised, what="Form4 maximised")
    _, _, width, height = form4.geometry()

    def plotted():
        path = program.shot(form4, "form4.png")
        return path if e2e.colour_count(path, "rgb(0,128,0)") >= 171 * 16 else None

    plot = e2e.wait_until(plotted, what="the blend curve in dots six pixels across")
    # Below the buttons and fields, only the background, the black of the axes and curves
    # and the green of the blend curve.
    below = (2415 // 15 + 20) * SCALE
    e2e.check(e2e.run("convert", plot, "-crop", f"{width}x{height - below}+0+{below}",
                      "+repage", "-unique-colors", "-format", "%w", "info:") == "3",
              "blended colours in the plot")
    # The solid vertical axis, two units of pen wide, near the bottom: four pixels.
    line = crop(plot, width // 2 - 10, height - 20, 21, 1)[0]
    e2e.check(runs(line, BLACK) == [2 * SCALE], f"the plot's solid axis reads {line}")

    e2e.key("space")  # ESCI holds the focus
    program.check_exit("after ESCI")


# Set before the program starts: it inherits the environment.
os.environ["QT_SCALE_FACTOR"] = str(SCALE)
e2e.main(test)
