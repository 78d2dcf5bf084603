"""Prints the benchmark table: medians from Google Benchmark's JSON and from the start
probe's runs, the ratios, and whether each target is met."""

import json
import statistics
import sys


def drawing_medians(path):
    """By run name, the median of each measure over the repetitions: the paths timed in turn
    (their counters, in microseconds) or, for a single path, its time as "time"."""
    medians = {}
    for run in json.load(open(path))["benchmarks"]:
        if run.get("aggregate_name") == "median":
            scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3}[run["time_unit"]]
            measures = {key: run[key] for key in ("full", "geometry", "checked", "run", "svg",
                                                  "copy", "ratio", "worst", "median", "start",
                                                  "first", "bytes", "lesson", "save", "text",
                                                  "undo", "again", "kept", "moved", "exact") if key in run}
            measures["time"] = run["real_time"] * scale  # microseconds
            medians[run["run_name"]] = measures
    return medians


def start_medians(path):
    runs = {"velmora": [], "minimal": []}
    for line in open(path):
        name, ms, kb = line.split()
        runs[name].append((float(ms), int(kb)))
    return {name: (statistics.median(ms for ms, _ in r), statistics.median(kb for _, kb in r))
            for name, r in runs.items()}


def real_run_medians(path):
    """By (real or bare, activation or lines, steps), the median CPU time in milliseconds;
    by (memory, activation, steps), the median resident memory after the run in kB."""
    runs = {}
    for line in open(path):
        who, kind, steps, ms = line.split()
        runs.setdefault((who, kind, int(steps)), []).append(float(ms))
    return {key: statistics.median(values) for key, values in runs.items()}


def time(us):
    return f"{us / 1e3:.1f} ms" if us >= 1e3 else f"{us:.0f} µs"


def main():
    d = drawing_medians(sys.argv[1])
    s = start_medians(sys.argv[2])
    rows = []

    def ratio_row(name, run, limit):
        m = d[run]
        rows.append((name, time(m["full"]), time(m["geometry"]), f"{m['ratio']:.2f}",
                     f"≤ {limit}", "yes" if m["ratio"] <= limit else "no"))

    ratio_row("1 calibration update", "calibrationUpdate", 1.2)
    ratio_row("2 plot activation, Incr 0.75", "plotActivation", 1.2)
    ratio_row("3 CALCOLA, BETA0 1e6, level lines", "longBlendRun/levelLines", 1.35)
    ratio_row("  the same without level lines", "longBlendRun/withoutLines", 1.2)
    # The same runs as the first drawing after Cls: their ratio against the repeated one's.
    for name, first, repeated in (
            ("  level lines, first drawing after Cls", "firstBlendRun/levelLines",
             "longBlendRun/levelLines"),
            ("  no level lines, first drawing after Cls", "firstBlendRun/withoutLines",
             "longBlendRun/withoutLines")):
        f, r = d[first]["ratio"], d[repeated]["ratio"]
        rows.append((name, time(d[first]["full"]), time(d[first]["geometry"]),
                     f"{f:.2f} / {r:.2f} = {f / r:.3f}", "≤ 1.05 (of repeated)",
                     "yes" if f / r <= 1.05 else "no"))
    # What keeping long runs responsive adds to workload 3: the progress checks measured on
    # its geometry, as a share of the whole run.
    lines = d["longBlendRun/levelLines"]
    checks = lines["checked"] - lines["geometry"]
    overhead = 1 + checks / lines["full"]
    rows.append(("  progress checks in workload 3", f"+{time(max(checks, 0))}",
                 time(lines["full"]) + " (whole run)", f"{overhead:.3f}", "≤ 1.05",
                 "yes" if overhead <= 1.05 else "no"))
    cls = d["clsAndRepaint"]["time"]
    rows.append(("4 Cls and repaint, 1920 x 1080", time(cls), "", "", "< 1 ms",
                 "yes" if cls < 1000 else "no"))
    # The figure of a long run leaving the program: saved as SVG, drawn again from the
    # records, against the run's own time; Ctrl+C, which leaves the SVG for later.
    figure = d["figureOfLongRun/iterations:1"]
    rows.append(("saving the SVG after CALCOLA, BETA0 1e7", time(figure["svg"]),
                 time(figure["run"]) + " (the run)", f"{figure['ratio']:.2f}", "≤ 2",
                 "yes" if figure["ratio"] <= 2 else "no"))
    rows.append(("  Ctrl+C after it", time(figure["copy"]), "", "", "< 50 ms",
                 "yes" if figure["copy"] < 50e3 else "no"))
    # The construction of the blend curve on a 1920 x 1080 drawing: a step's shown and
    # repainted (the mean and the worst step), the play of workload 3's run at its highest
    # speed (the median and the worst frame, then what its start costs), and the defaults'
    # construction written as a GIF, with the GIF writer's own workload beside it.
    for name, run in (("showing a step's construction, defaults, Incr 0.55",
                       "constructionOfStep/defaults/manual_time"),
                      ("  the same, BETA0 1e6 with level lines",
                       "constructionOfStep/levelLines/manual_time")):
        step = d[run]
        rows.append((name, time(step["time"]), time(step["worst"]) + " (worst)", "",
                     "< 16 ms (worst)", "yes" if step["worst"] < 16e3 else "no"))
    play = d["playOfLongRun/iterations:1"]
    rows.append(("playing BETA0 1e6 with level lines: a frame", time(play["median"]),
                 time(play["worst"]) + " (worst)", "", "< 16 ms (worst)",
                 "yes" if play["worst"] < 16e3 else "no"))
    rows.append(("  its start: the figure before, the first dot", time(play["start"]),
                 time(play["first"]) + " (first dot)", "", "", ""))
    gif = d["animationOfDefaults"]
    rows.append(("the defaults' construction as GIF, 1280 x 1005", time(gif["time"]),
                 f"{gif['bytes'] / 1e6:.2f} MB", "", "< 3 s, < 3 MB",
                 "yes" if gif["time"] < 3e6 and gif["bytes"] < 3e6 else "no"))
    writer = d["gifOfConstruction"]
    rows.append(("  the GIF writer alone, 200 frames of 3 dots", time(writer["time"]),
                 f"{writer['bytes'] / 1e3:.0f} kB", "", "", ""))
    # Lessons and undo: a lesson opened against its run's own CALCOLA, a lesson saved (and
    # its text alone), and Ctrl+Z after ten default runs and after a long run, the latter
    # against drawing again what remains (and the same with the pixels kept for "Annulla").
    lesson = d["lessonOfLongRun/iterations:1"]
    rows.append(("opening the lesson of a 1e7-step run, Incr 0.55", time(lesson["lesson"]),
                 time(lesson["run"]) + " (its CALCOLA)", f"{lesson['ratio']:.3f}", "≤ 1.1",
                 "yes" if lesson["ratio"] <= 1.1 else "no"))
    saved = d["savingLesson"]
    rows.append(("saving a lesson of ten runs, one of 1e7 steps", time(saved["save"]),
                 f"{time(saved['text'])} (its text), {saved['bytes'] / 1e3:.1f} kB", "",
                 "< 50 ms", "yes" if saved["save"] < 50e3 else "no"))
    undo = d["undoOfDefaultRun/manual_time"]
    rows.append(("undo of the last of ten default runs", time(undo["time"]),
                 time(undo["worst"]) + " (worst)", "", "< 50 ms",
                 "yes" if undo["time"] < 50e3 else "no"))
    # A closer look: a zoom step on the defaults' figure, and on workload 3's, whose
    # magnified picture comes at once and its exact one against the figure drawn again.
    zoom = d["zoomOfDefaults/manual_time"]
    rows.append(("a zoom step, the defaults with level lines", time(zoom["median"]),
                 time(zoom["worst"]) + " (worst)", "", "< 16 ms",
                 "yes" if zoom["worst"] < 16e3 else "no"))
    zoom = d["zoomOfLongRun/iterations:3"]
    rows.append(("a zoom step, BETA0 1e6 with level lines: at once", time(zoom["moved"]), "", "",
                 "< 16 ms", "yes" if zoom["moved"] < 16e3 else "no"))
    rows.append(("  its exact picture", time(zoom["exact"]),
                 time(zoom["run"]) + " (the run drawn)", f"{zoom['ratio']:.2f}",
                 "≤ 1.2", "yes" if zoom["ratio"] <= 1.2 else "no"))
    # «Prova le costanti»: a slider moved over the figure, the trial drawn again over it.
    for name, run in (("a slider of Prova le costanti, the defaults",
                       "trialOfSlider/defaults/manual_time"),
                      ("  the same, BETA0 1e6: 100,000 of its steps",
                       "trialOfSlider/longRun/manual_time")):
        trial = d[run]
        rows.append((name, time(trial["median"]), time(trial["worst"]) + " (worst)", "",
                     "< 16 ms (worst)", "yes" if trial["worst"] < 16e3 else "no"))
    undo = d["undoOfLongRun/iterations:1"]
    rows.append(("undo of a 1e7-step run after default runs", time(undo["undo"]),
                 time(undo["again"]) + " (drawn again)", f"{undo['ratio']:.2f}", "≤ 1.1",
                 "yes" if undo["ratio"] <= 1.1 else "no"))
    rows.append(("  drawn again with the pixels kept for Annulla", time(undo["kept"]),
                 time(undo["again"]) + " (drawn again)", f"{undo['kept'] / undo['again']:.2f}",
                 "", ""))
    (vm, vk), (mm, mk) = s["velmora"], s["minimal"]
    rows.append(("start until the title page shows", f"{vm:.0f} ms", f"{mm:.0f} ms (minimal)",
                 f"{vm / mm:.2f}", "≤ 1.2", "yes" if vm / mm <= 1.2 else "no"))
    rows.append(("peak memory at start", f"{vk / 1024:.1f} MiB", f"{mk / 1024:.1f} MiB (minimal)",
                 f"{vk / mk:.2f}", "≤ 1.15", "yes" if vk / mk <= 1.15 else "no"))

    # The real program through its windows, each long run minus a short one, against the
    # same difference of the bare arithmetic in a process of its own (bench/real_run.py).
    r = real_run_medians(sys.argv[3])
    for name, kind, steps, limit in (("5 real program, 1e7 steps, through its windows",
                                      "activation", 10_000_000, 1.2),
                                     ("6 real program, Traccia linee di LIVELLO, 1e6",
                                      "lines", 1_000_000, 1.4)):
        short = min(n for (who, k, n) in r if who == "real" and k == kind)
        real = r[("real", kind, steps)] - r[("real", kind, short)]
        bare = r[("bare", kind, steps)] - r[("bare", kind, short)]
        rows.append((name, f"{real:.0f} ms CPU", f"{bare:.0f} ms (bare loop)", f"{real / bare:.2f}",
                     f"≤ {limit}", "yes" if real / bare <= limit else "no"))
    # What the program holds after a long run against a short one, each in a program of its
    # own start: a run's record does not grow with its steps, nor should the memory.
    long_kb = r[("memory", "activation", 10_000_000)]
    short_kb = r[("memory", "activation", 100_000)]
    grown_mb = (long_kb - short_kb) * 1024 / 1e6
    rows.append(("  memory after a 1e7-step run against a 1e5-step run",
                 f"{long_kb / 1024:.1f} MiB", f"{short_kb / 1024:.1f} MiB (1e5 steps)",
                 f"{grown_mb:+.2f} MB", "within 5 MB", "yes" if abs(grown_mb) <= 5 else "no"))

    # The saved figure of workload 3 opened in the programs a teacher uses, where this
    # machine has them (bench/open_figures.py).
    figures = {}
    for entry in open(sys.argv[4]):
        value, name = entry.split()
        figures[name] = float(value)
    for name, key, limit in (("the SVG of workload 3's figure", "svg-bytes", 6e6),):
        rows.append((name, f"{figures[key] / 1e6:.2f} MB", "", "", "< 6 MB",
                     "yes" if figures[key] < limit else "no"))
    for name, tool, limit in (("  rendered by rsvg-convert", "rsvg-convert", 3),
                              ("  exported to PNG by Inkscape", "inkscape", 15),
                              ("  converted to PDF by LibreOffice", "soffice", 60),
                              ("its saved PDF rendered by pdftoppm, 96 dpi", "pdftoppm", 3)):
        if tool in figures:
            rows.append((name, f"{figures[tool]:.2f} s", "", "", f"< {limit} s",
                         "yes" if figures[tool] < limit else "no"))

    header = ("workload", "full", "geometry alone", "ratio", "target", "met")
    widths = [max(len(str(row[i])) for row in rows + [header]) for i in range(len(header))]
    line = lambda row: "| " + " | ".join(str(c).ljust(w) for c, w in zip(row, widths)) + " |"
    print(line(header))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for row in rows:
        print(line(row))


main()
