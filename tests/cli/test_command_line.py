"""The command line as a user meets it in a terminal: --help and --version answer on
standard output with exit code 0 and need no display; an unknown option or an argument
gives the reason and the usage on standard error and exit code 2, with a display or
without one (one argument, the lesson to open, is the program's; a second one is not); the toolkit's own options, and their values, are taken as they are.

    test_command_line.py VELMORA VERSION
"""
import os
import subprocess
import sys
import unittest

PROGRAM = VERSION = None


def run(*arguments, display=False):
    environment = {key: value for key, value in os.environ.items()
                   if key not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    if display:
        # The second refusal comes once the application object has taken the toolkit's
        # options: it needs a platform, not a screen.
        environment["QT_QPA_PLATFORM"] = "offscreen"
    return subprocess.run([PROGRAM, *arguments], capture_output=True, text=True,
                          env=environment, timeout=30)


class CommandLine(unittest.TestCase):
    def test_help_answers_without_a_display(self):
        for option in ("--help", "-h"):
            with self.subTest(option=option):
                result = run(option)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stderr, "")
                self.assertIn("Utilizzo:", result.stdout)
                self.assertIn("alla maniera di Bezier", result.stdout)
                self.assertIn("[opzioni] [file]", result.stdout)
                for listed in ("-h, --help", "-v, --version", "file "):
                    self.assertIn(listed, result.stdout)

    def test_version_answers_without_a_display(self):
        # A toolkit option is no run of the program's one-letter options: -reverse holds a
        # "v" and -stylesheet an "h".
        for arguments in (["--version"], ["-v"], ["-platform", "offscreen", "--version"],
                          ["--version", "--bogus"], ["-reverse", "--version"],
                          ["-stylesheet", "figura.qss", "--version"], ["--version", "-style"]):
            with self.subTest(arguments=arguments):
                result = run(*arguments)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stdout, f"velmora {VERSION}\n")
                self.assertEqual(result.stderr, "")

    def test_unknown_option_or_argument_gives_the_usage(self):
        for arguments, why in ((["--bogus"], "Opzione sconosciuta 'bogus'"),
                               (["-x"], "Opzione sconosciuta 'x'"),
                               (["--help-all"], "Opzione sconosciuta 'help-all'"),
                               (["lezione.velmora", "figura.png"],
                                "Argomento inatteso: figura.png")):
            for display in (True, False):
                with self.subTest(arguments=arguments, display=display):
                    self.assertRefused(run(*arguments, display=display), why)

    def test_toolkit_options_and_their_values_are_let_through(self):
        # Without a display the refusal comes before the application object: the toolkit's
        # options must not be the unknown ones, nor a value the unexpected argument.
        cases = (
            (["-reverse", "--nonsense"], "Opzione sconosciuta 'nonsense'"),
            (["--reverse", "-widgetcount", "--nonsense"], "Opzione sconosciuta 'nonsense'"),
            (["-platform", "offscreen", "--nonsense"], "Opzione sconosciuta 'nonsense'"),
            (["-style", "Fusion", "-stylesheet", "figura.qss", "--nonsense"],
             "Opzione sconosciuta 'nonsense'"),
            (["--style=Fusion", "-stylesheet=figura.qss", "--nonsense"],
             "Opzione sconosciuta 'nonsense'"),
            (["-qwindowgeometry", "400x300+10+10", "-qwindowtitle", "Titolo", "lezione.velmora",
              "figura.png"], "Argomento inatteso: figura.png"),
            (["-plugin", "evdevmouse", "-session", "1234_5678", "lezione.velmora", "figura.png"],
             "Argomento inatteso: figura.png"),
            (["-qmljsdebugger", "port:1234", "-qmljsdebugger=port:1235", "--nonsense"],
             "Opzione sconosciuta 'nonsense'"),
            (["-display", ":99", "-geometry", "400x300", "--nonsense"],
             "Opzione sconosciuta 'nonsense'"),
            (["-fontengine=freetype", "-platformtheme", "gtk3", "lezione.velmora", "figura.png"],
             "Argomento inatteso: figura.png"),
            # One file is the lesson to open, not an unexpected argument.
            (["lezione.velmora", "--nonsense"], "Opzione sconosciuta 'nonsense'"),
            (["-styles", "Fusion"], "Opzioni sconosciute"),
            (["-reverse", "-style"], "Valore mancante dopo '-style'"),
        )
        for arguments, why in cases:
            with self.subTest(arguments=arguments):
                self.assertRefused(run(*arguments), why)

    def test_a_platform_option_the_platform_does_not_take_is_refused_later(self):
        # -geometry is X11's: the offscreen platform leaves it, and its value, on the line.
        self.assertRefused(run("-geometry", "400x300", display=True), "Opzioni sconosciute")

    def assertRefused(self, result, why):
        # A refusal, not the toolkit's abort for want of a display.
        self.assertEqual(result.returncode, 2, result.stderr)
        self.assertEqual(result.stdout, "")
        self.assertIn(f"velmora: {why}", result.stderr)
        self.assertIn("Utilizzo:", result.stderr)
        self.assertNotIn("could not connect to display", result.stderr)


if __name__ == "__main__":
    PROGRAM, VERSION = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
