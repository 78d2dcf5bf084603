"""The construction of the blend curve in the real program, read from the screen.

A click on the defaults' third dot shows how it is made: its ellipse point, its parabola
point, the segment between them, the dot ringed, and a caption in a white box with a black
border in a bottom corner; a click on a bare place hides it all. The space bar on the focused
drawing plays the run again over the figure before it, with fewer dots a moment later, and
Escape ends the play with the figure as it was, pixel for pixel; played again, - and + change
its speed, as the program says, and it ends by itself with the figure as it was.
"Esporta animazione..." in the drawing's menu (opened by the right button, then by
Shift+F10) writes, through the toolkit's save dialog opened in the folder the program's
settings name, a GIF that ImageMagick reads with a frame for the figure before the run, one
a dot and one for the figure after it, at the drawing's size; its last frame is the window's
drawing with white for the window's grey, pixel for pixel. The type at half the size writes
as many frames at half the size.

On the way, the construction of step 91 is photographed, and the animation at half the size
kept, for the README (scripts/screenshots)."""

import os
import re
import shutil
import sys

sys.path.insert(0, os.path.dirname(__file__))
import velmora_e2e as e2e

GREEN = "rgb(0,128,0)"  # the first blend curve
WHITE = "rgb(255,255,255)"
# The plot's controls lie within this many pixels from the top of its client area (ESCI and
# "Traccia linee di LIVELLO" reach 2415 twips, 161 pixels); below them the screen shows the
# drawing alone.
CONTROLS_HEIGHT = 170
# The focus frame along the drawing's edges, in pixels.
FOCUS_FRAME = 3
# The caption's box stands this many pixels from the drawing's bottom and side.
CAPTION_MARGIN = 8
# The defaults' run: 171 dots; the animation adds the figure before the run and after it.
DOTS = 171
FRAMES = DOTS + 2
# The third blend point of the defaults, in user units from the plot centre, and what the
# program says of it; what it says of step 91, where the README's picture stands, the top
# of the curve, which its neighbours are not.
THIRD_DOT = (15.486845, 1.241726)
THIRD_DOT_WORDS = "x 15,5, y 1,2, sale verso destra"
STEP_91_WORDS = "x 18,7, y 18,3, sale verso destra"
OFFERED = "grafico-BETA0-170.gif"
# How the program says the speed of a play.
SPEED_WORDS = re.compile(r"^[0-9]+ pass[oi] al secondo$")
# The animation's types, in the order its save dialog lists them.
TYPES = ["Animazione GIF (*.gif)", "Animazione GIF a metà dimensione (*.gif)",
         "Animazione GIF con sfondo trasparente (*.gif)"]


def drawing_inside(path, width, height, out):
    """The drawing below the controls, without the focus frame along its other edges."""
    e2e.run("convert", path, "-crop",
            f"{width - 2 * FOCUS_FRAME}x{height - CONTROLS_HEIGHT - FOCUS_FRAME}"
            f"+{FOCUS_FRAME}+{CONTROLS_HEIGHT}", "+repage", out)
    return out


def white_count(path, region):
    """Pixels of pure white in a region WxH+X+Y of the picture. Not e2e.colour_count, which
    paints every other colour white to count one, and so finds every pixel white."""
    return int(e2e.run("convert", path, "-alpha", "off", "-crop", region, "+repage", "-fill",
                       "black", "+opaque", WHITE, "-format", "%[fx:round(w*h*mean)]", "info:"))


def white_pixels(path, centre, reach=14):
    """Pixels of pure white around a place of the picture: the ring's inside. Nothing the
    defaults draw is pure white, and the window's background is a light grey."""
    x, y = centre
    return white_count(path, f"{2 * reach}x{2 * reach}+{x - reach}+{y - reach}")


def caption_box(path, width, height):
    """The caption's box in a bottom corner of the picture of the drawing: (left, top,
    width, height) of a white box with a black border whose bottom corner stands at the
    margin from the drawing's corner, or None. The box is found from that corner: along its
    bottom edge and up its side in black, white just inside both."""
    strip = 120
    shot = path + ".bottom.png"
    e2e.run("convert", path, "-crop", f"{width}x{strip}+0+{height - strip}", "+repage", shot)
    _, _, rows = e2e.pixels(shot)
    black, white = (0, 0, 0), (255, 255, 255)
    bottom = strip - 1 - CAPTION_MARGIN
    for corner, inward in ((CAPTION_MARGIN, 1), (width - 1 - CAPTION_MARGIN, -1)):
        if rows[bottom][corner] != black or rows[bottom - 1][corner + inward] != white:
            continue
        across = 0
        while 0 <= corner + inward * (across + 1) < width and \
                rows[bottom][corner + inward * (across + 1)] == black:
            across += 1
        up = 0
        while bottom - up - 1 >= 0 and rows[bottom - up - 1][corner] == black:
            up += 1
        if across < 40 or up < 10 or rows[bottom - up + 1][corner + inward] != white:
            continue
        left = corner if inward > 0 else corner - across
        return left, height - strip + bottom - up, across + 1, up + 1
    return None


# Debian's ImageMagick keeps at most 1 GiB of pictures on disk, fewer than the frames of an
# animation of the whole screen take once read: the test's own calls may keep more.
MAGICK_POLICY = """<policymap>
  <policy domain="resource" name="disk" value="8GiB"/>
</policymap>
"""


def allow_long_animations(out):
    folder = os.path.join(out, "imagemagick")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "policy.xml"), "w") as policy:
        policy.write(MAGICK_POLICY)
    os.environ["MAGICK_CONFIGURE_PATH"] = folder


def gif_frames(path):
    """The frames of a GIF as ImageMagick reads them, each as (canvas width, canvas height,
    what becomes of it when the next is shown)."""
    lines = e2e.run("identify", "-format", "%W %H %D\n", path, timeout=120).splitlines()
    return [(int(w), int(h), dispose) for w, h, dispose in map(str.split, lines)]


def first_frame(path, out):
    e2e.run("convert", f"{path}[0]", "-alpha", "off", out)
    return out


def last_frame(path, out):
    """The last frame of the GIF whole. Each frame after the first holds only the rectangle
    that changed and is left in place under the next (gif_frames says so): laid over each
    other in order, the frames make the last one as a viewer shows it."""
    e2e.run("convert", path, "-layers", "flatten", "-alpha", "off", out, timeout=120)
    return out


def on_white(path, out):
    """The picture of the drawing with the window's grey background, its commonest colour,
    painted white, as the files show it."""
    grey = e2e.colours(path, 1)[0][1]
    e2e.run("convert", path, "-fill", "white", "-opaque", grey, out)
    return out


def export_through_dialog(program, name, kind=None, faults=None):
    """The animation's save dialog is up, in the folder of the settings, with the name it
    offers focused: the kind of animation is chosen in the list of types, the name replaced
    and Return saves. A type listed by another name goes into faults, and the export goes
    on."""
    kind = kind or TYPES[0]
    pid = program.process.pid
    e2e.wait_window("^Esporta animazione$", pid, timeout=20)
    e2e.wait_until(lambda: e2e.active_window_name() == "Esporta animazione",
                   what="the animation's dialog active")
    e2e.wait_until(lambda: (e2e.focused() or ())[::2] == ("text", OFFERED), timeout=20,
                   what=f"the name {OFFERED} focused (the focus is on {e2e.focused()})")
    if kind != TYPES[0]:
        # The list of types after the name, named by the type it shows.
        e2e.key("Tab")
        e2e.wait_focus(("combo box", TYPES[0]))
        e2e.key(*["Down"] * TYPES.index(kind))
        shown = e2e.wait_until(lambda: (lambda now: now[1] if now and now[1] != TYPES[0]
                                        else None)(e2e.focused()), what=f"the type {kind}")
        if shown != kind:
            faults.append(f"the save dialog lists {kind!r} as {shown!r}")
        e2e.key("shift+Tab")
        e2e.wait_until(lambda: (e2e.focused() or ("",))[0] == "text",
                       what="the focus back on the name")
    e2e.key("ctrl+a")
    e2e.type_text(name)
    closed = lambda: not e2e.find_windows("^Esporta animazione$", pid)
    # Return again only while the dialog is still there: the name field's completer may
    # take the first (see save_through_dialog).
    for _ in range(3):
        e2e.key("Return")
        try:
            return e2e.wait_until(closed, timeout=7, what="the animation's dialog closed")
        except e2e.Failure:
            if closed():
                return True
    raise e2e.Failure("the animation's dialog stayed open after Return")


def wait_file(path, what):
    # Written to a temporary file and renamed: once the name is there, the file is whole.
    e2e.wait_until(lambda: os.path.exists(path) and os.path.getsize(path) > 0, timeout=60,
                   what=what)
    return path


class Plot:
    """The plot window of a run with the defaults, photographed: where its dots lie on the
    screen, and what went wrong that lets the road go on, told at its end."""

    def __init__(self, program, out, form4, incr):
        self.program, self.out, self.form4, self.incr = program, out, form4, incr
        self.x, self.y, self.width, self.height = form4.geometry()
        self.faults = []

    def shot(self, name):
        return self.program.shot(self.form4, name)

    def path(self, name):
        return os.path.join(self.out, name)

    def place(self, at):
        """The pixel of a point in user units from the plot centre, y upwards."""
        return (round((75 + at[0]) * self.width / 150),
                round((75 * self.incr - at[1]) * self.height / (150 * self.incr)))

    def inside(self, name):
        """A picture of the drawing, without the controls and the focus frame."""
        return drawing_inside(self.shot(name), self.width, self.height,
                              self.path(name.replace(".png", "-inside.png")))

    def caption(self, name):
        return caption_box(self.shot(name), self.width, self.height)


def check_construction_on_click(plot, first):
    """A click on the third dot shows its construction, ringed, with the caption; a click on
    a bare place away from the curve hides it all. Returns that place."""
    ring = plot.place(THIRD_DOT)
    e2e.check(white_pixels(first, ring) == 0 and
              caption_box(first, plot.width, plot.height) is None,
              "a construction is shown before any click")
    plot.form4.click_pixels(*ring)
    wait_said(THIRD_DOT_WORDS)
    e2e.wait_until(lambda: white_pixels(plot.shot("third-dot.png"), ring) >= 20, 10,
                   "the ring round the clicked third dot")
    box = e2e.wait_until(lambda: plot.caption("third-dot.png"), 10,
                         "the construction's caption box in a bottom corner")
    print(f"the caption's box (left, top, width, height): {box}")
    bare = (plot.width * 2 // 3, plot.height * 5 // 8)
    plot.form4.click_pixels(*bare)
    e2e.wait_until(lambda: white_pixels(plot.shot("hidden.png"), ring) == 0
                   and plot.caption("hidden.png") is None, 10,
                   "the construction hidden after a click away from the curve")
    # The click gave the drawing the focus.
    e2e.wait_focus(("image", "Grafico"))
    return bare


def wait_playing(plot, green, name):
    """Waits for the play to show fewer dots than the figure's green ones, with the caption of
    the dot it is making; returns the picture."""
    def playing():
        path = plot.shot(name)
        fewer = e2e.colour_count(path, GREEN) < green // 2
        return path if fewer and caption_box(path, plot.width, plot.height) else None
    return e2e.wait_until(playing, 10, "the play with fewer dots and its caption")


def check_play(plot, green):
    """The space bar plays the run on the focused drawing: a moment later fewer dots are shown;
    Escape ends the play with the figure as it was. Returns the picture of the drawing as it
    was."""
    before = plot.inside("before-play.png")
    e2e.key("space")
    playing = wait_playing(plot, green, "playing.png")
    e2e.check(e2e.differing_pixels(drawing_inside(playing, plot.width, plot.height,
                                              plot.path("playing-inside.png")), before) != "0",
              "the play shows the figure as it was")
    e2e.key("Escape")
    e2e.wait_until(lambda: e2e.differing_pixels(plot.inside("after-play.png"), before) == "0", 10,
                   "the figure as before the play, after Escape")
    return before


def said():
    """What the program's accessibility tree holds: its last announcement among it."""
    return [text for _, text in e2e.accessible_texts() if text]


def wait_said(words, timeout=20):
    try:
        e2e.wait_until(lambda: words in said(), timeout, f"the program to say {words!r}")
    except e2e.Failure as failure:
        raise e2e.Failure(f"{failure}; it says {[t for t in said() if ', y ' in t]}")


def speed_said(other=None):
    """The play's speed as the program said it last ("50 passi al secondo"), if it said one
    other than other."""
    for text in said():
        if SPEED_WORDS.match(text) and text != other:
            return text
    return None


def check_play_to_its_end(plot, green, before):
    """Played again, - and + change its speed as it plays, as the program says, and the play
    ends by itself with the figure as it was. Last on the road: the speed it leaves would be
    the animation's."""
    e2e.key("space")
    wait_playing(plot, green, "playing-faster.png")
    # As a user types them: + takes Shift on this keyboard.
    e2e.key("minus")
    slower = e2e.wait_until(speed_said, 10, "the play's speed said after -")
    e2e.key(*["plus"] * 8)
    try:
        faster = e2e.wait_until(lambda: speed_said(slower), 10, "the play's speed said after +")
        print(f"the play's speed: {slower}, then {faster}")
    except e2e.Failure as failure:
        plot.faults.append(f"{failure}: + did not reach the play (Shift, which + takes on "
                           f"this keyboard, ends it?)")
    # At the fastest the run's ladder allows, which plays any run within a minute.
    e2e.wait_until(lambda: e2e.differing_pixels(plot.inside("play-ended.png"), before) == "0", 90,
                   "the figure as before the play, at the play's end")


def photograph_step_91(plot, before):
    """The walk from the last dot back to step 91, whose construction the README shows; Escape
    hides it."""
    e2e.key("End")
    e2e.key(*["Left"] * 80, delay=20)
    wait_said(STEP_91_WORDS)
    # Said as the walk stands there, and painted then: two pictures in a row are the same.
    shots = [plot.shot("step-91-a.png")]

    def settled():
        shots.append(plot.shot(("step-91-a.png", "step-91-b.png")[len(shots) % 2]))
        same = e2e.differing_pixels(shots[-2], shots[-1]) == "0"
        return shots[-1] if same and caption_box(shots[-1], plot.width, plot.height) else None
    shutil.copy(e2e.wait_until(settled, 10, "the construction of step 91 shown"),
                plot.path("construction-91.png"))
    e2e.key("Escape")
    e2e.wait_until(lambda: e2e.differing_pixels(plot.inside("after-walk.png"), before) == "0", 10,
                   "the figure as before, after Escape on the walk")


def save_folder(plot):
    """An empty folder, which the program's settings name as the folder of the last save."""
    folder = plot.path("animations")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    settings = plot.path(os.path.join("config", "velmora", "velmora.conf"))
    os.makedirs(os.path.dirname(settings), exist_ok=True)
    with open(settings, "w") as conf:
        conf.write(f"[save]\nfolder={folder}\n")
    return folder


def open_menu_by_mouse(plot, bare):
    """The drawing's menu, opened by the right button at a bare place."""
    px, py = plot.x + bare[0], plot.y + bare[1]
    e2e.click_at(px, py)
    e2e.run("xdotool", "click", "3")
    screen = plot.path("menu-screen.png")

    def menu_up():
        e2e.screenshot_root(screen)
        return white_count(screen, f"150x40+{px + 4}+{py + 4}") > 3000
    e2e.wait_until(menu_up, timeout=20, what="the drawing's menu")


def check_animation(plot, folder, bare):
    """The animation at the drawing's size, from the menu the right button opens (its seventh
    command): the figure before the run, a frame a dot, and the window's drawing on white."""
    open_menu_by_mouse(plot, bare)
    e2e.key(*["Down"] * 7, "Return")
    export_through_dialog(plot.program, "costruzione.gif")
    gif = wait_file(os.path.join(folder, "costruzione.gif"), "the animation")
    e2e.wait_until(lambda: e2e.active_window_name() == "Form4", what="Form4 active again")
    frames = gif_frames(gif)
    e2e.check(len(frames) == FRAMES, f"the animation has {len(frames)} frames, not {FRAMES}")
    e2e.check({frame[:2] for frame in frames} == {(plot.width, plot.height)},
              f"the animation's frames are {set(frames)}, not the drawing's "
              f"{plot.width}x{plot.height}")
    e2e.check({frame[2] for frame in frames} <= {"None", "Undefined"},
              f"frames not left in place: {set(frames)}")
    first = first_frame(gif, plot.path("gif-first.png"))
    last = last_frame(gif, plot.path("gif-last.png"))
    e2e.check(e2e.colour_count(first, GREEN) == 0, "the first frame shows blend dots")
    e2e.check(e2e.differing_pixels(first, last) != "0", "the first frame is the last")
    window = on_white(plot.shot("after-export.png"), plot.path("after-export-on-white.png"))
    shown = drawing_inside(window, plot.width, plot.height, plot.path("window-inside.png"))
    written = drawing_inside(last, plot.width, plot.height, plot.path("gif-last-inside.png"))
    e2e.check(e2e.differing_pixels(written, shown) == "0",
              f"the last frame is not the window's drawing "
              f"({e2e.differing_pixels(written, shown)} pixels differ)")


def check_half_animation(plot, folder):
    """The animation at half the size, from the menu Shift+F10 opens on its first command:
    the same frames, each half as large; kept for the README."""
    e2e.key("shift+F10")
    e2e.key(*["Down"] * 6, "Return")
    # A name of plain letters: xdotool types a letter that has no key on the keyboard by
    # lending it one for a moment, which a busy machine may miss.
    export_through_dialog(plot.program, "costruzione-mezza.gif", TYPES[1], plot.faults)
    half = wait_file(os.path.join(folder, "costruzione-mezza.gif"), "the half animation")
    e2e.wait_until(lambda: e2e.active_window_name() == "Form4", what="Form4 active again")
    frames = gif_frames(half)
    e2e.check(len(frames) == FRAMES, f"the half animation has {len(frames)} frames, not {FRAMES}")
    # Half the drawing's pixels, a half one counted whole.
    size = ((plot.width + 1) // 2, (plot.height + 1) // 2)
    if {frame[:2] for frame in frames} == {size}:
        shutil.copy(half, plot.path("construction.gif"))
    else:
        plot.faults.append(f"the half animation's frames are {set(frames)}, not {size}")


def test(program, out):
    allow_long_animations(out)
    form4, incr = e2e.to_the_plot(program)
    plot = Plot(program, out, form4, incr)
    folder = save_folder(plot)
    first = e2e.wait_for_colour(program, form4, "plot.png", GREEN, DOTS * 4, "the blend curve")
    bare = check_construction_on_click(plot, first)
    green = e2e.colour_count(first, GREEN)
    before = check_play(plot, green)
    photograph_step_91(plot, before)
    check_animation(plot, folder, bare)
    check_half_animation(plot, folder)
    check_play_to_its_end(plot, green, before)
    program.esci("Form4")
    e2e.check(not plot.faults, "; ".join(plot.faults))


e2e.main(test)
