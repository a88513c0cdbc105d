#!/usr/bin/env python3
"""vmcli.exe end to end under Wine: the enveloped data of the build are installed
into the prefix's all-users data folder, the per-user data folder is pointed at a
fresh temporary folder, and sentences are run as a user would type them."""
import argparse
import glob
import os
import re
import subprocess
import sys
import tempfile
import time

from wine_env import SHELL_FOLDERS, Wine, lang_strings

def command_name(path, cm):
    """CmdName of a command in the plain Cmds.xml source."""
    text = open(path, encoding="utf-8").read()
    for block in text.split("<Command>")[1:]:
        if re.search(r"<Type>%s</>" % cm, block):
            return re.search(r"<CmdName>(.*?)</>", block).group(1)
    return None


def end_programs(command_line):
    """Ends the Windows programs running with this command line (what a check started)."""
    time.sleep(2)
    ps = subprocess.run(["ps", "-eo", "pid=,args="], stdout=subprocess.PIPE).stdout.decode("utf-8", "replace")
    for line in ps.splitlines():
        pid, _, args = line.strip().partition(" ")
        if args.strip().lower() == command_line:
            try:
                os.kill(int(pid), 15)
            except OSError:
                pass


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--wine-run", required=True)
    ap.add_argument("--vmcli", required=True)
    ap.add_argument("--data-build", required=True, help="build/win/data")
    ap.add_argument("--data-source", required=True, help="data/")
    args = ap.parse_args()
    wine = Wine(args.wine_run)
    prefix = os.environ.get("WINEPREFIX") or os.path.join(os.path.dirname(args.wine_run), "..", "build", "wineprefix")
    strings = lang_strings(os.path.join(args.data_source, "lang.xml"))
    cmds = os.path.join(args.data_source, "Cmds.xml")
    vmcli_path = "Z:" + os.path.abspath(args.vmcli).replace("/", "\\")

    # The shipped data, where an installation puts it.
    wine.install_data(prefix, args.data_build)

    failures = []

    def check(what, got, expected):
        if got != expected:
            failures.append("%s:\n  expected %r\n  got      %r" % (what, expected, got))

    # vmcli's exit code: 0 when it handled what it was given, 1 when --parse found no
    # command (or the data could not be loaded), 2 for a wrong command line.
    def vmcli(*args, rc=0):
        got_rc, out = wine.run(vmcli_path, *args)
        check("exit code of vmcli %s" % " ".join(args), got_rc, rc)
        return out

    old_appdata = wine.reg_query(SHELL_FOLDERS, "AppData")
    # No default mail client, whatever an earlier test left: vmcli would read
    # its contacts at start and say so when it cannot open it.
    mail_clients = r"HKLM\SOFTWARE\Clients\Mail"
    mail_export = tempfile.NamedTemporaryFile(suffix=".reg", delete=False).name
    had_mail = wine.run("reg", "export", mail_clients, "Z:" + mail_export.replace("/", "\\"), "/y")[0] == 0
    wine.run("reg", "delete", mail_clients, "/ve", "/f")
    old_documents = wine.reg_query(SHELL_FOLDERS, "Personal")
    with tempfile.TemporaryDirectory() as home, tempfile.TemporaryDirectory() as documents:
        os.makedirs(os.path.join(home, "Velmarin"))
        wine.reg_set(SHELL_FOLDERS, "AppData", "Z:" + home.replace("/", "\\"))
        wine.reg_set(SHELL_FOLDERS, "Personal", "Z:" + documents.replace("/", "\\"))
        try:
            # The manifest names Windows 10 and 11: the version query answers the
            # version the system gives, not the Windows 8 it tells programs without one.
            def version_number(value):
                _, text = wine.run("reg", "query", r"HKLM\Software\Microsoft\Windows NT\CurrentVersion", "/v", value)
                m = re.search(r"REG_DWORD\s+0x([0-9a-fA-F]+)", text)
                return int(m.group(1), 16) if m else None
            major, minor = version_number("CurrentMajorVersionNumber"), version_number("CurrentMinorVersionNumber")
            if major is None:
                _, text = wine.run("reg", "query", r"HKLM\Software\Microsoft\Windows NT\CurrentVersion", "/v",
                                   "CurrentVersion")
                m = re.search(r"REG_SZ\s+(\d+)\.(\d+)", text)
                major, minor = (int(m.group(1)), int(m.group(2))) if m else (None, None)
            check("--os-version answers the system's version", vmcli("--os-version"), "2 %s.%s\n" % (major, minor))
            # Told to be Windows 10, Wine answers a program without such a manifest 6.2.
            app_version = r"HKCU\Software\Wine\AppDefaults\vmcli.exe"
            wine.reg_set(app_version, "Version", "win10")
            try:
                check("--os-version as Windows 10", vmcli("--os-version"), "2 10.0\n")
            finally:
                wine.run("reg", "delete", app_version, "/v", "Version", "/f")

            out = vmcli("2+3*4")
            check("2+3*4", out, "2\t%s\n3\t14\n" % strings[50045])

            out = vmcli("--parse", "send mail to John Smith about the lunch plan")
            lines = out.splitlines()
            check("--parse command", lines[:1], ["CM_EMAIL"])
            check("--parse arguments", [l.split("\t", 1)[1] for l in lines[2:]], ["John Smith", "the lunch plan"])

            out = vmcli("--parse", "blorp quux zyzzy", rc=1)
            check("--parse without a command", out, "no command\n")

            out = vmcli("--preview", "www.example.com")
            check("--preview www.example.com", out, "32\t%s\n" % command_name(cmds, "CM_BROWSE"))

            # An answer but no sentence: the usage goes to standard error.
            out = vmcli("--answer", "yes", rc=2)
            check("--answer yes without a sentence", out, "")

            # New settings ask before reporting: Cancel reports nothing and asks again.
            question = "?\t%s\\r\\n%s\n" % (strings[50059], strings[50060])
            nothing = "2\t%s\n" % strings[50062]
            report = os.path.join(home, "Velmarin", "ReportCmds.log")
            out = vmcli("--answer", "cancel", "blorp quux zyzzy")
            check("unrecognised, Cancel", out, question + nothing)
            check("nothing reported after Cancel", os.path.exists(report), False)
            out = vmcli("--answer", "yes", "blorp quux zyzzy")
            check("unrecognised, Yes", out, question + nothing)
            out = vmcli("blorp again")
            check("unrecognised, reporting on", out, nothing)
            check("report file", open(report, "rb").read() if os.path.exists(report) else b"",
                  b"blorp quux zyzzy\nblorp again\n")
            # A script recorded from the terminal, then played by its name.
            out = vmcli("--answer", "morning", "--record", "2+3*4", "calculate 7/2", "--record")
            check("recording", out, "?\t%s\n2\t%s\n3\t14\n2\t%s\n3\t3.500000\n1\t%s\n" %
                  (strings[50094], strings[50045], strings[50045], strings[50095]))
            script = os.path.join(documents, "Velmarin", "morning.scr")
            check("script file", open(script, "rb").read() if os.path.exists(script) else b"",
                  "## Velmarin Batch File\n2+3*4\ncalculate 7/2\n".encode("utf-16-le"))
            out = vmcli("morning")
            check("playing the script", out, "2\t%s\n3\t14\n2\t%s\n3\t3.500000\n" % (strings[50045], strings[50045]))

            # Wine's own notepad, found by the program index in the Windows folder.
            out = vmcli("--preview", "notepad")
            check("--preview notepad", re.match(r"67\tc:\\windows\\(system32\\)?notepad\.exe\n$", out.lower()) is not None,
                  True)

            # Part of a program's name: the list shows it first, and --parse and
            # --preview show that Enter would start it.
            os.makedirs(os.path.join(documents, "Velmarin"), exist_ok=True)
            open(os.path.join(documents, "Velmarin", "Thunderbolt Mailer.bat"), "w").write("@echo off\r\n")
            mailer = "Z:" + os.path.join(documents, "Velmarin", "Thunderbolt Mailer.bat").replace("/", "\\")
            out = vmcli("--complete", "thunder")
            check("--complete thunder", out.splitlines()[:1], ["67\tThunderbolt Mailer \t" + mailer])
            for typed in ("thunder", "thundrebolt", "open thunder"):
                check("--parse " + typed, vmcli("--parse", typed), "CM_SHELL\n%s\n" % mailer)
                check("--preview " + typed, vmcli("--preview", typed), "67\t%s\n" % mailer)

            # "cd" says where it went, and the next run starts there: a file of the
            # folder is then known by its name alone.
            working = "2\t%s: (%%s)\n3\t\n" % strings[50063]
            out = vmcli("cd C:\\windows")
            check("cd C:\\windows", out, working % "cd C:\\windows")
            out = vmcli("--preview", "win.ini")
            check("a file of the working folder", out, "67\twin.ini\n")
            out = vmcli("cd \\")
            check("cd \\", out, working % "cd \\")

            # Completion while typing, and Tab.
            out = vmcli("--complete", "no")
            check("--complete no lists notepad",
                  any(re.match(r"67\tnotepad \tc:\\windows\\(system32\\)?notepad\.exe$", l.lower())
                      for l in out.splitlines()), True)
            # The working folder (C:\windows) holds notepad.exe too, so Tab stops
            # where "notepad " and "notepad.exe" part.
            out = vmcli("--tab", "NOTEP")
            check("--tab NOTEP", out, "NOTEpad\n")
            out = vmcli("--complete", "cd C:\\win")
            check("--complete cd C:\\win", out, "69\tcd C:\\windows\\\t\n")

            # A typed folder that exists opens in the file manager.
            out = vmcli("C:\\windows")
            check("typing C:\\windows", out, "2\t%s\n0\t\n" % strings[50045])
            # It went to the file manager through the newest batch file.
            batches = sorted(glob.glob(os.path.join(home, "Velmarin", "VelmarinRun_*.bat")), key=os.path.getmtime)
            check("the batch that opens C:\\windows", open(batches[-1], "rb").read().lower() if batches else b"",
                  b"c:\\windows\\system32\\cmd.exe /c \"explorer\" c:\\windows\r\n")
            end_programs("explorer c:\\windows")

            # The folder browser and the file dialog ask vmcli's console for a path.
            out = vmcli("--answer", "C:\\windows\\system32", "cd")
            lines = out.splitlines()
            check("cd alone: the folder browser", [lines[0], lines[2:]],
                  ["2\t%s" % strings[50045], ["Selected Folder: C:\\windows\\system32",
                                              "2\t%s: (C:\\windows\\system32)" % strings[50063]]])
            out = vmcli("--answer", "", "open file")
            check("the file dialog cancelled", out.splitlines()[2:], ["0\t%s" % strings[50062]])

        finally:
            wine.reg_set(SHELL_FOLDERS, "AppData", old_appdata)
            if had_mail:
                wine.run("reg", "import", "Z:" + mail_export.replace("/", "\\"))
            os.remove(mail_export)
            wine.reg_set(SHELL_FOLDERS, "Personal", old_documents)

    for f in failures:
        print("FAIL " + f)
    print("vmcli end to end: %d checks failed" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
