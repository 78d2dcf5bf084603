"""How long a text takes to hear: spoken by espeak-ng in its Italian voice at its default
rate into a WAV file, the length of the sound. The same words always take the same time,
whatever the machine, so a listener's time can be checked on the words themselves."""

import os
import shutil
import subprocess
import tempfile
import wave

_heard = {}


def seconds(text):
    """The seconds of sound espeak-ng makes of the text, each text synthesised once. The
    text goes in on standard input, so that one starting with a dash is not read as an
    option; the sound goes to a file, whose header holds its length (written to standard
    output, the header cannot know it). A text of no words takes no time."""
    if not text.strip():
        return 0.0
    if text not in _heard:
        if not shutil.which("espeak-ng"):
            raise RuntimeError("espeak-ng is not installed (scripts/deps lists it)")
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "speech.wav")
            subprocess.run(["espeak-ng", "-v", "it", "--stdin", "-w", path],
                           input=text, text=True, check=True, capture_output=True)
            with wave.open(path) as sound:
                _heard[text] = sound.getnframes() / sound.getframerate()
    return _heard[text]
