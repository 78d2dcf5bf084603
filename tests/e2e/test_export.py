"""The plot leaves the real program: a right click on the drawing opens its menu, "Salva
immagine..." the toolkit's file dialog, a path typed and Return save the PNG, which is the
drawing on the screen pixel for pixel; Ctrl+S saves an SVG the same way; Ctrl+C puts the
image (and the SVG) on the clipboard, and in a text field copies its text as before. Each
dialog closes back to the plot without an activation: the drawing is as it was."""

import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
import velmora_e2e as e2e

GREEN = "rgb(0,128,0)"  # the first blend curve
# The plot's controls lie within this many pixels from the top of its client area (ESCI and
# "Traccia linee di LIVELLO" reach 2415 twips, 161 pixels); below them the screen shows the
# drawing alone.
CONTROLS_HEIGHT = 170


def drawing_region(path, width, height, out):
    """The part of a picture of the client area below the controls."""
    e2e.run("convert", path, "-crop", f"{width}x{height - CONTROLS_HEIGHT}+0+{CONTROLS_HEIGHT}",
            "+repage", out)
    return out


def differing_pixels(a, b):
    """How many pixels of two pictures of one size differ, as ImageMagick counts them."""
    result = subprocess.run(["compare", "-metric", "AE", a, b, "null:"], capture_output=True,
                            text=True, timeout=60)
    return result.stderr.strip()


def same_pixels(a, b):
    return differing_pixels(a, b) == "0"


def unchanged_under_focus_frame(after, before):
    """Whether a picture of the focused drawing is the earlier one but for the focus frame
    along its edges (three pixels), and shows that frame."""
    shaved = []
    for path in (after, before):
        shaved.append(path + ".inside.png")
        e2e.run("convert", path, "-shave", "3x3", "+repage", shaved[-1])
    return same_pixels(*shaved) and not same_pixels(after, before)


def on_white(path, out):
    """The picture of the drawing with its background, its commonest colour (the window's
    grey), painted white, as the files show it."""
    # Lines such as "  1873421: (239,239,239) #EFEFEF srgb(239,239,239)".
    histogram = e2e.run("convert", path, "-format", "%c", "histogram:info:-")
    _, colour = max((line.split(":", 1) for line in histogram.splitlines() if ":" in line),
                    key=lambda entry: int(entry[0]))
    grey = next(word for word in colour.split() if word.startswith("#"))
    e2e.run("convert", path, "-fill", "white", "-opaque", grey, out)
    return out


def wait_file(path, what):
    e2e.wait_until(lambda: os.path.exists(path) and os.path.getsize(path) > 0, timeout=20,
                   what=what)
    # Written to a temporary file and renamed: once the name is there, the file is whole.
    return path


def clipboard(target):
    result = subprocess.run(["xclip", "-o", "-selection", "clipboard", "-t", target],
                            capture_output=True, timeout=30)
    return result.stdout if result.returncode == 0 else None


def test(program, out):
    pid = program.process.pid
    # Square pixels, then the plot.
    form4, _ = e2e.to_the_plot(program)
    x, y, width, height = form4.geometry()

    def shot(name):
        return program.shot(form4, name)

    e2e.wait_for_colour(program, form4, "plot.png", GREEN, 171 * 4, "the blend curve")
    time.sleep(0.5)
    before = drawing_region(shot("plot.png"), width, height, os.path.join(out, "before.png"))

    # The menu on the drawing, at a bare place beside the curves: it opens where the button
    # was pressed, white on the grey of the drawing.
    px, py = x + width * 2 // 3, y + height * 5 // 8
    e2e.click_at(px, py, wait=True)
    e2e.run("xdotool", "click", "3")
    screen = os.path.join(out, "menu-screen.png")

    def menu_up():
        e2e.screenshot_root(screen)
        return e2e.colour_count(screen, "rgb(255,255,255)", f"150x40+{px + 4}+{py + 4}") > 3000
    e2e.wait_until(menu_up, timeout=20, what="the drawing's menu")
    time.sleep(0.3)
    e2e.screenshot_root(screen)
    # The menu over the curves, for the README (scripts/screenshots).
    menu = os.path.join(out, "menu.png")
    # The curves above and beside it, and the whole menu below the place it opened at.
    e2e.run("convert", screen, "-crop", f"{width * 11 // 24}x{height * 9 // 16}"
            f"+{px - width * 7 // 24}+{py - height * 3 // 16}", "+repage", menu)
    # The menu's first item, by the keyboard.
    e2e.key("Down", "Return")
    png = os.path.join(out, "saved", "grafico.png")
    # A folder of its own, empty: a file left by an earlier run would be asked about.
    shutil.rmtree(os.path.dirname(png), ignore_errors=True)
    os.makedirs(os.path.dirname(png))
    e2e.save_through_dialog(program, png, os.path.join(out, "save-dialog.png"))
    wait_file(png, "the saved PNG")
    e2e.check(e2e.run("identify", "-format", "%w %h", png).split() == [str(width), str(height)],
              "the PNG is not the size of the drawing area")
    # The file is the drawing on the screen on white, pixel for pixel, where no control
    # covers it.
    saved = drawing_region(png, width, height, os.path.join(out, "saved-region.png"))
    white = on_white(before, os.path.join(out, "before-on-white.png"))
    e2e.check(same_pixels(saved, white),
              f"the PNG is not the screen's drawing ({differing_pixels(saved, white)} pixels)")

    # Back on the plot, and no activation ran: it would have drawn the plot again over
    # itself in the next colour.
    e2e.wait_until(lambda: e2e.active_window_name() == "Form4", what="Form4 active again")
    time.sleep(0.5)
    after = drawing_region(shot("after-save.png"), width, height, os.path.join(out, "after.png"))
    # The drawing has the focus since the click that opened its menu: it shows its frame.
    e2e.check(unchanged_under_focus_frame(after, before),
              "the drawing changed after the file dialog closed")

    # Ctrl+S: an SVG, by its extension.
    e2e.key("ctrl+s")
    svg = os.path.join(out, "saved", "grafico.svg")
    e2e.save_through_dialog(program, svg)
    wait_file(svg, "the saved SVG")
    with open(svg, "rb") as f:
        e2e.check(f.read(5) == b"<?xml", "the file saved as .svg is no SVG")
    e2e.wait_until(lambda: e2e.active_window_name() == "Form4", what="Form4 active again")
    time.sleep(0.5)
    after = drawing_region(shot("after-svg.png"), width, height, os.path.join(out, "after2.png"))
    e2e.check(unchanged_under_focus_frame(after, before),
              "the drawing changed after the second dialog closed")

    # Ctrl+C with a button focused (the plot opens with ESCI focused): the image.
    e2e.key("ctrl+c")
    image = e2e.wait_until(lambda: clipboard("image/png"), timeout=20,
                           what="an image on the clipboard")
    copied = os.path.join(out, "copied.png")
    with open(copied, "wb") as f:
        f.write(image)
    # At twice the screen's pixels, each pixel four.
    doubled = os.path.join(out, "saved-doubled.png")
    e2e.run("convert", png, "-filter", "point", "-resize", "200%", doubled)
    e2e.check(same_pixels(copied, doubled), "the copied image is not the saved one, doubled")
    targets = clipboard("TARGETS") or b""
    e2e.check(b"image/svg+xml" in targets, f"no SVG on the clipboard: {targets!r}")

    # Ctrl+C in OX: the field's own copy of its selected text.
    form4.click_twips(6120, 1320, 495, 285)
    e2e.key("ctrl+a", "ctrl+c")
    e2e.wait_until(lambda: clipboard("UTF8_STRING") == b"30", timeout=20,
                   what="the field's text on the clipboard")
    e2e.check(b"image/png" not in (clipboard("TARGETS") or b""),
              "the image was copied from a text field")

    program.esci("Form4")


e2e.main(test)
