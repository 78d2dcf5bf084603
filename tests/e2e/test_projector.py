"""The projector view and the interface's scale through the real program on a small screen
(1024 x 768): the plot reached by the keyboard, its drawing's menu opened with Shift+F10,
«Vista per la proiezione» turned on (the plot's axes three pixels across) and «150 %» chosen
in «Scala dell'interfaccia», whose message is read from the accessibility tree and closed with
Return; the program ended. Started again on the same settings, the windows are one and a half
times their size, the plot is drawn with the projector's pens at that scale (both axes three
pixels across, where the standard pens give the dotted one two), and the menu has both
entries checked."""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import velmora_e2e as e2e

TITLE = "Bezier - Ellisse e Parabola"
PROJECTOR = "Vista per la proiezione"
SCALE_MENU = "Scala dell'interfaccia"
VIEW_MENU = "Vista"
FIRST_VIEW_COMMAND = "Ingrandisci"
MESSAGE = "La scala dell'interfaccia sarà del 150 % dal prossimo avvio del programma."
BLACK = (0, 0, 0)
GREEN = "rgb(0,128,0)"  # the first blend curve


def menu_item_after(*keys):
    """The menu item a screen reader hears focused after the keys, with whether it is
    checked: (name, checked), or None. An open menu is no child of the program in the
    accessibility tree: its item is known by the focus event."""
    import pyatspi

    heard = []

    def take(event):
        if event.detail1 == 1 and event.source is not None \
                and event.source.getRoleName() in ("menu item", "check menu item",
                                                   "radio menu item", "menu"):
            heard.append((event.source.name,
                          event.source.getState().contains(pyatspi.STATE_CHECKED)))
            return True
        return False
    e2e.events_after(list(keys), "object:state-changed:focused", take, timeout=5)
    return heard[0] if heard else None


def up_to(item):
    """Up from where the menu's focus is to the item, as the focus says; its checked state."""
    passed = []
    for _ in range(30):
        heard = menu_item_after("Up")
        if heard is None:
            break
        passed.append(heard)
        if heard[0] == item:
            return heard[1]
    raise e2e.Failure(f"no {item!r} in the drawing's menu; the up arrow went through {passed}")


def down_to(item):
    passed = []
    for _ in range(6):
        heard = menu_item_after("Down")
        if heard is None:
            break
        passed.append(heard)
        if heard[0] == item:
            return heard[1]
    raise e2e.Failure(f"no {item!r} in the submenu; the down arrow went through {passed}")


def open_drawing_menu():
    """The drawing focused (from ESCI, Shift+Tab), its menu with Shift+F10, and in it the
    submenu «Vista», whose first command the focus is on."""
    drawing = lambda: (e2e.focused() or ())[:2] == ("image", "Grafico")
    if not drawing():
        e2e.key("shift+Tab")
        e2e.wait_until(drawing, what=f"the drawing focused (focused: {e2e.focused()})")
    e2e.key("shift+F10")
    up_to(VIEW_MENU)
    first = menu_item_after("Right")
    e2e.check(first is not None and first[0] == FIRST_VIEW_COMMAND,
              f"the submenu {VIEW_MENU!r} opened on {first}")


def reach_plot(program, out, prefix):
    """From the title page to the plot by the keyboard: AVANTI, the calibration bar to the
    screen's ratio, «OK - continua», AVANTI. The plot's window, once its first run is drawn."""
    form1 = program.window("Form1")
    e2e.wait_until(lambda: e2e.active_window_name() == "Form1", what="Form1 active")
    program.shot(form1, f"{prefix}-form1.png")
    e2e.key("space")
    form2 = program.window("Form2")
    e2e.wait_until(form2.is_maximised, what="Form2 maximised")
    e2e.wait_until(lambda: e2e.active_window_name() == "Form2", what="Form2 active")
    _, _, width, height = form2.geometry()
    position = max(2, round((height / width - 0.51) / 0.02))
    e2e.key(*["Right"] * (position - 1))
    ratio = f"{position * 0.02 + 0.51:.2f}".replace(".", ",")
    e2e.wait_until(lambda: e2e.field_text("Valore del rapporto altezza/larghezza") == ratio,
                   what=f"ratio {ratio}")
    program.shot(form2, f"{prefix}-form2.png")
    e2e.key("Tab", "Tab", "space")  # the field, then «OK - continua»
    form3 = program.window("Form3")
    e2e.wait_until(form3.is_maximised, what="Form3 maximised")
    e2e.wait_until(lambda: e2e.active_window_name() == "Form3", what="Form3 active")
    program.shot(form3, f"{prefix}-form3.png")
    e2e.key("space")  # AVANTI
    form4 = program.window("Form4")
    e2e.wait_until(form4.is_maximised, what="Form4 maximised")
    e2e.wait_until(lambda: e2e.active_window_name() == "Form4", what="Form4 active")
    e2e.wait_until(lambda: (e2e.focused() or ())[:2] == ("push button", "ESCI"),
                   what="ESCI focused")
    return form4


def said():
    """Every text of the program's accessibility tree, its last announcement among them."""
    return [text for _, text in e2e.accessible_texts() if text]


def black_runs_near_bottom(path, rows=40):
    """The widths of the black runs across the rows just above the plot's bottom edge: there
    only the solid vertical axis and the dotted one through O' cross them."""
    width, height, pixels = e2e.pixels(path)
    widths = []
    for y in range(height - rows - 4, height - 4):
        length = 0
        for x in range(width + 1):
            if x < width and pixels[y][x] == BLACK:
                length += 1
            elif length:
                widths.append(length)
                length = 0
    return widths


def plot_shot(program, form4, name):
    # The curves and the whole blend curve drawn, before the picture is measured: on this
    # small screen the 171 dots overlap, and at 100 % cover some 660 pixels.
    return e2e.wait_for_colour(program, form4, name, GREEN, 500, f"the plot in {name}")


def first_run(program, out):
    """At the scale of the screen: the projector view on, 150 % chosen, the program ended.
    The size of the title page, to compare with the next start's (the toolkit tells a screen
    reader the controls' places in unscaled pixels, so the window's own size is measured)."""
    title_page = program.window("Form1").geometry()[2:]
    form4 = reach_plot(program, out, "first")
    before = black_runs_near_bottom(plot_shot(program, form4, "first-plot.png"))
    e2e.check(set(before) == {1, 2}, f"the standard axes read {sorted(set(before))} across")

    open_drawing_menu()
    e2e.check(down_to(PROJECTOR) is False, f"{PROJECTOR!r} checked before it was chosen")
    e2e.key("Return")
    e2e.wait_until(lambda: "vista per la proiezione" in said(),
                   what=f"«vista per la proiezione» told (the program says {said()})")
    shot = plot_shot(program, form4, "first-projector.png")
    after = black_runs_near_bottom(shot)
    e2e.check(set(after) == {3}, f"in the projector view the axes read {sorted(set(after))}")

    open_drawing_menu()
    down_to(SCALE_MENU)
    e2e.check(menu_item_after("Right") == ("100 %", True), "the submenu opened not on 100 %")
    e2e.check(down_to("150 %") is False, "150 % checked before it was chosen")
    e2e.key("Return")
    box = e2e.message_box(program.process.pid)
    alerts = e2e.wait_until(lambda: [a for a in e2e.accessibles() if a.getRoleName() == "alert"],
                            what="the message in the accessibility tree")
    labels = [child.name for child in alerts[0]
              if child is not None and child.getRoleName() == "label" and child.name]
    e2e.check((alerts[0].name, labels) == (TITLE, [MESSAGE]),
              f"the message is heard as {(alerts[0].name, labels)}")
    box.screenshot(os.path.join(out, "first-message.png"))
    e2e.key("Return")
    e2e.wait_until(lambda: not e2e.find_windows(f"^{TITLE}$", program.process.pid),
                   what="the message closed")
    program.esci("Form4")
    return title_page


def second_run(program, out, title_page):
    """Started again on the same settings: at 150 %, in the projector view, both checked."""
    scaled = program.window("Form1").geometry()[2:]
    e2e.check(all(abs(now - then * 1.5) <= 1 for now, then in zip(scaled, title_page)),
              f"the title page is {scaled} at 150 %, {title_page} at 100 %")
    form4 = reach_plot(program, out, "second")
    shot = plot_shot(program, form4, "second-plot.png")
    runs = black_runs_near_bottom(shot)
    e2e.check(set(runs) == {3}, f"at 150 % in the projector view the axes read {sorted(set(runs))}")

    open_drawing_menu()
    e2e.check(down_to(PROJECTOR) is True, f"{PROJECTOR!r} not checked at the next start")
    down_to(SCALE_MENU)
    e2e.check(menu_item_after("Right") == ("100 %", False), "100 % still checked")
    e2e.check(down_to("150 %") is True, "150 % not checked at the next start")
    e2e.screenshot_root(os.path.join(out, "second-menu.png"))
    e2e.key("Escape", "Escape", "Escape")
    e2e.wait_until(lambda: (e2e.focused() or ())[:2] == ("image", "Grafico"),
                   what="the drawing focused again")
    e2e.key("Tab")  # round to ESCI, the first control
    e2e.wait_until(lambda: (e2e.focused() or ())[:2] == ("push button", "ESCI"),
                   what="ESCI focused")
    e2e.key("space")
    program.check_exit("after ESCI")


def test(program, out):
    title_page = first_run(program, out)
    # The same settings, as the same computer's next start.
    again = e2e.Program(sys.argv[1], os.path.join(out, "second"),
                        env={"XDG_CONFIG_HOME": os.path.join(out, "config")})
    try:
        second_run(again, out, title_page)
    finally:
        again.stop()
    report = again.sanitizer_report()
    e2e.check(not report or again.toolkit_key_event_leaks_only(),
              f"sanitizer report at the second start: {report}")


e2e.main(test)
