#!/usr/bin/env python3
"""The Outlook mail client end to end under Wine, with "Microsoft Outlook" as
the default mail client and two stand-ins in place of Outlook's parts: an
Extended MAPI library named by the client's "DLLPathEx" serves profiles,
stores, folders and contacts from a fixture and writes changes back into it
(tests/stand-ins/outlook_mapi/), and an automation server registered as
Outlook.Application records every item it is asked to make, fill, show or save
(tests/stand-ins/outlook/).

vmcli's first start reads the contacts of the first contacts folder met depth
first, the second address included; mail, a meeting, a task and a contact are
made in Outlook; a changed contact is written to the store and read back. Then
each failure — no key for the client, a library without the entry points, no
default profile, no contacts folder, Outlook absent — gives its log line, and
the next command still works.

The data folders are temporary ones, and every registry value the test changes
is put back."""
import argparse
import os
import re
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from wine_env import DataFolders, Wine, win_path as win  # noqa: E402
from agent_e2e import PRODUCT, Failures, log_text, read, set_setting, set_switches, write  # noqa: E402

MAIL_CLIENTS = r"HKLM\SOFTWARE\Clients\Mail"
OUTLOOK_KEY = MAIL_CLIENTS + r"\Microsoft Outlook"
RECORD_SIZE = 836

FIXTURE = """# profiles, stores, and the data store's folders and contacts; the first
# table read answers "busy" once
busy\tQueryRows
profile\tOther
profile\tOutlook\tdefault
store\tArchive
store\tPersonal Folders\tdefault\tdata
folder\tinbox\ttop\tInbox\tIPF.Note\tinbox
folder\twork\ttop\tWork\tIPF.Note
folder\tpeople\twork\tPeople\tIPF.Contact
folder\tcontacts\ttop\tContacts\tIPF.Contact
contact\tjohn\tpeople\tname=John Smith\temail1=john@example.com\temail=jsmith@corp.example.com\tmobile=555-0101
contact\tmary\tpeople\tshort-id\tname=Mary Jones\temail1=mary@example.com
contact\tann\tpeople\tname=Ann Lee\temail1=ann@example.com
contact\tzed\tcontacts\tname=Zed Other\temail1=zed@example.com
"""


def reg_default(wine, key):
    _, out = wine.run("reg", "query", key, "/ve")
    m = re.search(r"REG_(?:EXPAND_)?SZ\s+(.*)", out)
    return m.group(1).strip() if m else None


def reg_value(wine, key, name):
    _, out = wine.run("reg", "query", key, "/v", name)
    m = re.search(r"REG_(?:EXPAND_)?SZ\s+(.*)", out)
    return m.group(1).strip() if m else None


def names_in(contacts_bin):
    kept = read(contacts_bin) or b""
    field = lambda i, at, size: kept[i + at:i + at + size].split(b"\0")[0].decode("utf-8", "replace")
    return [(field(i, 132, 64), field(i, 196, 128), field(i, 324, 128)) for i in range(0, len(kept), RECORD_SIZE)]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--wine-run", required=True)
    ap.add_argument("--vmcli", required=True)
    ap.add_argument("--mapi", required=True, help="the Extended MAPI stand-in library")
    ap.add_argument("--automation", required=True, help="the Outlook.Application stand-in library")
    ap.add_argument("--other-library", required=True, help="a library without MAPI's entry points")
    ap.add_argument("--data-build", required=True)
    ap.add_argument("--data-source", required=True)
    args = ap.parse_args()
    args.wine_run = os.path.abspath(args.wine_run)
    wine = Wine(args.wine_run)
    failures = Failures()
    check = failures.check

    folders = DataFolders(wine, [(PRODUCT, n) for n in ("InstallDir", "Lang")])
    old_default = reg_default(wine, MAIL_CLIENTS)
    old_outlook = {n: reg_value(wine, OUTLOOK_KEY, n) for n in ("DLLPathEx", "DLLPath")}
    had_outlook_key = wine.run("reg", "query", OUTLOOK_KEY)[0] == 0
    home, common, install, work = (tempfile.mkdtemp(prefix="vm-outlook-") for _ in range(4))
    registered = False
    try:
        folders.point(home, common)
        data = os.path.join(common, "Velmarin")
        os.makedirs(data)
        for name in os.listdir(args.data_build):
            shutil.copy(os.path.join(args.data_build, name), data)
        for f in (args.vmcli, args.mapi, args.automation, args.other_library):
            shutil.copy(f, install)
        wine.reg_set(PRODUCT, "InstallDir", win(install) + "\\")
        wine.reg_set(PRODUCT, "Lang", "en")
        wine.run("reg", "add", MAIL_CLIENTS, "/ve", "/t", "REG_SZ", "/d", "Microsoft Outlook", "/f")
        mapi_path = win(os.path.join(install, os.path.basename(args.mapi)))
        wine.reg_set(OUTLOOK_KEY, "DLLPathEx", mapi_path)
        automation = win(os.path.join(install, os.path.basename(args.automation)))
        rc, out = wine.run("regsvr32", "/s", automation)
        registered = check("the Outlook stand-in registers", rc, 0)

        fixture = os.path.join(work, "outlook_mapi.txt")
        write(fixture, FIXTURE)
        mapi_record = os.path.join(work, "mapi_calls.txt")
        items = os.path.join(work, "outlook_items.txt")
        control = os.path.join(work, "outlook_control.txt")
        os.environ.update(VM_OUTLOOK_MAPI_FIXTURE=win(fixture), VM_OUTLOOK_MAPI_RECORD=win(mapi_record),
                          VM_OUTLOOK_RECORD=win(items), VM_OUTLOOK_CONTROL=win(control))
        user = os.path.join(home, "Velmarin")
        contacts_bin = os.path.join(user, "Contacts.bin")
        write(os.path.join(user, "Config.ini"), "[General]\r\nFirstTime=1\r\n[Logger]\r\nDebugLevel=3\r\n")
        vmcli = win(os.path.join(install, os.path.basename(args.vmcli)))

        def run(*words):
            return wine.run(vmcli, *words, timeout=120)[1]

        def item_lines():
            return [line for line in (read(items, "r") or "").splitlines()]

        def reads():
            return [line for line in (read(mapi_record, "r") or "").splitlines() if line.startswith("GetContentsTable")]

        # ---- The first start reads the contacts ----
        out = run("email john, mary about lunch")
        check("the contacts of the first contacts folder met depth first",
              names_in(contacts_bin),
              [("John Smith", "john@example.com", "jsmith@corp.example.com"),
               ("Mary Jones", "mary@example.com", ""), ("Ann Lee", "ann@example.com", "")])
        calls = (read(mapi_record, "r") or "").splitlines()
        failures.true("through the default profile", any("Outlook" in c for c in calls if c.startswith("MAPILogonEx")),
                      "\n".join(calls[:20]))
        check("a busy table is waited for and read again",
              [c.split()[0] for c in calls if c.startswith(("QueryRows", "WaitForCompletion"))][:3],
              ["QueryRows", "WaitForCompletion", "QueryRows"])
        check("everything given back", [c for c in calls if c.startswith("Unload")][-1:], ["Unload live=0"])
        lines = item_lines()
        check("the message is shown in Outlook with its recipients and subject",
              [line for line in lines if line.startswith(("create item", "put ", "display"))],
              ["create item 0", "put To=john@example.com;mary@example.com;", "put Subject=lunch", "display 0"])
        check("and Outlook's objects are released", [line for line in lines if line.startswith("release")],
              ["release item 0", "release application"])

        def since(before, prefix=("create item", "put ", "display", "save", "attach")):
            return [line for line in item_lines()[before:] if line.startswith(prefix)]

        # ---- Items made in Outlook ----
        report = os.path.join(work, "report.txt")
        write(report, "figures\n")
        n = len(item_lines())
        run("email %s to john" % win(report))
        check("a file sent by mail is attached", [x for x in since(n) if x.startswith("attach")], ["attach " + win(report)])

        n = len(item_lines())
        out = run("meeting with john, mary at 3:00 pm tomorrow")
        made = since(n)
        check("a meeting is an appointment shown to the user", made[:1] + made[-1:], ["create item 1", "display 1"])
        check("with its attendees", [x for x in made if x.startswith("put RequiredAttendees")],
              ["put RequiredAttendees=john@example.com;mary@example.com;"])
        check("a subject made of them", [x for x in made if x.startswith("put Subject")],
              ["put Subject=Meeting with john@example.com mary@example.com "])
        failures.true("and tomorrow at 15:00", any(re.match(r"put Start=\d{4}-\d\d-\d\d 15:00$", x) for x in made),
                      repr(made))

        n = len(item_lines())
        run("task call Ann due tomorrow 5:00 pm")
        made = since(n)
        check("a task is shown with its text", [x for x in made if not x.startswith("put DueDate")],
              ["create item 3", "put Subject=call Ann", "display 3"])
        failures.true("and its due time", any(re.match(r"put DueDate=\d{4}-\d\d-\d\d 17:00$", x) for x in made),
                      repr(made))

        n, r = len(item_lines()), len(reads())
        run("--answer", "yes", "add contact Carol King email carol@example.com")
        check("a new contact is saved in Outlook", since(n),
              ["create item 2", "put FullName=Carol King", "put Email1Address=carol@example.com",
               "put Email1AddressType=SMTP", "save 2"])
        check("and the contacts are read again", len(reads()), r + 1)
        check("Outlook keeps it in the contacts folder, where the read finds it",
              [c for c in names_in(contacts_bin) if c[0] == "Carol King"], [("Carol King", "carol@example.com", "")])

        n = len(item_lines())
        run("new message")
        check("an empty message is opened for the user", since(n), ["create item 0", "display 0"])

        # A text message goes to the carrier's gateway as a message shown in Outlook.
        set_setting(home, "Address", "Mobile", "5550001111")
        write(os.path.join(user, "SmsPhoneList.txt"), "5551234567;Verizon\r\n")
        n = len(item_lines())
        run("text 555-123-4567 saying running late")
        made = since(n)
        check("a text message goes to the gateway", [x for x in made if x.startswith(("create", "put To", "display"))],
              ["create item 0", "put To=5551234567@vtext.com;", "display 0"])
        failures.true("with its text", "put Body=running late" in made, repr(made))

        # ---- A contact changed in the store ----
        r = len(reads())
        run("--answer", "yes", "change contact mary email mary@new.example.com")
        calls = (read(mapi_record, "r") or "").splitlines()
        opened = [c for c in calls if "contact=mary" in c and c.startswith("OpenEntry")]
        failures.true("the contact is opened by its long-term identifier",
                      opened and not any(c.endswith(" short") or " short " in c for c in opened), repr(opened))
        failures.true("the change is written to the store", "email1=mary@new.example.com" in (read(fixture, "r") or ""),
                      read(fixture, "r"))
        check("and read back", len(reads()), r + 1)
        check("into the kept contacts, the contact keeping its own name",
              [c for c in names_in(contacts_bin) if "mary" in c[1]], [("Mary Jones", "mary@new.example.com", "")])
        failures.true("with the e-mail's display name made from it",
                      "email1-display=Mary Jones (mary@new.example.com)\\n" in (read(fixture, "r") or ""),
                      read(fixture, "r"))

        # ---- Failures: each logged, and the next command still works ----
        def still_works(what):
            n = len(item_lines())
            write(control, "")
            run("email ann about later")
            check(what + ": the next message still reaches Outlook", since(n, ("create item",)), ["create item 0"])

        def first_start_again():
            set_switches(home, FirstTime=1)

        write(control, "fail create\n")
        run("email ann about news")
        failures.true("Outlook absent: logged", "SendEmail Unable to instantiate Outlook." in log_text(home))
        still_works("Outlook absent")

        kept = read(contacts_bin)
        for what, fixture_text, logged in (
                ("no default profile", FIXTURE.replace("Outlook\tdefault", "Outlook"), "No Default profile found"),
                ("no contacts folder", FIXTURE.replace("IPF.Contact", "IPF.Note"), "Error getting the Contacts folder")):
            write(fixture, fixture_text)
            first_start_again()
            run("2+2")
            failures.true(what + ": logged", logged in log_text(home), log_text(home)[-1500:])
            check(what + ": the kept contacts stay", read(contacts_bin), kept)
        write(fixture, FIXTURE)

        # Without the client's MAPI the mail executor cannot start: the command
        # ends without a word to the user, the log says why, and the rest works.
        other = win(os.path.join(install, os.path.basename(args.other_library)))
        for what, change, logged in (
                ("a library without the entry points", lambda: wine.reg_set(OUTLOOK_KEY, "DLLPathEx", other),
                 ["Faild to GetProcAddress"]),
                ("no library path", lambda: wine.run("reg", "delete", OUTLOOK_KEY, "/v", "DLLPathEx", "/f"),
                 ["Failed to get the DLLPathEx trying DLLPath", "Failed to get the DLLPath"]),
                ("no key for the client", lambda: wine.run("reg", "delete", OUTLOOK_KEY, "/f"),
                 ["No key for the default mailer Microsoft Outlook"])):
            change()
            n = len(item_lines())
            rc, out = wine.run(vmcli, "task water the plants", timeout=120)
            for line in logged:
                failures.true("%s: %r logged" % (what, line), line in log_text(home), log_text(home)[-800:])
            check(what + ": nothing reaches Outlook", since(n), [])
            check(what + ": vmcli ends normally", rc, 0)
            failures.true(what + ": and still answers", run("2+3").strip().endswith("\t5"), "")
            wine.reg_set(OUTLOOK_KEY, "DLLPathEx", mapi_path)
    finally:
        if registered:
            wine.run("regsvr32", "/u", "/s", win(os.path.join(install, os.path.basename(args.automation))))
        if old_default is None:
            wine.run("reg", "delete", MAIL_CLIENTS, "/ve", "/f")
        else:
            wine.run("reg", "add", MAIL_CLIENTS, "/ve", "/t", "REG_SZ", "/d", old_default, "/f")
        if not had_outlook_key:
            wine.run("reg", "delete", OUTLOOK_KEY, "/f")
        else:
            for name, value in old_outlook.items():
                if value is None:
                    wine.run("reg", "delete", OUTLOOK_KEY, "/v", name, "/f")
                else:
                    wine.reg_set(OUTLOOK_KEY, name, value)
        folders.restore()
        for d in (home, common, install, work):
            shutil.rmtree(d, ignore_errors=True)
    for f in failures:
        print("FAILED " + f)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
