#!/usr/bin/env python3
"""What the program index adds to the start-up, measured under Wine as a whole
process: vmcli.exe handles one sentence with a Programs folder of 10,000
shortcuts, and again with an empty one; the medians of the wall-clock times and
their difference are printed. The built data are installed into the prefix's
all-users folder as for the end-to-end test; the per-user folders are fresh
temporary ones, and every registry value changed is put back."""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

SHELL_FOLDERS = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders"
SHORTCUTS = 10000


def run(wine_run, *args):
    return subprocess.run([wine_run] + list(args), stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=300)


def reg_query(wine_run, key, value):
    out = run(wine_run, "reg", "query", key, "/v", value).stdout.decode("utf-8", "replace")
    for line in out.splitlines():
        if "REG_SZ" in line:
            return line.split("REG_SZ", 1)[1].strip()
    return None


def reg_set(wine_run, key, value, data):
    if run(wine_run, "reg", "add", key, "/v", value, "/t", "REG_SZ", "/d", data, "/f").returncode != 0:
        sys.exit("reg add %s /v %s failed" % (key, value))


def win_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--wine-run", required=True)
    ap.add_argument("--vmcli", required=True)
    ap.add_argument("--data-build", required=True)
    ap.add_argument("--runs", type=int, default=7)
    args = ap.parse_args()
    prefix = os.environ["WINEPREFIX"]
    # One Wine server for all the runs, so that each run starts a program, not Wine.
    subprocess.run(["wineserver", "-p30"], check=False)

    common = reg_query(args.wine_run, SHELL_FOLDERS.replace("HKCU", "HKLM"), "Common AppData")
    target = os.path.join(prefix, "drive_c", common[3:].replace("\\", "/"), "Velmarin")
    os.makedirs(target, exist_ok=True)
    for name in os.listdir(args.data_build):
        shutil.copy(os.path.join(args.data_build, name), target)

    names = ("AppData", "Personal", "Programs")
    old = {n: reg_query(args.wine_run, SHELL_FOLDERS, n) for n in names}
    # The shortcuts live on the prefix's own drive, as a Start menu would.
    programs_root = tempfile.mkdtemp(prefix="vmbench_", dir=os.path.join(prefix, "drive_c"))
    full = os.path.join(programs_root, "Programs")
    empty = os.path.join(programs_root, "Empty")
    os.makedirs(empty)
    for i in range(SHORTCUTS):
        folder = os.path.join(full, "Group %d" % (i // 100))
        os.makedirs(folder, exist_ok=True)
        open(os.path.join(folder, "Program %d Tool.lnk" % i), "wb").close()
    c_drive = lambda p: "C:" + p[len(os.path.join(prefix, "drive_c")):].replace("/", "\\")
    try:
        with tempfile.TemporaryDirectory() as home, tempfile.TemporaryDirectory() as documents:
            os.makedirs(os.path.join(home, "Velmarin"))
            reg_set(args.wine_run, SHELL_FOLDERS, "AppData", win_path(home))
            reg_set(args.wine_run, SHELL_FOLDERS, "Personal", win_path(documents))
            times = {}
            for label, folder in (("empty Programs folder", empty), ("10,000 shortcuts", full)):
                reg_set(args.wine_run, SHELL_FOLDERS, "Programs", c_drive(folder))
                run(args.wine_run, args.vmcli, "2+3")  # the first start warms Wine's caches
                samples = []
                for _ in range(args.runs):
                    start = time.monotonic()
                    res = run(args.wine_run, args.vmcli, "2+3")
                    samples.append(time.monotonic() - start)
                    if res.returncode != 0:
                        sys.exit("vmcli failed: %s" % res.stderr.decode("utf-8", "replace"))
                times[label] = statistics.median(samples)
                print("%-24s median %7.1f ms over %d runs (min %.1f, max %.1f)" %
                      (label, times[label] * 1000, args.runs, min(samples) * 1000, max(samples) * 1000))
            added = (times["10,000 shortcuts"] - times["empty Programs folder"]) * 1000
            print("the program index adds %.1f ms to a whole start-up with 10,000 shortcuts" % added)
    finally:
        for n in names:
            if old[n] is not None:
                reg_set(args.wine_run, SHELL_FOLDERS, n, old[n])
        shutil.rmtree(programs_root, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
