"""The command line as a user meets it in a terminal: --help and --version answer on
standard output with exit code 0 and need no display; an unknown option or an argument
gives the reason and the usage on standard error and exit code 2; the toolkit's own
options are taken as they are.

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
        # The refusals come once the application object has taken the toolkit's options:
        # it needs a platform, not a screen.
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
                for listed in ("-h, --help", "-v, --version"):
                    self.assertIn(listed, result.stdout)

    def test_version_answers_without_a_display(self):
        for arguments in (["--version"], ["-v"], ["-platform", "offscreen", "--version"],
                          ["--version", "--bogus"]):
            with self.subTest(arguments=arguments):
                result = run(*arguments)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stdout, f"velmora {VERSION}\n")
                self.assertEqual(result.stderr, "")

    def test_unknown_option_or_argument_gives_the_usage(self):
        for arguments, why in ((["--bogus"], "Opzione sconosciuta 'bogus'"),
                               (["-x"], "Opzione sconosciuta 'x'"),
                               (["--help-all"], "Opzione sconosciuta 'help-all'"),
                               (["figura.png"], "Argomento inatteso: figura.png")):
            with self.subTest(arguments=arguments):
                result = run(*arguments, display=True)
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertEqual(result.stdout, "")
                self.assertIn(f"velmora: {why}", result.stderr)
                self.assertIn("Utilizzo:", result.stderr)


if __name__ == "__main__":
    PROGRAM, VERSION = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
