"""The title page at its size, "AVANTI" to a maximised calibration window, "ESCI" ends
the program with exit code 0."""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import velmora_e2e as e2e


def test(program, out):
    form1 = program.window("Form1")
    x, y, w, h = form1.geometry()
    e2e.check((w, h) == (778, 571), f"Form1 client area is {w}x{h}, not 778x571")
    e2e.check(not form1.is_maximised(), "Form1 opened maximised")
    program.shot(form1, "form1.png")

    form1.click_twips(3600, 5640, 2895, 855)  # AVANTI
    form2 = program.window("Form2")
    e2e.wait_until(form2.is_maximised, what="Form2 maximised")
    e2e.wait_until(lambda: e2e.active_window_name() == "Form2", what="Form2 active")
    program.shot(form2, "form2.png")

    program.esci("Form2")


e2e.main(test)
