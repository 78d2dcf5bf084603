"""Thousands of random user actions on the real program (see monkey.py), after which it
must still be running, show typed text within a second, have printed no sanitizer
report, and end with exit code 0 on "ESCI".

    test_monkey.py VELMORA OUTPUT_DIR [SEED]

VELMORA_MONKEY_SEED and VELMORA_MONKEY_ACTIONS (default 2000) replay a sequence; every
action is written to OUTPUT_DIR/actions.log."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
import monkey
import velmora_e2e as e2e

PROBE_EVERY = 500


def test(program, out):
    seed = int(os.environ.get("VELMORA_MONKEY_SEED") or (sys.argv[3] if len(sys.argv) > 3 else 1))
    actions = int(os.environ.get("VELMORA_MONKEY_ACTIONS") or 2000)
    replay = f"VELMORA_MONKEY_SEED={seed} VELMORA_MONKEY_ACTIONS={actions}"
    print(f"monkey: {replay}", flush=True)
    start = time.monotonic()
    with open(os.path.join(out, "actions.log"), "w", buffering=1) as log:
        m = monkey.Monkey(program, seed, actions, log)
        try:
            program.window("Form1")
            while m.done < actions:
                m.step()
                if m.done % PROBE_EVERY == 0:
                    m.answers_within_a_second()
            name, answer = m.answers_within_a_second()
            m.esci()
        except e2e.Failure as failure:
            # What went wrong on the screen is mostly the sign of a fault in the program.
            cause = failure
            if not program.running():
                cause = f"velmora ended with exit code {program.process.returncode}"
            report = program.sanitizer_report()
            if report:
                cause = f"{cause}; sanitizer report: {report} (see {program.stderr_path})"
            raise e2e.Failure(f"{cause}, at action {m.done} of seed {seed} (replay with "
                              f"{replay}; the actions are in {out}/actions.log)")
        program.check_exit(f"after ESCI (replay with {replay})")
    tally = ", ".join(f"{kind} {count}" for kind, count in sorted(m.tally.items()))
    print(f"monkey: seed {seed}: {m.done} actions in {time.monotonic() - start:.0f} s "
          f"({tally}; {m.huge_beta0_runs} long runs cancelled); {name} answered in "
          f"{answer:.2f} s")


e2e.main(test)
