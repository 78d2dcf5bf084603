"""The real program measured as a user runs it, inside the X session of tests/e2e/xsession:
velmora started, the title page passed, the ratio set to 0,55, BETA0 typed into the entry
window and AVANTI clicked, which opens the plot and runs CALCOLA (the progress dialog comes
up for a long run); then "Traccia linee di LIVELLO". The CPU time of the velmora process
(every thread, as the scheduler counts it) is read before each click and once the process
has gone idle again. Each long run is taken minus a short one, so that what does not
grow with the run (opening the window, the curves, the last repaint) drops out, and set
against the same difference of the bare arithmetic (bare_run) in a process of its own.
Programs and the bare runs alternate, so that a change of the machine's load touches both.
The resident memory of the velmora process is read too, once the activation's run is over.
   real_run.py VELMORA BARE_RUN REPETITIONS
prints one line a measure: "real|bare activation|lines STEPS MILLISECONDS", and
"memory activation STEPS KILOBYTES"."""

import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import velmora_e2e as e2e  # noqa: E402

RATIO = "0.55"  # the ratio one step right of the scroll bar's start
LONG, LINES, SHORT = 10_000_000, 1_000_000, 100_000


def cpu_ms(pid):
    """The time the process's threads have run, in milliseconds: the scheduler's count of
    each thread in nanoseconds (/proc/<pid>/task/*/schedstat), not the clock ticks of
    /proc/<pid>/stat, whose 10 ms would be a tenth of a short run. The threads the program
    runs on live as long as it does."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as schedstat:
                total += int(schedstat.read().split()[0])
        except FileNotFoundError:  # a thread that has just ended
            pass
    return total / 1e6


def resident_kb(pid):
    """The resident memory of the process (VmRSS), in kB."""
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise e2e.Failure(f"no VmRSS for process {pid}")


def until_idle(pid, quiet=0.4, awake_ms=2.0):
    """Waits until the process has run for less than awake_ms in quiet seconds (an idle
    program still wakes now and then for a moment), and gives its CPU time."""
    last, since = cpu_ms(pid), time.monotonic()
    while time.monotonic() - since < quiet:
        time.sleep(0.02)
        now = cpu_ms(pid)
        if now - last >= awake_ms:
            last, since = now, time.monotonic()
    return cpu_ms(pid)


def trial(binary, out, steps, lines):
    """One program: the CPU time of the activation that runs `steps` steps and the resident
    memory after it, and if asked the CPU time of "Traccia linee di LIVELLO" after it, as
    (measure, kind, value)."""
    # As for a user without a screen reader: nobody asks the accessibility tree anything.
    os.environ.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
    program = e2e.Program(binary, out)
    pid = program.process.pid
    try:
        program.window("Form1").click_twips(3600, 5640, 2895, 855)  # AVANTI
        form2 = program.window("Form2")
        e2e.wait_until(lambda: e2e.active_window_name() == "Form2", what="Form2 active")
        form2.click_pixels((480 + 5895) // 15 - 6, (1080 + 255 // 2) // 15)  # right arrow
        form2.click_twips(3120, 2880, 1575, 615)  # OK - continua
        form3 = program.window("Form3")
        e2e.wait_until(lambda: e2e.active_window_name() == "Form3", what="Form3 active")
        form3.click_twips(720 + 3720, 960 + 720, 615, 375)  # Text6, BETA0
        e2e.key("ctrl+a")
        e2e.type_text(str(steps))
        until_idle(pid)
        before = cpu_ms(pid)
        form3.click_twips(4080, 6000, 1935, 735)  # AVANTI: the plot, and CALCOLA
        form4 = program.window("Form4", timeout=60)
        e2e.wait_until(lambda: e2e.active_window_name() == "Form4", timeout=60, what="Form4")
        after = until_idle(pid)
        # Each program of its own start: up to here they have passed the same windows and
        # clicks, so two of them differ only by the length of the run, whichever ran first,
        # and nothing an earlier run left in the heap is counted against a later one.
        results = [("real", "activation", after - before),
                   ("memory", "activation", resident_kb(pid))]
        if lines:
            before = after
            form4.click_twips(3000, 1800, 1695, 615)  # Traccia linee di LIVELLO
            results.append(("real", "lines", until_idle(pid) - before))
        return results
    finally:
        program.stop()


def bare(bare_run, lines, steps):
    out = os.popen(f"{bare_run} {RATIO} {1 if lines else 0} {steps}").read().split()
    return float(out[0])


def main():
    binary, bare_run, repetitions = sys.argv[1], sys.argv[2], int(sys.argv[3])
    out = tempfile.mkdtemp(prefix="velmora-real-run-")
    for _ in range(repetitions):
        for steps, lines in ((LONG, False), (LINES, True), (SHORT, True)):
            for measure, kind, value in trial(binary, out, steps, lines):
                print(f"{measure} {kind} {steps} {value:.1f}", flush=True)
        for steps in (LONG, SHORT):
            print(f"bare activation {steps} {bare(bare_run, False, steps):.1f}", flush=True)
        for steps in (LINES, SHORT):
            print(f"bare lines {steps} {bare(bare_run, True, steps):.1f}", flush=True)


main()
