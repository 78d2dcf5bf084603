"""A closer look at the plot in the real program, read from the screen.

With the pointer where the solid axes cross, Ctrl and two notches of the wheel magnify the
drawing about that point: the axes stay where they were and as wide as they were (two
pixels), the green blend curve reaches twice as far from that point, and its dots are
three pixels across as before. Ctrl+0 gives back the figure itself, pixel for pixel; Ctrl++
typed as a keyboard types it magnifies it again, and Ctrl+- gives it back. A drag with the
middle button moves the figure by the distance dragged, and Ctrl+0 brings it back again."""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import velmora_e2e as e2e

GREEN_RGB = (0, 128, 0)  # the first blend curve
# The plot's controls lie within this many pixels from the top of its client area.
CONTROLS_HEIGHT = 170

BLACK = (0, 0, 0)


def axes_of(path):
    """The columns of the solid vertical axis and the rows of the horizontal one: the
    columns (rows) below the controls that are black all the way down (across), but for
    a margin the figure may have been moved by."""
    width, height, rows = e2e.pixels(path)
    below = range(CONTROLS_HEIGHT + 60, height - 60)
    columns = [x for x in range(width) if all(rows[y][x] == BLACK for y in below[::7])]
    across = [y for y in below if all(rows[y][x] == BLACK for x in range(60, width - 60, 7))]
    return columns, across


def green_of(path):
    """The green curve's leftmost and lowest pixel, and how many of its horizontal runs
    are of each length."""
    _, _, rows = e2e.pixels(path)
    left, bottom, runs = None, None, {}
    for y, row in enumerate(rows):
        x = 0
        while x < len(row):
            if row[x] != GREEN_RGB:
                x += 1
                continue
            start = x
            while x < len(row) and row[x] == GREEN_RGB:
                x += 1
            runs[x - start] = runs.get(x - start, 0) + 1
            left = start if left is None else min(left, start)
            bottom = y
    return left, bottom, runs


def same_drawing(a, b):
    """Whether two pictures of the window show the same drawing below the controls."""
    wa, ha, ra = e2e.pixels(a)
    wb, hb, rb = e2e.pixels(b)
    return (wa, ha) == (wb, hb) and ra[CONTROLS_HEIGHT:] == rb[CONTROLS_HEIGHT:]


def test(program, out):
    form4, _ = e2e.to_the_plot(program)
    x, y, _, _ = form4.geometry()
    before = program.shot(form4, "figure.png")
    columns, across = axes_of(before)
    e2e.check(len(columns) == 2 and len(across) == 2,
              f"the solid axes are two pixels wide (columns {columns}, rows {across})")
    left, bottom, _ = green_of(before)

    # Ctrl and the wheel, about where the axes cross: twice as large about that point.
    cx, cy = x + columns[0], y + across[0]
    e2e.run("xdotool", "mousemove", "--sync", str(cx), str(cy))
    e2e.run("xdotool", "keydown", "ctrl", "click", "4", "click", "4", "keyup", "ctrl")
    e2e.wait_until(lambda: green_of(program.shot(form4, "zoomed.png"))[0] != left,
                   what="the figure magnified")
    zoomed = program.shot(form4, "zoomed.png")
    # Where they cross to the pixel (the pointer stands on one pixel of two), as wide.
    columns2, across2 = axes_of(zoomed)
    e2e.check(len(columns2) == 2 and len(across2) == 2 and
              abs(columns2[0] - columns[0]) <= 1 and abs(across2[0] - across[0]) <= 1,
              f"the axes stay where they cross, as wide (now {columns2}, {across2})")
    left2, bottom2, runs = green_of(zoomed)
    e2e.check(abs((left2 - columns[0]) - 2 * (left - columns[0])) <= 3 and
              abs((bottom2 - across[0]) - 2 * (bottom - across[0])) <= 3,
              f"the curve twice as far from the crossing (its left and lowest pixel "
              f"{left}, {bottom}, now {left2}, {bottom2})")
    commonest = max(runs, key=runs.get)
    e2e.check(commonest == 3, f"the dots three pixels across (runs of green: {runs})")

    # Ctrl+0: the figure itself again.
    e2e.key("ctrl+0")
    e2e.wait_until(lambda: same_drawing(program.shot(form4, "whole.png"), before),
                   what="the figure itself again, pixel for pixel")

    # Ctrl++ as a keyboard types it (Shift and =), then Ctrl+-: once in, and out to the
    # figure itself.
    e2e.key("ctrl+plus")
    e2e.wait_until(lambda: not same_drawing(program.shot(form4, "in.png"), before),
                   what="Ctrl++ magnifying the figure")
    e2e.key("ctrl+minus")
    e2e.wait_until(lambda: same_drawing(program.shot(form4, "out.png"), before),
                   what="Ctrl+- giving back the figure itself, pixel for pixel")

    # The middle button drags the figure 40 pixels right and 25 down.
    e2e.run("xdotool", "mousemove", "--sync", str(cx), str(cy), "mousedown", "2")
    e2e.run("xdotool", "mousemove", "--sync", str(cx + 20), str(cy + 10))
    e2e.run("xdotool", "mousemove", "--sync", str(cx + 40), str(cy + 25), "mouseup", "2")
    e2e.wait_until(lambda: axes_of(program.shot(form4, "moved.png")) ==
                   ([c + 40 for c in columns], [r + 25 for r in across]),
                   what="the axes moved with the drag")
    e2e.key("ctrl+0")
    e2e.wait_until(lambda: axes_of(program.shot(form4, "back.png")) == (columns, across),
                   what="the axes back in place")
    program.esci("Form4")


if __name__ == "__main__":
    e2e.main(test)
