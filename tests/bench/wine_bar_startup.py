#!/usr/bin/env python3
"""The command bar's start-up, summon and memory, measured under Wine against a
minimal dialog program of the same shape (tests/e2e/minimal_dialog.cpp) started
the same way: the driver (tests/e2e/bar_driver.cpp) starts each program and times
the whole process from its creation to its notification icon; then it times
summons (the hook's message to a focused input field) and reads the working set
once the program has settled. The bar runs over the built data with a Programs
folder of 10,000 shortcuts; the per-user folders are fresh temporary ones (with
a settings file, so that no first-run window opens), and every registry value
changed is put back. Runs alternate between the two programs; medians are
printed, and what the bar adds to each."""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from wine_env import SHELL_FOLDERS, Wine  # noqa: E402

SHORTCUTS = 10000
SETTINGS = """[General]
FirstTime=0
AutoCompletion=1
ReportParserError=0
SendStatistics=0
AutoUpdate=0
[Logger]
DebugLevel=0
"""


def measure(wine, driver, title, program, cwd, summons):
    """One start of program: start-up ms, summon median ms, working set bytes."""
    _, out = wine.run(driver, "start", title, program, "sleep", "3000", "memory", "summontime", str(summons),
                      "command", "32774", "sleep", "500", cwd=cwd, timeout=300)
    values = {}
    for line in out.splitlines():
        parts = line.split()
        if parts and parts[0] in ("start", "memory"):
            values[parts[0]] = float(parts[1])
        elif parts and parts[0] == "summontime":
            values["summon"] = float(parts[2])
        elif parts and parts[0] == "FAIL":
            sys.exit("%s: %s" % (program, line))
    if len(values) != 3:
        sys.exit("%s: the driver said %r" % (program, out))
    return values


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--wine-run", required=True)
    ap.add_argument("--driver", required=True, help="bar_driver.exe")
    ap.add_argument("--bar", required=True, help="Velmarin.exe")
    ap.add_argument("--pindle", required=True, help="Pindle.dll")
    ap.add_argument("--minimal", required=True, help="minimal_dialog.exe")
    ap.add_argument("--data-build", required=True)
    ap.add_argument("--runs", type=int, default=7)
    ap.add_argument("--summons", type=int, default=9)
    args = ap.parse_args()
    wine = Wine(args.wine_run)
    args.driver = "Z:" + os.path.abspath(args.driver).replace("/", "\\")
    prefix = os.environ["WINEPREFIX"]
    subprocess.run(["wineserver", "-p30"], check=False)

    wine.install_data(prefix, args.data_build)

    names = ("AppData", "Personal", "Programs")
    old = {n: wine.reg_query(SHELL_FOLDERS, n) for n in names}
    work = tempfile.mkdtemp(prefix="vmbarbench_", dir=os.path.join(prefix, "drive_c"))
    c_drive = lambda p: "C:" + p[len(os.path.join(prefix, "drive_c")):].replace("/", "\\")
    programs = os.path.join(work, "Programs")
    for i in range(SHORTCUTS):
        folder = os.path.join(programs, "Group %d" % (i // 100))
        os.makedirs(folder, exist_ok=True)
        open(os.path.join(folder, "Program %d Tool.lnk" % i), "wb").close()
    # The bar and its hook library in a folder of their own, started from there,
    # stripped of their debugging sections as an installation has them.
    install = os.path.join(work, "Velmarin")
    os.makedirs(install)
    yardstick = os.path.join(work, "minimal")
    os.makedirs(yardstick)
    for f, folder in ((args.bar, install), (args.pindle, install), (args.minimal, yardstick)):
        subprocess.run(["x86_64-w64-mingw32-strip", "-o", os.path.join(folder, os.path.basename(f)), f], check=True)
    home = os.path.join(work, "home")
    documents = os.path.join(work, "documents")
    os.makedirs(os.path.join(home, "Velmarin"))
    os.makedirs(os.path.join(documents, "Velmarin"))
    with open(os.path.join(home, "Velmarin", "Config.ini"), "w", newline="\r\n") as f:
        f.write(SETTINGS)
    try:
        wine.reg_set(SHELL_FOLDERS, "AppData", c_drive(home))
        wine.reg_set(SHELL_FOLDERS, "Personal", c_drive(documents))
        wine.reg_set(SHELL_FOLDERS, "Programs", c_drive(programs))
        bar = (c_drive(os.path.join(install, os.path.basename(args.bar))), "Velmarin", install)
        minimal = (c_drive(os.path.join(yardstick, os.path.basename(args.minimal))), "VelmarinMinimal", yardstick)
        samples = {"bar": [], "minimal": []}
        for who, (program, title, cwd) in (("bar", bar), ("minimal", minimal)):
            measure(wine, args.driver, title, program, cwd, 1)  # warms Wine's caches
        for _ in range(args.runs):
            for who, (program, title, cwd) in (("bar", bar), ("minimal", minimal)):
                samples[who].append(measure(wine, args.driver, title, program, cwd, args.summons))
                time.sleep(0.3)
        print("under %s, %d runs each, %d summons a run, 10,000 shortcuts indexed by the bar" %
              (subprocess.run(["wine", "--version"], stdout=subprocess.PIPE).stdout.decode().strip(), args.runs,
               args.summons))
        med = {}
        for key, label, unit, scale in (("start", "start to notification icon", "ms", 1),
                                        ("summon", "summon to focused input", "ms", 1),
                                        ("memory", "working set after 3 s", "MB", 1 / (1024 * 1024))):
            for who in ("bar", "minimal"):
                values = [s[key] * scale for s in samples[who]]
                med[(key, who)] = statistics.median(values)
                print("%-28s %-8s median %8.1f %s (min %.1f, max %.1f)" %
                      (label, who, med[(key, who)], unit, min(values), max(values)))
            print("%-28s the bar adds %.1f %s" % (label, med[(key, "bar")] - med[(key, "minimal")], unit))
    finally:
        for n in names:
            if old[n] is not None:
                wine.reg_set(SHELL_FOLDERS, n, old[n])
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
