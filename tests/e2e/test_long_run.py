"""A very large BETA0 in the real program: after half a second the progress dialog comes
up over the plot, the blend curve grows on the screen while the run goes on, "Annulla"
ends the run keeping what was drawn, no activation runs when the dialog closes, and the
program takes input again."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
import velmora_e2e as e2e

GREEN = "rgb(0,128,0)"  # the blend dots of the first plot (colour index 2)
TITLE = "^Bezier - Ellisse e Parabola$"


def green_pixels(path):
    return e2e.colour_count(path, GREEN)


def progress_dialog():
    """The progress dialog's texts and the centre of its "Annulla", once it is up."""
    for names, buttons in e2e.dialogs():
        if "Annulla" in buttons:
            return names, buttons["Annulla"]
    return None


def test(program, out):
    program.window("Form1").click_twips(3600, 5640, 2895, 855)  # AVANTI
    form2 = program.window("Form2")
    e2e.wait_until(lambda: e2e.active_window_name() == "Form2", what="Form2 active")
    form2.click_pixels((480 + 5895) // 15 - 6, (1080 + 255 // 2) // 15)  # right arrow: 0,55
    e2e.wait_until(lambda: ("text", "0,55") in e2e.accessible_texts(), what="Incr 0,55")
    form2.click_twips(3120, 2880, 1575, 615)  # OK - continua

    form3 = program.window("Form3")
    e2e.wait_until(lambda: e2e.active_window_name() == "Form3", what="Form3 active")
    form3.click_twips(720 + 3720, 960 + 720, 615, 375)  # Text6, BETA0
    e2e.key("ctrl+a")
    e2e.type_text("1e9")
    form3.click_twips(4080, 6000, 1935, 735)  # AVANTI

    dialog = e2e.wait_window(TITLE, program.process.pid, timeout=15)
    form4 = program.window("Form4")
    texts, annulla = e2e.wait_until(progress_dialog, what="the progress dialog's Annulla")
    e2e.check("Tracciamento della curva in corso..." in texts,
              f"the dialog does not say what is going on: {texts}")
    early = green_pixels(program.shot(form4, "running-early.png"))
    time.sleep(1.5)
    later = green_pixels(program.shot(form4, "running-later.png"))
    e2e.check(early > 0 and later > early,
              f"the curve does not grow on the screen ({early} then {later} green pixels)")

    # While the dialog is up, the plot window takes no click: "RIPRENDI" does nothing.
    form4.click_twips(960, 720, 1695, 615)
    time.sleep(0.5)
    e2e.check(e2e.active_window_name() != "Form3", "a window took input under the dialog")

    e2e.click_at(*annulla)
    e2e.wait_until(lambda: not e2e.find_windows(TITLE, program.process.pid),
                   what="the dialog to close")
    stopped = green_pixels(program.shot(form4, "cancelled.png"))
    e2e.check(stopped >= later, "the dots drawn so far were lost")
    # No activation ran when the dialog closed: it would have started the run again.
    time.sleep(1.5)
    e2e.check(not e2e.find_windows(TITLE, program.process.pid), "the run started again")
    e2e.check(green_pixels(program.shot(form4, "after.png")) == stopped,
              "something was drawn after the run ended")

    form4.click_twips(960, 720, 1695, 615)  # RIPRENDI: the program takes input again
    e2e.wait_until(lambda: e2e.active_window_name() == "Form3", what="Form3 active again")
    program.esci("Form3")


e2e.main(test)
