"""The whole road with the keyboard alone, as a screen reader user takes it: Tab and
Shift+Tab go round every window's controls in their order and nothing keeps the focus,
space presses the focused button, the arrow keys move the calibration bar, Return answers a
message box. What is checked is what a screen reader hears: the focused control's role and
name, the fields' texts, each box's caption with its prompt. On the way: "OK - continua"
refused before the calibration, a refused first field (the focus back on it, described as
not valid), the plot, "Traccia linee di LIVELLO" and "ESCI"."""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import velmora_e2e as e2e

TITLE = "Bezier - Ellisse e Parabola"
BUTTON, TEXT, BAR = "push button", "text", "scroll bar"
RATIO_BAR = (BAR, "Rapporto altezza/larghezza")
RATIO_FIELD = (TEXT, "Valore del rapporto altezza/larghezza")
GREEN = "rgb(0,128,0)"  # the first blend curve
DARK_RED = "rgb(128,0,0)"  # the level lines of the first "Traccia linee di LIVELLO"

# Each window's controls in focus order, as (role, name).
FORM1 = [(BUTTON, "AVANTI"), (TEXT, "Presentazione")]
FORM2 = [RATIO_BAR, RATIO_FIELD, (BUTTON, "OK - continua"),
         (BUTTON, "KLICCARE  sulla barra di scorrimento fino a che la figura  risulti una "
                  "CIRCONFERENZA"),
         (BUTTON, "ESCI"), ("image", "Figura di calibrazione")]
FORM3 = [(BUTTON, "AVANTI"), (BUTTON, "ESCI"), (TEXT, " Asse Maggiore"), (TEXT, "Asse Minore"),
         (TEXT, "PARAMETRO = p"), (TEXT, "Valore di BETA0"), (TEXT, "Valore di BETA1"),
         (TEXT, "Valore di BETAn"), (TEXT, "Nota sull'ellisse"), (TEXT, "Nota sulla parabola")]
FORM4 = [(BUTTON, "ESCI"), (BUTTON, "Cancella e riprendi"), (BUTTON, "RIPRENDI"),
         (BUTTON, "Traccia linee di LIVELLO"), (TEXT, "OX"), (TEXT, "OY"), ("image", "Grafico")]


def wait_focus(control):
    def on_it():
        now = e2e.focused()
        return now is not None and now[:2] == control
    e2e.wait_until(on_it, what=f"focus on {control} (it is on {e2e.focused()})")


def tab_to(control, key="Tab"):
    e2e.key(key)
    wait_focus(control)


def go_round(order):
    """Tab from the first control through every other and back to the first, then the
    same way back with Shift+Tab."""
    wait_focus(order[0])
    for control in order[1:] + order[:1]:
        tab_to(control)
    for control in list(reversed(order))[:-1] + order[:1]:
        tab_to(control, "shift+Tab")


def answer_box(pid, prompt):
    """The open box is announced with the program's caption and the prompt, its label, which
    no description repeats; Return on its focused OK closes it."""
    e2e.message_box(pid)
    alerts = e2e.wait_until(lambda: [a for a in e2e.accessibles() if a.getRoleName() == "alert"],
                            what="the box in the accessibility tree")
    # The box's icon is a label without text.
    labels = [child.name for child in alerts[0] if child is not None
              and child.getRoleName() == "label" and child.name]
    heard = (alerts[0].name, alerts[0].description, labels)
    e2e.check(heard == (TITLE, "", [prompt]), f"the box is announced as {heard}")
    wait_focus((BUTTON, "OK"))
    e2e.key("Return")
    e2e.wait_until(lambda: not e2e.find_windows(f"^{TITLE}$", pid), what="the box closed")


def test(program, out):
    pid = program.process.pid
    form1 = program.window("Form1")
    go_round(FORM1)
    program.shot(form1, "form1.png")
    e2e.key("space")

    form2 = program.window("Form2")
    e2e.wait_until(form2.is_maximised, what="Form2 maximised")
    go_round(FORM2)
    e2e.check(e2e.field_text(RATIO_FIELD[1]) == "0,51", "the activation's ratio is not shown")
    # The bar opens at its first position, and says so between the ratio and the shape.
    opened = e2e.named(RATIO_BAR[1], BAR)[0].description
    e2e.check(opened.startswith("0,51, all'inizio della barra: ")
              and opened.endswith(". La forma è quella della figura rossa sui punti di questo "
                                  "schermo"), f"the bar is heard at {opened!r} as it opens")
    # The activation's ratio is refused: the box, and the focus back where it was.
    tab_to(RATIO_FIELD)
    tab_to((BUTTON, "OK - continua"))
    e2e.key("space")
    answer_box(pid, "Impostare la risoluzione SCHERMO")
    wait_focus((BUTTON, "OK - continua"))
    tab_to(RATIO_FIELD, "shift+Tab")
    tab_to(RATIO_BAR, "shift+Tab")

    # The right arrow moves the bar one position at a time to the screen's ratio.
    _, _, width, height = form2.geometry()
    position = max(2, round((height / width - 0.51) / 0.02))
    for _ in range(position - 1):
        e2e.key("Right")
    ratio = f"{position * 0.02 + 0.51:.2f}".replace(".", ",")
    e2e.wait_until(lambda: e2e.field_text(RATIO_FIELD[1]) == ratio, what=f"ratio {ratio}")
    # The bar is heard by the ratio the field shows, not by its position, and at the
    # screen's ratio the figure is heard round.
    bar = e2e.named(RATIO_BAR[1], BAR)[0]
    heard = (f"{ratio}: circonferenza. La forma è quella della figura rossa sui punti di "
             "questo schermo")
    e2e.check(bar.description == heard, f"the bar is heard at {bar.description!r}")
    program.shot(form2, "form2.png")
    tab_to(RATIO_FIELD)
    tab_to((BUTTON, "OK - continua"))
    e2e.key("space")

    form3 = program.window("Form3")
    e2e.wait_until(form3.is_maximised, what="Form3 maximised")
    go_round(FORM3)
    program.shot(form3, "form3.png")
    # A word in the first field: Tab selects the field's text, typing replaces it.
    tab_to(FORM3[1])
    tab_to(FORM3[2])
    e2e.type_text("quindici")
    e2e.wait_until(lambda: e2e.field_text(FORM3[2][1]) == "quindici", what="the word typed")
    tab_to(FORM3[1], "shift+Tab")
    tab_to(FORM3[0], "shift+Tab")
    e2e.key("space")
    answer_box(pid, "Asse Magg.di A non è un numero")
    # The focus is back on the refused field, which says why.
    wait_focus(FORM3[2])
    refused = e2e.named(FORM3[2][1], TEXT)[0]
    e2e.check(refused.description == "valore non valido",
              f"the refused field is described as {refused.description!r}")
    heard = [e2e.field_text(name) for _, name in FORM3[2:8]]
    e2e.check(heard == ["", "10", "10", "170", "75", "250"],
              f"after the refusal the fields read {heard}")
    e2e.type_text("15")
    tab_to(FORM3[1], "shift+Tab")
    tab_to(FORM3[0], "shift+Tab")
    e2e.key("space")

    form4 = program.window("Form4")
    e2e.wait_until(form4.is_maximised, what="Form4 maximised")
    e2e.wait_for_colour(program, form4, "form4.png", GREEN, 171 * 4, "the blend curve")
    go_round(FORM4)
    e2e.check([e2e.field_text("OX"), e2e.field_text("OY")] == ["30", "20"], "O' is not 30, 20")
    for control in FORM4[1:4]:
        tab_to(control)
    e2e.key("space")
    e2e.wait_until(
        lambda: e2e.colour_count(program.shot(form4, "level-lines.png"), DARK_RED) >= 34 * 10,
        what="the level lines")
    wait_focus(FORM4[3])
    for control in FORM4[4:] + FORM4[:1]:
        tab_to(control)
    e2e.key("space")
    program.check_exit("after ESCI")


e2e.main(test)
