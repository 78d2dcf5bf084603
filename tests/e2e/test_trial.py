"""The constants tried live in the real program, on a screen of 1024 x 768.

On the plot of the defaults, with the drawing focused, Ctrl+K opens «Prova le costanti» at
the window's left edge below the commands, with the focus on its first slider, «Asse
Maggiore». The slider of p, found by its name in the accessibility tree and reached with
Tab, moves with the right arrow: the trial's parabola is drawn again, in the colour of the
next curves, and its pixels change with each move. Escape closes the panel, gives the focus
back to the drawing, and the figure is the one before Ctrl+K, pixel for pixel.

The panel open is photographed whole for a look at its texts, none of them clipped."""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import velmora_e2e as e2e

GREEN = "rgb(0,128,0)"  # the first blend curve
# The curves of the next activation, after the first run: colour index 1.
NAVY = "rgb(0,0,128)"
# The plot's controls lie within this many pixels from the top of its client area; below
# them the screen shows the drawing alone.
CONTROLS_HEIGHT = 170
FOCUS_FRAME = 3
# The panel is about 300 pixels wide: the parabola's side of the drawing lies right of this.
PANEL_REACH = 360
DOTS = 171


def crop(path, region, out):
    e2e.run("convert", path, "-crop", region, "+repage", out)
    return out


class Shots:
    def __init__(self, program, out, form4):
        self.program, self.out, self.form4 = program, out, form4
        _, _, self.width, self.height = form4.geometry()

    def path(self, name):
        return os.path.join(self.out, name)

    def drawing(self, name):
        """The drawing below the controls, without the focus frame along its edges."""
        return crop(self.program.shot(self.form4, name),
                    f"{self.width - 2 * FOCUS_FRAME}x{self.height - CONTROLS_HEIGHT - FOCUS_FRAME}"
                    f"+{FOCUS_FRAME}+{CONTROLS_HEIGHT}", self.path(name.replace(".png", "-in.png")))

    def parabola_side(self, name):
        """The drawing right of the panel, where the parabola of the defaults lies."""
        return crop(self.program.shot(self.form4, name),
                    f"{self.width - PANEL_REACH - FOCUS_FRAME}x"
                    f"{self.height - CONTROLS_HEIGHT - FOCUS_FRAME}+{PANEL_REACH}+{CONTROLS_HEIGHT}",
                    self.path(name.replace(".png", "-side.png")))


def test(program, out):
    form4, _ = e2e.to_the_plot(program)
    shots = Shots(program, out, form4)
    e2e.check(shots.width <= 1024 and shots.height <= 768,
              f"the plot is {shots.width}x{shots.height}, not on a 1024 x 768 screen")
    e2e.wait_for_colour(program, form4, "plot.png", GREEN, DOTS * 2, "the blend curve")
    # The drawing focused by a click on a bare place, low on the right.
    form4.click_pixels(shots.width * 7 // 8, shots.height * 7 // 8)
    e2e.wait_focus(("image", "Grafico"))
    before = shots.drawing("before.png")

    e2e.key("ctrl+k")
    e2e.wait_focus(("scroll bar", "Asse Maggiore"))
    opened = shots.parabola_side("open.png")
    e2e.check(e2e.colour_count(opened, NAVY) > 500,
              f"the trial's curves are not drawn in {NAVY} (colours {e2e.colours(opened)})")
    shots.program.shot(form4, "panel.png")
    e2e.check(len(e2e.named("PARAMETRO = p", "scroll bar")) == 1,
              "no slider named «PARAMETRO = p» in the accessibility tree")
    e2e.key(*["Tab"] * 4)
    e2e.wait_focus(("scroll bar", "PARAMETRO = p"))
    e2e.key(*["Right"] * 10)
    # The slider says the value its field shows, as its description.
    e2e.wait_until(lambda: [bar.description for bar in
                            e2e.named("PARAMETRO = p", "scroll bar")] == ["15"], 10,
                   "the slider of p saying 15 after ten steps of 0,5")
    moved = e2e.wait_until(
        lambda: (lambda side: side if e2e.differing_pixels(side, opened) not in ("0", "")
                 else None)(shots.parabola_side("moved.png")),
        10, "the trial's parabola drawn again after the slider moved")
    print(f"pixels changed right of the panel: {e2e.differing_pixels(moved, opened)}")
    e2e.check(e2e.colour_count(moved, NAVY) > 500, "the moved trial has no curves")

    e2e.key("Escape")
    e2e.wait_focus(("image", "Grafico"))
    e2e.wait_until(lambda: e2e.differing_pixels(shots.drawing("closed.png"), before) == "0", 10,
                   "the figure as before Ctrl+K, after Escape")
    program.esci("Form4")


e2e.main(test)
