#!/usr/bin/env python3
"""Mail through the address-book client end to end under Wine, with Outlook
Express as the default mail client and two stand-in libraries in place of its
own (tests/stand-ins/mail/): the address book named by the registry serves a
fixture of contacts, and the Simple MAPI library the programs load as
"MAPI32.dll" records every message it is handed.

The command bar's first start reads the contacts and keeps them in
Contacts.bin; a message typed to three names reaches the client with their
addresses; "Renew Data" reads them again. A Contacts.bin of the wrong size is
refused and replaced at that request. vmcli, a later start, resolves names from
the kept file without asking the address book, asks which contact is meant
when a name fits two, attaches a file, and says what this client cannot do.

The data folders are temporary ones, and every registry value the test changes
is put back."""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from wine_env import DataFolders, Wine, lang_strings, win_path as win  # noqa: E402
from agent_e2e import PRODUCT, Failures, log_text, read, set_setting, set_switches, write  # noqa: E402

MAIL_CLIENTS = r"HKLM\SOFTWARE\Clients\Mail"
WAB_PATH = r"HKLM\Software\Microsoft\WAB\DLLPath"
RECORD_SIZE = 836
IDM_RENEW_DATA = 32776

# One contact a line: property tag = value, tab-separated (Unicode and 8-bit forms).
CONTACTS = [
    "3001001F=John Smith\t3003001F=john@example.com\t0FFF0102=0A0B0C",
    "3001001F=Mary Jones\t3003001F=mary@example.com\t3A1C001F=555-0102",
    "3001001E=Bob Ray\t3003001E=bob@example.com",
    "3001001F=Ann Lee\t3003001F=ann@example.com",
    "3001001F=Anna Berg\t3003001F=anna@example.com",
    "3001001F=Jörg Weiß\t3003001F=/o=Org/ou=Site/cn=Recipients/cn=jweiss",
]


def reg_default(wine, key):
    _, out = wine.run("reg", "query", key, "/ve")
    m = re.search(r"REG_(?:EXPAND_)?SZ\s+(.*)", out)
    return m.group(1).strip() if m else None


def set_default(wine, key, value):
    if value is None:
        wine.run("reg", "delete", key, "/ve", "/f")
    else:
        wine.run("reg", "add", key, "/ve", "/t", "REG_SZ", "/d", value, "/f")


def messages(path):
    """The messages the Simple MAPI stand-in recorded: subject, text, recipients, files."""
    out, current = [], None
    for line in (read(path, "r") or "").splitlines():
        if line.startswith("send "):
            current = {"subject": None, "text": None, "to": [], "files": []}
        elif current is None:
            continue
        elif line.startswith("subject: "):
            current["subject"] = line[len("subject: "):]
        elif line.startswith("text: "):
            current["text"] = line[len("text: "):]
        elif line.startswith("to: "):
            m = re.search(r"name=(.*) address=(.*) eid=", line)
            current["to"].append(m.group(2) if m else line)
        elif line.startswith("file: "):
            m = re.search(r"path=(.*) name=", line)
            current["files"].append(m.group(1) if m else line)
        elif line == "end":
            out.append(current)
            current = None
    return out


def wab_reads(path):
    return [line for line in (read(path, "r") or "").splitlines() if line == "WABOpen"]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--wine-run", required=True)
    ap.add_argument("--bar", required=True)
    ap.add_argument("--pindle", required=True)
    ap.add_argument("--driver", required=True)
    ap.add_argument("--vmcli", required=True)
    ap.add_argument("--wab", required=True, help="the address book's stand-in library")
    ap.add_argument("--mapi", required=True, help="the Simple MAPI stand-in, MAPI32.dll")
    ap.add_argument("--data-build", required=True)
    ap.add_argument("--data-source", required=True)
    args = ap.parse_args()
    args.wine_run = os.path.abspath(args.wine_run)
    os.environ["WINEDLLOVERRIDES"] = (os.environ.get("WINEDLLOVERRIDES") or "mscoree,mshtml=") + \
        ";winemenubuilder.exe=d;mapi32=n,b"
    wine = Wine(args.wine_run)
    failures = Failures()
    check = failures.check
    strings = lang_strings(os.path.join(args.data_source, "lang.xml"))

    folders = DataFolders(wine, [(PRODUCT, n) for n in ("InstallDir", "Lang")])
    old_defaults = {key: reg_default(wine, key) for key in (MAIL_CLIENTS, WAB_PATH)}
    unmanaged = r"HKCU\Software\Wine\AppDefaults\%s\X11 Driver" % os.path.basename(args.bar)
    home, common, install, work = (tempfile.mkdtemp(prefix="vm-mail-") for _ in range(4))
    bar = None
    bar_out = tempfile.TemporaryFile()
    try:
        folders.point(home, common)
        data = os.path.join(common, "Velmarin")
        os.makedirs(data)
        for name in os.listdir(args.data_build):
            shutil.copy(os.path.join(args.data_build, name), data)
        for f in (args.bar, args.pindle, args.vmcli, args.mapi, args.wab):
            shutil.copy(f, install)
        wine.reg_set(PRODUCT, "InstallDir", win(install) + "\\")
        wine.reg_set(PRODUCT, "Lang", "en")
        set_default(wine, MAIL_CLIENTS, "Outlook Express")
        set_default(wine, WAB_PATH, win(os.path.join(install, os.path.basename(args.wab))))
        fixture = os.path.join(work, "contacts.txt")
        write(fixture, "# the personal address book\n" + "\n".join(CONTACTS) + "\n")
        wab_record = os.path.join(work, "wab_calls.txt")
        mapi_record = os.path.join(work, "mapi_messages.txt")
        os.environ.update(VM_WAB_FIXTURE=win(fixture), VM_WAB_RECORD=win(wab_record),
                          VM_MAPI_RECORD=win(mapi_record))
        user = os.path.join(home, "Velmarin")
        contacts_bin = os.path.join(user, "Contacts.bin")

        def drive(*steps):
            return wine.run(win(args.driver), *[str(x) for x in steps])[1]

        # ---- The command bar: the first start reads the address book ----
        wine.reg_set(unmanaged, "Managed", "N")
        bar = subprocess.Popen([args.wine_run, win(os.path.join(install, "Velmarin.exe"))], cwd=install,
                               stdin=subprocess.DEVNULL, stdout=bar_out, stderr=bar_out)
        out = drive("firstrun", strings[131], 60000, "hwnd")
        if not failures.true("the bar runs", re.search(r"hwnd (-?\d+)", out), out):
            bar_out.seek(0)
            print(bar_out.read().decode("utf-8", "replace")[-3000:], log_text(home)[-3000:])
            return 1
        set_switches(home, AutoUpdate=0, ReportParserError=0, SendStatistics=0)
        set_setting(home, "Logger", "DebugLevel", "1")  # the refusals below are logged at level 1
        check("the first start read the address book once", len(wab_reads(wab_record)), 1)
        calls = (read(wab_record, "r") or "").splitlines()
        check("with the eight columns in their order",
              [c for c in calls if c.startswith("SetColumns")],
              ["SetColumns 0FFF0102 3001001F 3A08001F 3A09001F 3A1C001F 3003001F 3A15001F 3A24001F"])
        check("and gave everything back", [c for c in calls if c.startswith("Unload")], ["Unload live=0"])
        check("the contacts are kept", os.path.getsize(contacts_bin) if os.path.exists(contacts_bin) else None,
              RECORD_SIZE * len(CONTACTS))
        kept = read(contacts_bin) or b""
        names = [kept[i + 132:i + 196].split(b"\0")[0].decode("utf-8") for i in range(0, len(kept), RECORD_SIZE)]
        check("by their names, Unicode and 8-bit alike", names,
              ["John Smith", "Mary Jones", "Bob Ray", "Ann Lee", "Anna Berg", "Jörg Weiß"])
        check("a directory address keeps its last part", kept[5 * RECORD_SIZE + 196:5 * RECORD_SIZE + 202], b"jweiss")

        out = drive("sentence", "email john;mary, bob about lunch", 8000)
        sent = messages(mapi_record)
        if check("one message reaches the mail client", len(sent), 1):
            check("to the three people's addresses", sent[0]["to"],
                  ["john@example.com", "mary@example.com", "bob@example.com"])
            check("about lunch", sent[0]["subject"], "lunch")
        mapi = (read(mapi_record, "r") or "").splitlines()
        check("in a session of its own, shown to the user",
              [re.sub(r"session=\d+ ", "", line) for line in mapi if line.startswith(("logon", "send", "logoff"))],
              ["logon flags=0x2 session=1", "send flags=0x8", "logoff session=1"])
        check("the bar closes", "hidden" in out, True)

        # ---- A kept list of the wrong size is refused, and replaced on request ----
        drive("quit")
        bar.wait(60)
        write(contacts_bin, kept[:RECORD_SIZE - 1])
        bar = subprocess.Popen([args.wine_run, win(os.path.join(install, "Velmarin.exe"))], cwd=install,
                               stdin=subprocess.DEVNULL, stdout=bar_out, stderr=bar_out)
        drive("firstrun", strings[131], 60000)
        failures.true("a kept list of 835 bytes is refused with its size",
                      "Failed File size Corapted 835" in log_text(home), log_text(home)[-1500:])
        check("a later start does not ask the address book", len(wab_reads(wab_record)), 1)
        out = drive("command", IDM_RENEW_DATA, "box", strings[50016], 30000)
        check("Renew Data reads the address book again", len(wab_reads(wab_record)), 2)
        check("and the kept list is whole again", read(contacts_bin), kept)
        drive("quit")
        bar.wait(60)
        bar = None

        # ---- vmcli, a later start: names from the kept list ----
        vmcli = win(os.path.join(install, os.path.basename(args.vmcli)))
        report = os.path.join(work, "report.txt")
        write(report, "figures\n")
        rc, out = wine.run(vmcli, "--answer", "2", "email ann about dinner", timeout=120)
        failures.true("a name that fits two contacts asks which one",
                      strings[50005] in out and "Ann Lee" in out and "Anna Berg" in out, out)
        sent = messages(mapi_record)
        check("the one chosen gets the message", [m["to"] for m in sent[1:]], [["anna@example.com"]])
        rc, out = wine.run(vmcli, "email %s to john" % win(report), timeout=120)
        sent = messages(mapi_record)
        if check("a file sent by mail", len(sent), 3):
            check("is attached", sent[2]["files"], [win(report)])
            check("to its recipient", sent[2]["to"], ["john@example.com"])
        check("names were resolved without the address book", len(wab_reads(wab_record)), 2)
        not_supported = strings[50061].replace("%s", "Outlook Express")
        for sentence in ("meetings on friday", "add contact Carol King carol@example.com"):
            rc, out = wine.run(vmcli, "--answer", "yes", sentence, timeout=120)
            failures.true("%r: this client cannot do it and says so" % sentence, not_supported in out, out)
        check("and nothing more reached it", len(messages(mapi_record)), 3)

        # A text message goes out by mail to the gateway of the number's carrier,
        # known here from the phone list.
        set_setting(home, "Address", "Mobile", "5550001111")
        write(os.path.join(user, "SmsPhoneList.txt"), "5551234567;Verizon\r\n")
        rc, out = wine.run(vmcli, "text 555-123-4567 saying running late", timeout=120)
        sent = messages(mapi_record)
        if check("a text message reaches the mail client", len(sent), 4):
            check("addressed to the carrier's gateway", sent[3]["to"], ["5551234567@vtext.com"])
            check("with its text", sent[3]["text"], "running late")
    finally:
        if bar is not None and bar.poll() is None:
            wine.run(win(args.driver), "quit", timeout=60)
            if bar.poll() is None:
                bar.kill()
        for key, value in old_defaults.items():
            set_default(wine, key, value)
        folders.restore()
        wine.run("reg", "delete", os.path.dirname(unmanaged), "/f")
        for d in (home, common, install, work):
            shutil.rmtree(d, ignore_errors=True)
    for f in failures:
        print("FAILED " + f)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
