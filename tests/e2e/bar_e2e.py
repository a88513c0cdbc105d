#!/usr/bin/env python3
"""Velmarin.exe end to end under Wine and Xvfb. The built data are installed into
the prefix's all-users data folder, the per-user folders are fresh temporary
ones (so the first start opens the configuration window), and the bar is
started from a folder of its own with its hook library. The driver program
(bar_driver.exe) then does what a user and the hook library would: it posts the
summon message, types into the input field, presses Enter, Tab, Escape and the
arrow keys, and reads back the result line, the detail line and the list.
Screenshots of what a user sees go to --screens."""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from wine_env import SHELL_FOLDERS, Wine, lang_strings

RUN_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run"
PERSONALIZE_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize"

def extend(text, entries):
    """What Tab makes of text over the listed entries: the longest start they all
    share, compared without case, never past "<" or a backslash (an argument
    place or a folder's end). An entry that does not go on from the text (a
    program found by its initials or a slip) takes no part."""
    entries = [e for e in entries if e.lower().startswith(text.lower())]
    if not entries:
        return text
    shared = entries[0]
    for e in entries[1:]:
        n = 0
        while n < min(len(shared), len(e)) and shared[n].lower() == e[n].lower():
            n += 1
        shared = shared[:n]
    for stop in ("<", "\\"):
        if stop in shared[len(text):]:
            shared = shared[:len(text) + shared[len(text):].index(stop)]
    return text + shared[len(text):] if len(shared) > len(text) else text


class Failures(list):
    def check(self, what, got, expected):
        if got != expected:
            self.append("%s:\n  expected %r\n  got      %r" % (what, expected, got))
        return got == expected


class Driver:
    """bar_driver.exe: each call runs its steps and returns its lines; a failed
    step is a failure of the test, with what the driver said."""

    def __init__(self, wine, path, failures):
        self.wine, self.path, self.failures = wine, path, failures

    def __call__(self, *steps):
        rc, out = self.wine.run(self.path, *[str(s) for s in steps])
        if rc != 0 and not out.strip() and str(steps[0]) in ("bar", "visible", "tray", "get", "wait", "window", "focus"):
            # These steps only look, and say what they saw or "FAIL ..." before
            # the driver ends: with no word at all it never ran (Wine failed to
            # start it). Once more.
            time.sleep(1)
            rc, out = self.wine.run(self.path, *[str(s) for s in steps])
        lines = out.splitlines()
        if rc != 0:
            self.failures.append("driver %s (exit %d): %s" % (" ".join(map(str, steps)), rc, out.strip()))
        return lines

    def get(self, field):
        lines = self("get", field)
        prefix = field + " "
        return lines[-1][len(prefix):] if lines and lines[-1].startswith(prefix) else (
            "" if lines and lines[-1] == field else None)


def screenshot(screens, name, crop=None):
    """The screen as a user sees it, cropped around the bar when given its rect."""
    os.makedirs(screens, exist_ok=True)
    path = os.path.join(screens, name)
    subprocess.run(["import", "-window", "root", path], check=False)
    if crop:
        left, top, right, bottom = crop
        left, top = max(left - 10, 0), max(top - 10, 0)
        subprocess.run(["mogrify", "-crop", "%dx%d+%d+%d" % (right - left + 10, bottom - top + 10, left, top),
                        "+repage", path], check=False)
    return path


def brightness(path, x, y):
    """The brightness (0-255) of one pixel of a picture, or None."""
    out = subprocess.run(["convert", "%s[1x1+%d+%d]" % (path, x, y), "-colorspace", "Gray", "-format",
                          "%[fx:int(255*p.r)]", "info:"], capture_output=True, text=True, check=False).stdout
    return int(out) if out.strip().isdigit() else None


def window_rect(lines):
    """The rect the driver printed for a window, or None."""
    for line in lines:
        if line.startswith("rect "):
            return [int(v) for v in line.split()[1:]]
    return None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--wine-run", required=True)
    ap.add_argument("--bar", required=True, help="Velmarin.exe")
    ap.add_argument("--pindle", required=True, help="Pindle.dll")
    ap.add_argument("--driver", required=True, help="bar_driver.exe")
    ap.add_argument("--gallery", required=True, help="window_gallery.exe")
    ap.add_argument("--data-build", required=True, help="build/win/data")
    ap.add_argument("--data-source", required=True, help="data/")
    ap.add_argument("--screens", required=True, help="build/screens")
    args = ap.parse_args()
    args.wine_run = os.path.abspath(args.wine_run)
    wine = Wine(args.wine_run)
    prefix = os.environ.get("WINEPREFIX") or os.path.join(os.path.dirname(args.wine_run), "..", "build", "wineprefix")
    strings = lang_strings(os.path.join(args.data_source, "lang.xml"))
    failures = Failures()
    check = failures.check
    drive = Driver(wine, "Z:" + os.path.abspath(args.driver).replace("/", "\\"), failures)

    wine.install_data(prefix, args.data_build)

    old = {n: wine.reg_query(SHELL_FOLDERS, n) for n in ("AppData", "Personal")}
    # Without a window manager Wine waits two seconds for one whenever a window
    # with a caption closes; the programs' windows are left unmanaged instead.
    unmanaged = [r"HKCU\Software\Wine\AppDefaults\%s" % os.path.basename(p) for p in (args.bar, args.gallery)]
    for key in unmanaged:
        wine.reg_set(key + r"\X11 Driver", "Managed", "N")
    bar = None
    with tempfile.TemporaryDirectory() as home, tempfile.TemporaryDirectory() as documents, \
            tempfile.TemporaryDirectory() as install, tempfile.TemporaryFile() as bar_out:
        wine.reg_set(SHELL_FOLDERS, "AppData", "Z:" + home.replace("/", "\\"))
        wine.reg_set(SHELL_FOLDERS, "Personal", "Z:" + documents.replace("/", "\\"))
        # A program in the user's own folder, which the index scans: it leaves a
        # mark when it runs.
        marker = os.path.join(documents, "started.txt")
        os.makedirs(os.path.join(documents, "Velmarin"))
        with open(os.path.join(documents, "Velmarin", "Thunderbolt Mailer.bat"), "w", newline="\r\n") as bat:
            bat.write("@echo off\necho started> \"%s\"\n" % ("Z:" + marker.replace("/", "\\")))
        for f in (args.bar, args.pindle):
            shutil.copy(f, install)
        bar_path = "Z:" + os.path.join(install, os.path.basename(args.bar)).replace("/", "\\")
        try:
            bar = subprocess.Popen([args.wine_run, bar_path], cwd=install, stdin=subprocess.DEVNULL, stdout=bar_out,
                                   stderr=bar_out)

            # The first start: the configuration window comes before the data.
            settings_title = strings[131]
            lines = drive("window", settings_title, 60000)
            check("the first start opens the configuration window", lines[:1],
                  ["window %s\t#32770" % settings_title])
            screenshot(args.screens, "configuration.png", window_rect(lines))
            # Starting at sign-in: the box checked sets the per-user Run value.
            wine.run("reg", "delete", RUN_KEY, "/v", "Velmarin", "/f")
            drive("settext", settings_title, 1008, "1 Harbour Street", "check", settings_title, 1030, 1,
                  "click", settings_title, 1)
            drive("bar", 60000)
            config = os.path.join(home, "Velmarin", "Config.ini")
            text = open(config, "rb").read().decode("utf-16-le" if open(config, "rb").read(2) == b"\xff\xfe"
                                                    else "utf-8", "replace") if os.path.exists(config) else ""
            check("OK saved the office address", re.search(r"Office=1 Harbour Street", text) is not None, True)
            check("the first start is over", re.search(r"FirstTime=0", text) is not None, True)
            check("the sign-in box set the Run value", wine.reg_query(RUN_KEY, "Velmarin"), '"%s"' % bar_path)

            # Hidden at start: only the notification icon.
            check("hidden at start, with its icon", drive("visible", "tray"), ["visible 0", "tray 1"])

            # A second start hands over to the running bar and ends at once.
            rc, _ = wine.run(bar_path, cwd=install, timeout=60)
            check("a second start ends with 0", rc, 0)
            check("the first bar keeps running", bar.poll(), None)
            check("the second start summons the running bar", drive("wait", "visible", "1", 5000), ["visible 1"])
            drive("key", "escape", "wait", "visible", "0", 5000)

            # Summon: shown, the input focused, the prompt and the hint.
            lines = drive("summon", "focus", 5000, "get", "result", "get", "detail", "get", "input")
            check("summoned", lines[1:], ["result " + strings[50002], "detail " + strings[50088], "input "])

            # Completions appear as a sentence is typed; five rows show, the rest scroll.
            drive("sleep", 150, "type", "s")
            first = drive.get("list").split("|")
            check("completions of s", len(first) > 1, True)
            drive("type", "end ")
            listed = drive.get("list").split("|")
            check("completions of 'send '", all(e.lower().startswith("send ") for e in listed) and len(listed) > 5,
                  True)
            check("five rows show", drive.get("rows"), "5")
            lines = drive("key", "down", "wait", "sel", "0", 3000, "get", "detail", "get", "input")
            check("the first completion selected", lines[-1], "input " + listed[0])
            check("its detail shown", lines[-2] != "detail " + strings[50088] and lines[-2] != "detail ", True)
            icon = drive.get("icon")
            lines = drive("key", "down", "wait", "sel", "1", 3000, "get", "input")
            check("the second completion selected", lines[-1], "input " + listed[1])
            check("an e-mail sentence shows another icon than the first", drive.get("icon") != icon, True)
            rect = [int(v) for v in drive.get("rect").split()]
            screenshot(args.screens, "bar-completions.png", rect)

            # Tab extends the text to what every listed entry shares.
            drive("erase", 60, "type", "wea")
            listed = drive.get("list").split("|")
            expected = extend("wea", listed)
            check("Tab has something to add to 'wea'", len(expected) > 3, True)
            check("Tab", drive("key", "tab", "wait", "input", expected, 3000)[-1:], ["input " + expected])

            # Light and dark: the bar follows the app theme, also when it changes.
            try:
                for light, name in ((0, "bar-dark.png"), (1, "bar-light.png")):
                    wine.run("reg", "add", PERSONALIZE_KEY, "/v", "AppsUseLightTheme", "/t", "REG_DWORD", "/d",
                             str(light), "/f")
                    drive("setting", "ImmersiveColorSet", "sleep", 300)
                    rect = [int(v) for v in drive.get("rect").split()]
                    shot = screenshot(args.screens, name, rect)
                    # A point of the bar's own background, beside the icon (the shot
                    # begins 10 pixels before the bar).
                    level = brightness(shot, 10 + 4, 10 + rect[3] - rect[1] - 4)
                    check("the bar's background, %s" % ("light" if light else "dark"),
                          level is not None and (level > 150 if light else level < 80), True)
            finally:
                wine.run("reg", "delete", PERSONALIZE_KEY, "/v", "AppsUseLightTheme", "/f")
                drive("setting", "ImmersiveColorSet")

            # A whole sentence's entry names its reading before Enter.
            cmds = open(os.path.join(args.data_source, "Cmds.xml"), encoding="utf-8").read()
            email = re.search(r"<Type>CM_EMAIL</>.*?<CmdName>(.*?)</>", cmds, re.S).group(1)
            drive("erase", 60, "type", "send mail to bob about lunch")
            lines = drive("key", "down", "wait", "sel", "0", 3000, "get", "detail")
            check("the reading in the detail", lines[-1], "detail %s \u2014 bob; lunch" % email)
            rect = [int(v) for v in drive.get("rect").split()]
            screenshot(args.screens, "bar-reading.png", rect)

            # Enter runs a calculation into the input line.
            drive("erase", 60)
            for sentence, answer in (("2*(3+4)", "14"), ("10-4", "6"), ("7*6", "42")):
                drive("type", sentence)
                check("Enter on " + sentence, drive("key", "enter", "wait", "input", answer, 10000)[-1:],
                      ["input " + answer])
                drive("erase", len(answer))

            # The history: the down arrow in the empty input lists it newest
            # first, the next one takes the newest; typing filters it.
            lines = drive("key", "down", "sleep", 300, "get", "list")
            history = lines[-1][len("list "):].split("|")
            check("the history, newest first", history[:3], ["7*6", "10-4", "2*(3+4)"])
            check("the down arrow takes the newest", drive("key", "down", "wait", "input", "7*6", 3000)[-1:],
                  ["input 7*6"])
            drive("erase", 3, "key", "down", "sleep", 300, "type", "1", "sleep", 200)
            check("typing filters the history", drive.get("list"), "10-4")
            drive("erase", 1, "sleep", 200)
            check("emptied: back to completion", "7*6" in drive.get("list").split("|"), False)

            # Part of a program's name: its entry comes first, and Enter starts it.
            drive("type", "thunder")
            listed = drive.get("list").split("|")
            check("the partial name lists its program first", listed[:1], ["Thunderbolt Mailer "])
            rect = [int(v) for v in drive.get("rect").split()]
            screenshot(args.screens, "bar-program.png", rect)
            drive("key", "enter")
            for _ in range(100):
                if os.path.exists(marker):
                    break
                time.sleep(0.1)
            check("Enter on the partial name started the program", os.path.exists(marker), True)
            drive("wait", "visible", "0", 5000)
            drive("summon", "focus", 5000)
            drive("erase", 10)

            # Escape hides the bar.
            check("Escape hides", drive("key", "escape", "wait", "visible", "0", 5000), ["visible 0"])

            # The notification icon's menu.
            lines = drive("menu")
            menu = [int(v) for v in lines[-1].split()[1:]] if lines and lines[-1].startswith("menu ") else None
            check("the menu's commands", menu is not None, True)
            screenshot(args.screens, "menu.png", menu)
            drive("endmenu")

            # The configuration window from the menu: unchecking the box removes the value.
            drive("command", 32773)
            lines = drive("window", settings_title, 10000)
            check("the sign-in box shows the value", [l for l in lines if l.startswith("  1030")][:1],
                  ["  1030\t%s\t1" % strings[1030]])
            drive("check", settings_title, 1030, 0, "click", settings_title, 1)
            drive("sleep", 300)
            check("unchecked, the Run value is gone", wine.reg_query(RUN_KEY, "Velmarin"), None)

            # The about box from the menu.
            drive("command", 32771)
            lines = drive("window", strings[103], 10000)
            check("the about box shows the version",
                  any(re.search(r"%s \d+\.\d+\.\d+" % re.escape(strings[1014]), l) for l in lines), True)
            screenshot(args.screens, "about.png", window_rect(lines))
            drive("closeboxes")

            # Exit: the process ends.
            drive("quit")
            try:
                check("Exit ends the program", bar.wait(timeout=30), 0)
            except subprocess.TimeoutExpired:
                failures.append("the bar did not end after Exit")

            # Without its hook library the bar says so once, then works from its icon.
            os.remove(os.path.join(install, os.path.basename(args.pindle)))
            bar = subprocess.Popen([args.wine_run, bar_path], cwd=install, stdin=subprocess.DEVNULL, stdout=bar_out,
                                   stderr=bar_out)
            cannot = strings[50021].split("%s")[0]
            lines = drive("box", cannot, 60000)
            check("no hook library: its message, with the path",
                  lines[-1:] == ["box " + strings[50021].replace("%s", "Z:" + install.replace("/", "\\") +
                                                                 "\\Pindle.dll")], True)
            check("no hook library: the bar still starts", drive("bar", 30000, "visible", "tray"),
                  ["bar", "visible 0", "tray 1"])
            drive("command", 32775)
            check("no hook library: the menu opens the bar", drive("focus", 5000)[-1:][0].startswith("focus"), True)
            drive("quit")
            try:
                bar.wait(timeout=30)
            except subprocess.TimeoutExpired:
                failures.append("the bar without its hook library did not end after Exit")

            # The result window, which no shipped command opens yet, on its own.
            answer = "Ann Lee\\nE-mail: ann@example.com\\nMobile phone: 555 0100"
            gallery = subprocess.Popen([args.wine_run, "Z:" + os.path.abspath(args.gallery).replace("/", "\\"),
                                        "result", answer], stdin=subprocess.DEVNULL, stdout=bar_out,
                                       stderr=bar_out)
            lines = drive("window", strings[132], 20000)
            if gallery.poll() is not None:
                failures.append("window_gallery ended with %d" % gallery.returncode)
            check("the result window shows the text", [l for l in lines if l.startswith("  1008")],
                  ["  1008\tAnn Lee\\r\\nE-mail: ann@example.com\\r\\nMobile phone: 555 0100"])
            screenshot(args.screens, "result.png", window_rect(lines))
            drive("click", strings[132], 1011)
            try:
                check("Close ends the result window with 0", gallery.wait(timeout=30), 0)
            except subprocess.TimeoutExpired:
                gallery.kill()
                failures.append("the result window did not close")
        finally:
            if bar is not None and bar.poll() is None:
                bar.kill()
            for n, v in old.items():
                if v is not None:
                    wine.reg_set(SHELL_FOLDERS, n, v)
            for key in unmanaged:
                wine.run("reg", "delete", key, "/f")
            wine.run("reg", "delete", RUN_KEY, "/v", "Velmarin", "/f")
    for f in failures:
        print("FAILED " + f)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
