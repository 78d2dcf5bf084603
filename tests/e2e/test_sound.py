"""The plot heard through a real sound server: a PulseAudio server of the test's own (a
null sink, its native socket in a private folder, nothing started by itself), the real
program playing the default blend run at H on the drawing, the null sink's monitor
recorded with parec and measured from its samples alone: one tone per dot, its pitch
following the dot's y over two octaves from the curve's lowest dot to its highest, its
balance following x from the curve's leftmost dot to its rightmost. Then thirty starts that
each play a run and end with ESCI, every one with exit code 0; and with no server, the
program says "audio non disponibile" once and goes on speaking the walk."""

import math
import os
import struct
import subprocess
import sys
import tempfile
import time

import numpy

sys.path.insert(0, os.path.dirname(__file__))
import velmora_e2e as e2e

RATE = 44100
STARTS = 30


class SoundServer:
    """pulseaudio with a null sink, reached at its socket alone."""

    def __init__(self, out):
        self.folder = tempfile.mkdtemp(prefix="velmora-sound-")
        self.address = f"unix:{self.folder}/native"
        env = dict(os.environ, HOME=self.folder, PULSE_RUNTIME_PATH=f"{self.folder}/runtime",
                   PULSE_STATE_PATH=f"{self.folder}/state")
        env.pop("PULSE_SERVER", None)
        self.log = open(os.path.join(out, "pulseaudio.log"), "w")
        self.process = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
             "--disable-shm=yes", "--log-target=stderr",
             "-L", f"module-native-protocol-unix socket={self.folder}/native auth-anonymous=1",
             # A rewind would write over what the monitor has already recorded (a new
             # stream's first milliseconds): without rewinds it records every sample.
             "-L", f"module-null-sink sink_name=velmora rate={RATE} format=s16le channels=2 "
                   "norewinds=1"],
            env=env, stdout=self.log, stderr=subprocess.STDOUT)
        e2e.wait_until(lambda: subprocess.run(["pactl", "-s", self.address, "info"],
                                              capture_output=True).returncode == 0,
                       what="the sound server")
        # The program that the harness starts next plays here.
        os.environ["PULSE_SERVER"] = self.address

    def record(self, path):
        """The null sink's monitor, raw, into the file, until stop_recording."""
        self.recorded = open(path, "wb")
        self.recorder = subprocess.Popen(
            ["parec", "-s", self.address, "-d", "velmora.monitor", "--format=s16le",
             f"--rate={RATE}", "--channels=2", "--raw", "--latency-msec=20"],
            stdout=self.recorded)
        # The monitor gives silence while nothing plays: recording has begun once it has.
        e2e.wait_until(lambda: os.path.getsize(path) > 0, what="the recording begun")

    def stop_recording(self):
        self.recorder.terminate()
        self.recorder.wait()
        self.recorded.close()

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait()
        self.log.close()
        subprocess.run(["rm", "-rf", self.folder])


def sounds(path):
    """The sounds of a raw stereo recording, split where at least a millisecond is silent:
    for each, whether it is a click (under 8 ms), its pitch (the strongest frequency from 150
    to 1100 Hz under a Hann window, the peak between the bins of a long transform
    interpolated) and its pan from the two channels' energies."""
    samples = numpy.fromfile(path, dtype="<i2")
    frames = samples[: len(samples) // 2 * 2].reshape(-1, 2).astype(float)
    loud = numpy.abs(frames).max(axis=1) > 2
    found, at, n = [], 0, len(frames)
    indices = numpy.flatnonzero(loud)
    if len(indices) == 0:
        return found, n
    # Runs of sound: starts where the silence before was at least a millisecond.
    breaks = numpy.flatnonzero(numpy.diff(indices) > RATE // 1000) + 1
    for run in numpy.split(indices, breaks):
        first, last = run[0], run[-1] + 1
        part = frames[first:last]
        left, right = (part[:, 0] ** 2).sum(), (part[:, 1] ** 2).sum()
        pan = math.atan2(math.sqrt(right), math.sqrt(left)) * 4 / math.pi - 1
        click = last - first < RATE * 8 // 1000
        pitch = None
        if not click:
            mono = (part[:, 0] + part[:, 1]) * numpy.hanning(len(part))
            size = 1 << 18
            spectrum = numpy.abs(numpy.fft.rfft(mono, size))
            low, high = int(150 * size / RATE), int(1100 * size / RATE)
            peak = low + int(numpy.argmax(spectrum[low:high]))
            a, b, c = numpy.log(spectrum[peak - 1:peak + 2])
            pitch = (peak + 0.5 * (a - c) / (a - 2 * b + c)) * RATE / size
        found.append({"first": first, "click": click, "pitch": pitch, "pan": pan})
    return found, n - indices[-1]


def blend_dots(incr, a=15, b=10, p=10, beta0=170, beta1=75, betan=250, ox=30, oy=20):
    """The blend run's drawn dots (x, y) from the plot centre: the ellipse point at the step's
    angle, the parabola point at the step's polar angle about O', the point between them at
    the weight sin((k + 1) 90 / BETA0), inside the frame 75 across and 75 incr up."""
    degree = struct.unpack("f", struct.pack("f", 3.1415927 / 180))[0]
    cx, cy = 75, struct.unpack("f", struct.pack("f", 75 * incr))[0]
    dots = []
    for k in range(int(beta0) + 1):
        beta = beta1 + (betan - beta1) / beta0 * k
        xe, ye = a * math.cos(degree * k), b * math.sin(degree * k)
        c, s = math.cos(degree * beta), math.sin(degree * beta)
        if 1 - c == 0:
            continue
        xp, yp = ox + p * c / (1 - c), oy + p * s / (1 - c)
        t = math.sin(degree * (k + 1) * 90 / beta0)
        x, y = xe + t * (xp - xe), ye + t * (yp - ye)
        if abs(x) <= cx and abs(y) <= cy:
            dots.append((x, y))
    return dots, cx, cy


def to_plot(program, beta0=None):
    """The road by the keyboard: AVANTI, one step of the calibration bar (a ratio of 0.55),
    OK - continua, BETA0 typed if given, AVANTI, and the focus on the drawing once the plot
    is drawn. Returns the plot window."""
    program.window("Form1")
    e2e.wait_until(lambda: e2e.active_window_name() == "Form1", what="Form1 active")
    e2e.key("space")
    program.window("Form2")
    e2e.wait_until(lambda: e2e.active_window_name() == "Form2", what="Form2 active")
    e2e.key("Right", "Tab", "Tab", "space")
    program.window("Form3")
    e2e.wait_until(lambda: e2e.active_window_name() == "Form3", what="Form3 active")
    if beta0 is not None:
        e2e.key(*["Tab"] * 5)
        e2e.type_text(str(beta0))
        e2e.key(*["shift+Tab"] * 5)
    e2e.key("space")
    form4 = program.window("Form4")
    e2e.wait_until(lambda: e2e.active_window_name() == "Form4", what="Form4 active")
    e2e.wait_until(form4.is_maximised, what="Form4 maximised")
    e2e.wait_until(lambda: any("Curva intermedia 1" in (node.description or "")
                               for node in e2e.named("Grafico", "image")),
                   what="the blend run drawn")
    e2e.key("shift+Tab")
    e2e.wait_until(lambda: (e2e.focused() or ())[:2] == ("image", "Grafico"),
                   what="the focus on the drawing")
    return form4


def hear(server, path, tones, timeout=30):
    """Records until the sounds hold that many tones and a tenth of a second of silence
    follows them; returns the sounds."""
    def whole():
        found, silent_after = sounds(path)
        if sum(1 for s in found if not s["click"]) >= tones and silent_after > RATE // 10:
            return found
        return None
    return e2e.wait_until(whole, timeout, f"{tones} tones recorded")


def notifications_until(keys, last, timeout=10):
    """Presses the keys and gives what the program's notifications said, in order, until one
    says last: what a screen reader is told whichever control has the focus."""
    said = []

    def on_shown(event):
        if not event.detail1 or event.source.getRoleName() != "notification":
            return False
        # Its name changes at every notification without an event of its own: read
        # afresh, not from the cache of the last one.
        event.source.clear_cache()
        said.append(event.source.name)
        return said[-1] == last

    e2e.events_after(keys, "object:state-changed:showing", on_shown, timeout)
    return said


def test(program, out, server):
    heard_through_the_server(program, server, out)
    thirty_starts(server, out)
    without_a_server(out)


def ended_cleanly(program, what):
    """The program ended with exit code 0 and no sanitizer's report."""
    code = program.wait_exit()
    e2e.check(code == 0, f"{what} ended with exit code {code}")
    report = program.sanitizer_report()
    e2e.check(report is None, f"{what}: {report}")


def heard_through_the_server(program, server, out):
    form4 = to_plot(program)
    recording = os.path.join(out, "default-run.raw")
    server.record(recording)
    started = time.monotonic()
    e2e.key("h")
    heard = hear(server, recording, 171)
    server.stop_recording()
    program.shot(form4, "plot.png")
    print(f"the run heard in {time.monotonic() - started:.2f} s")

    dots, cx, cy = blend_dots(0.55)
    tones = [s for s in heard if not s["click"]]
    e2e.check(len(heard) == 171 and len(tones) == 171,
              f"{len(tones)} tones and {len(heard) - len(tones)} clicks, not 171 tones")
    # One tone every 20 ms, played on without a break.
    spans = numpy.diff([s["first"] for s in tones])
    e2e.check(abs(numpy.median(spans) - 882) <= 1, f"tones {numpy.median(spans)} frames apart")
    low, high = min(y for _, y in dots), max(y for _, y in dots)
    left, right = min(x for x, _ in dots), max(x for x, _ in dots)
    worst_cents = max(abs(1200 * math.log2(s["pitch"] / (220 * 4 ** ((y - low) / (high - low)))))
                      for s, (_, y) in zip(tones, dots))
    worst_pan = max(abs(s["pan"] - (2 * (x - left) / (right - left) - 1))
                    for s, (x, _) in zip(tones, dots))
    print(f"the worst pitch {worst_cents:.2f} cents off y, the worst pan {worst_pan:.4f} off x")
    e2e.check(worst_cents < 5, f"a pitch {worst_cents:.1f} cents off the dot's y")
    e2e.check(worst_pan < 0.01, f"a pan {worst_pan:.3f} off the dot's x")
    highest = max(range(171), key=lambda i: tones[i]["pitch"])
    e2e.check(highest == 90, f"the highest tone is the {highest + 1}th, not the 91st")
    program.esci("Form4")


def thirty_starts(server, out):
    binary = sys.argv[1]
    started = time.monotonic()
    codes = []
    for start in range(STARTS):
        program = e2e.Program(binary, os.path.join(out, f"start-{start}"),
                              {"PULSE_SERVER": server.address})
        try:
            to_plot(program, beta0=20)
            recording = os.path.join(out, f"start-{start}.raw")
            server.record(recording)
            e2e.key("h")
            hear(server, recording, 21)
            server.stop_recording()
            program.window("Form4").click_twips(*e2e.ESCI["Form4"])
            ended_cleanly(program, f"start {start + 1}")
            codes.append(program.process.returncode)
            os.remove(recording)
        finally:
            program.stop()
    print(f"{STARTS} starts, each H and ESCI: exit codes {sorted(set(codes))}, "
          f"{(time.monotonic() - started) / STARTS:.2f} s a start")


def without_a_server(out):
    binary = sys.argv[1]
    folder = tempfile.mkdtemp(prefix="velmora-no-sound-")
    program = e2e.Program(binary, os.path.join(out, "no-server"),
                          {"PULSE_SERVER": f"unix:{folder}/nothing-here"})
    try:
        to_plot(program)
        said = notifications_until(["h"], "audio non disponibile")
        e2e.check(said == ["audio non disponibile"], f"H without a server said {said}")
        # The walk goes on speaking, and neither its tones nor H again say it twice: each
        # key's notification alone, read as it comes (its name is read when the event is).
        for keys, step in ((["Right"], "x 15,2, y 0,3, primo punto"),
                           (["h", "Right"],
                            "x 15,3, y 0,8, sale verso destra"),
                           (["Right"],
                            "x 15,5, y 1,2, sale verso destra")):
            said = notifications_until(keys, step)
            e2e.check(said == [step], f"{keys} without a server said {said}")
        program.window("Form4").click_twips(*e2e.ESCI["Form4"])
        ended_cleanly(program, "the run without a server")
    finally:
        program.stop()
        os.rmdir(folder)


os.environ["LANG"] = "it_IT.UTF-8"
os.environ.pop("LC_ALL", None)
os.environ.pop("LC_NUMERIC", None)
e2e.main(test, SoundServer)
