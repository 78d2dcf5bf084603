"""From the title page through the calibration to the entry window; a text that is no
number in the first field: AVANTI shows the field's message in the application's box, and
once the box is answered the field is empty and red while the next field stays white.
ESCI then ends the program with exit code 0."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
import velmora_e2e as e2e

TITLE = "Bezier - Ellisse e Parabola"
MESSAGE = "Asse Magg.di A non è un numero"

# Places in twips from the entry window's corner (fields: their frame's corner added).
TEXT1 = (720 + 1560, 960 + 360, 495, 375)
TEXT2 = (720 + 1560, 960 + 960, 495, 375)
AVANTI = (4080, 6000, 1935, 735)

# Each note as a screen reader reads it as it reaches the panel: whole, its line breaks
# blanks, "<" in words (the screen shows the symbol).
NOTES = ["Se  BETA0 minore di 20 la curva risultante sarà data con punti molto distanti.  "
         "Gli ASSI non devono superare il  valore 45.",
         "Se  BETA1 minore di 10 la curva risultante risulterà incompleta perché punti della "
         "Parabola sono fuori campo.  Per p negativo parabola aperta a sinistra."]


def field_colour(path, rect):
    """The colour most of the field's inner pixels have (its frame and caret left out)."""
    left, top, width, height = (v // e2e.TWIPS_PER_PIXEL for v in rect)
    w, h, rows = e2e.pixels(path)
    counts = {}
    for y in range(top + 4, top + height - 4):
        for x in range(left + 4, left + width - 4):
            counts[rows[y][x]] = counts.get(rows[y][x], 0) + 1
    return max(counts, key=counts.get)


def test(program, out):
    form1 = program.window("Form1")
    form1.click_twips(3600, 5640, 2895, 855)  # AVANTI

    form2 = program.window("Form2")
    e2e.wait_until(lambda: e2e.active_window_name() == "Form2", what="Form2 active")
    # The scroll bar's right arrow, at its right end, one step: a ratio OK accepts.
    left, top, width, height = 480, 1080, 5895, 255
    arrow = height // e2e.TWIPS_PER_PIXEL
    form2.click_pixels((left + width) // e2e.TWIPS_PER_PIXEL - arrow // 2,
                       (top + height // 2) // e2e.TWIPS_PER_PIXEL)
    time.sleep(0.3)
    form2.click_twips(3120, 2880, 1575, 615)  # OK - continua

    form3 = program.window("Form3")
    e2e.wait_until(form3.is_maximised, what="Form3 maximised")
    e2e.wait_until(lambda: e2e.active_window_name() == "Form3", what="Form3 active")
    time.sleep(0.3)
    shot = program.shot(form3, "form3.png")
    focus = e2e.focused()
    e2e.check(focus is not None and focus[:2] == ("push button", "AVANTI"),
              f"focus on {focus}, not on AVANTI")
    # What a screen reader hears of the two notes: each whole, as one line.
    heard = [line for _, text in e2e.accessible_texts() for line in text.splitlines()]
    for note in NOTES:
        e2e.check(note in heard, f"note {note!r} not read out whole; heard {heard}")
    e2e.check(field_colour(shot, TEXT1) == (255, 255, 255), "Text1 not white at first")

    form3.click_twips(*TEXT1)
    e2e.key("ctrl+a")
    e2e.type_text("abc")
    form3.click_twips(*AVANTI)

    box = e2e.message_box(program.process.pid)
    time.sleep(0.3)
    program.shot(box, "message.png")
    texts = [text for _, text in e2e.accessible_texts()]
    e2e.check(TITLE in texts, f"no box titled {TITLE!r} in {texts}")
    e2e.check(MESSAGE in texts, f"no message {MESSAGE!r} in {texts}")
    e2e.check(not e2e.find_windows("^Form4$", program.process.pid), "Form4 opened")

    e2e.key("Return")
    e2e.wait_until(lambda: not e2e.find_windows(f"^{TITLE}$", program.process.pid),
                   what="message box closed")
    e2e.wait_until(lambda: e2e.active_window_name() == "Form3", what="Form3 active again")
    time.sleep(0.3)
    shot = program.shot(form3, "form3-refused.png")
    e2e.check(field_colour(shot, TEXT1) == (255, 0, 0), "Text1 not red after the message")
    e2e.check(field_colour(shot, TEXT2) == (255, 255, 255), "Text2 not white")
    texts = [text for role, text in e2e.accessible_texts() if role == "text"]
    e2e.check("abc" not in texts, "Text1 still holds abc")
    e2e.check("10" in texts and "170" in texts, f"other fields lost their texts: {texts}")

    program.esci("Form3")


e2e.main(test)
