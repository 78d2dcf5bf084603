"""Opens the saved figure of workload 3 (BETA0 = 10^6 with level lines, 1920 x 1080) in the
programs a teacher uses, each as a command from the shell, and prints how long each took
and the files' sizes: "SECONDS tool", "BYTES file". A program this machine lacks is left out.
    open_figures.py FOLDER      (FOLDER holds figure.svg and figure.pdf)"""

import os
import shutil
import subprocess
import sys
import tempfile
import time


def timed(name, command):
    if shutil.which(command[0]) is None:
        return
    started = time.monotonic()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   timeout=600)
    print(f"{time.monotonic() - started:.2f} {name}", flush=True)


def main():
    folder = sys.argv[1]
    svg, pdf = os.path.join(folder, "figure.svg"), os.path.join(folder, "figure.pdf")
    for path, name in ((svg, "svg"), (pdf, "pdf")):
        print(f"{os.path.getsize(path)} {name}-bytes", flush=True)
    out = tempfile.mkdtemp(prefix="velmora-figures-")
    timed("rsvg-convert", ["rsvg-convert", "--width", "1920", "--height", "1080", "-o",
                           os.path.join(out, "rsvg.png"), svg])
    timed("pdftoppm", ["pdftoppm", "-r", "96", "-png", "-singlefile", pdf,
                       os.path.join(out, "poppler")])
    timed("inkscape", ["inkscape", "--export-type=png",
                       f"--export-filename={os.path.join(out, 'inkscape.png')}", svg])
    # A profile of its own: the first start makes it, as a teacher's first use would.
    profile = "file://" + os.path.join(out, "office-profile")
    timed("soffice", ["soffice", f"-env:UserInstallation={profile}", "--headless",
                      "--convert-to", "pdf", "--outdir", out, svg])
    shutil.rmtree(out, ignore_errors=True)


main()
