#!/usr/bin/env python3
"""DuzoVuzadi.exe end to end under Wine, against the loopback stand-ins of
tests/stand-ins/web_standin.py: request tasks of each kind with their result
files, the uploads of the statistics and the unrecognised sentences, the
updater's signed data update reaching a running command bar, which then
understands a new template, the refusals of unsigned or wrongly signed files,
and an application update that the user declines and then one that upgrades
the installed product through msiexec.

The per-user and all-users data folders are temporary ones, and every registry
value the test changes is put back."""
import argparse
import base64
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "stand-ins"))
from wine_env import SHELL_FOLDERS, DataFolders, Wine, lang_strings, win_path as win  # noqa: E402
from web_standin import WebStandin  # noqa: E402
import installer_e2e as installer  # noqa: E402

PRODUCT = r"HKLM\Software\Tavik\Velmarin"
USER_PRODUCT = r"HKCU\Software\Tavik\Velmarin"
COMMON = DataFolders.COMMON
UPGRADE_CODES = r"HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Installer\UpgradeCodes\4C1E07A2B95D3F6081CA2E47D9B0536F"
NEW_TEMPLATE = """
<CmdTemplate>
  <Command>CM_CALC</>
  <Template>reckon *</>
  <Args>ARG_CALC_INPUT</>
</CmdTemplate>
"""


class Failures(list):
    def check(self, what, got, expected):
        if got != expected:
            self.append("%s:\n  expected %r\n  got      %r" % (what, expected, got))
        print("%s: %s" % ("ok" if got == expected else "FAILED", what), flush=True)
        return got == expected

    def true(self, what, value, detail=""):
        if not value:
            self.append("%s %s" % (what, detail))
        print("%s: %s" % ("ok" if value else "FAILED", what), flush=True)
        return bool(value)


def read(path, mode="rb"):
    if not os.path.exists(path):
        return None
    with open(path, mode) as f:
        return f.read()


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("utf-8"))


def log_text(home):
    """The shared log: the bar writes UTF-16 lines, the agent single-byte ones."""
    data = read(os.path.join(home, "Velmarin", "Velmarin.log")) or b""
    return data.replace(b"\x00", b"").decode("utf-8", "replace")


def config(home, **switches):
    text = "[General]\r\nFirstTime=0\r\n" + "".join("%s=%s\r\n" % kv for kv in switches.items())
    write(os.path.join(home, "Velmarin", "Config.ini"), text)


def set_switches(home, **switches):
    """Changes keys of [General] in the settings file the bar wrote, in its own encoding."""
    path = os.path.join(home, "Velmarin", "Config.ini")
    raw = read(path) or b""
    wide = raw[:2] == b"\xff\xfe"
    text = raw.decode("utf-16-le" if wide else "utf-8")
    for key, value in switches.items():
        text, n = re.subn(r"(?m)^%s=.*$" % key, "%s=%s" % (key, value), text)
        if n == 0:
            text = text.replace("[General]\r\n", "[General]\r\n%s=%s\r\n" % (key, value), 1)
    write(path, text.encode("utf-16-le") if wide else text.encode("utf-8"))


def update_list(sections):
    text = "# update list\n<SectionNum>%d</>\n" % len(sections)
    for kind, version, files in sections:
        text += "<Section>\n<Type>%s</>\n<Version>%s</>\n<Num>%d</>\n" % (kind, version, len(files))
        for local, url, cmd in files:
            text += "<File>\n<LocalName>%s</>\n<WebPath>%s</>\n" % (local, url)
            if cmd:
                text += "<ShellCmd>%s</>\n" % cmd
            text += "</File>\n"
        text += "</Section>\n"
    return text


class Agent:
    def __init__(self, wine, path, home):
        self.wine, self.path, self.home = wine, path, home

    def run(self, *args, timeout=120):
        rc, out = self.wine.run(self.path, *[str(a) for a in args], timeout=timeout)
        return rc, out

    def task(self, lines):
        path = os.path.join(self.home, "Velmarin", "Args.txt")
        write(path, "# first empty line for utf8\n" + "".join(l + "\n" for l in lines))
        return self.run(0, 1, 0, '"%s"' % win(path))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--wine-run", required=True)
    ap.add_argument("--agent", required=True)
    ap.add_argument("--bar", required=True)
    ap.add_argument("--pindle", required=True)
    ap.add_argument("--driver", required=True)
    ap.add_argument("--envelope", required=True, help="the native envelope tool")
    ap.add_argument("--data-build", required=True)
    ap.add_argument("--data-source", required=True)
    ap.add_argument("--sign-tool", required=True)
    ap.add_argument("--key", required=True, help="the build's private test key")
    ap.add_argument("--msi", help="Velmarin.msi")
    ap.add_argument("--newer-msi", help="the newer test package")
    ap.add_argument("--newer-version")
    ap.add_argument("--vmcli", help="vmcli.exe, for the status posts")
    args = ap.parse_args()
    args.wine_run = os.path.abspath(args.wine_run)
    # Wine's menu builder would copy the package's shortcut into the host's own menus.
    os.environ["WINEDLLOVERRIDES"] = (os.environ.get("WINEDLLOVERRIDES") or "mscoree,mshtml=") + \
        ";winemenubuilder.exe=d"
    wine = Wine(args.wine_run)
    failures = Failures()
    check = failures.check

    def sign(*paths):
        subprocess.run([sys.executable, args.sign_tool, args.key] + list(paths), check=True)

    folders = DataFolders(wine, [(PRODUCT, n) for n in ("AppVersion", "DataVersion", "InstallDir", "Lang",
                                                        "WebUpdatePath")] +
                          [(USER_PRODUCT, n) for n in ("UserId", "Stat")])
    unmanaged = r"HKCU\Software\Wine\AppDefaults\%s\X11 Driver" % os.path.basename(args.bar)
    bar = None
    home, common, www, install = (tempfile.mkdtemp(prefix="vm-agent-") for _ in range(4))
    server = WebStandin(www)
    bar_out = tempfile.TemporaryFile()
    try:
        folders.point(home, common)
        data = os.path.join(common, "Velmarin")
        os.makedirs(data)
        for name in os.listdir(args.data_build):
            shutil.copy(os.path.join(args.data_build, name), data)
        for f in (args.agent, args.bar, args.pindle):
            shutil.copy(f, install)
        for name, value in (("AppVersion", "0.0.1"), ("DataVersion", "2009.05"), ("InstallDir", win(install) + "\\"),
                            ("Lang", "en"), ("WebUpdatePath", server.address)):
            wine.reg_set(PRODUCT, name, value)
        wine.reg_set(USER_PRODUCT, "Stat", "0000000C270F040051B12C")
        wine.run("reg", "delete", USER_PRODUCT, "/v", "UserId", "/f")
        config(home)
        agent = Agent(wine, win(os.path.join(install, "DuzoVuzadi.exe")), home)
        user = os.path.join(home, "Velmarin")
        out_file = os.path.join(user, "Out.txt")
        rules = os.path.join(user, "Rules.xml")
        write(rules, "<Rules>\n<Entry>\n<Type>Skip</>\n<Key><b></>\n<Name>-</>\n<Count>1</>\n<OnSuccess>1</>\n"
                     "</Entry>\n--\n<Entry>\n<Type>Entry</>\n<Key></b></>\n<Name>Carrier</>\n<Count>0</>\n"
                     "<OnSuccess>1</>\n</Entry>\n--\n<Entry>\n<Type>HttpErrCode</>\n<Key>-</>\n<Name>Error</>\n"
                     "<Count>0</>\n<OnSuccess>0</>\n</Entry>\n")
        server.pages["/carrier"] = (200, b"<html>abc<b>42</b>xyz</html>\n")

        # ---- Request tasks ----
        def task(what, lines, expected):
            if os.path.exists(out_file):
                os.remove(out_file)
            server.requests.clear()
            agent.task(lines)
            got = read(out_file)
            check(what, got.decode("utf-8", "replace") if got is not None else None, expected)
            return server.requests[-1] if server.requests else {}

        seen = task("a GET task's result", ["DIRECT_RES_GET", server.address, "/echo", "?x=1&y=%26", win(out_file),
                                            win(rules), "no"], "200\nGET /echo?x=1&y=%26\n\n")
        check("no Authorization for \"no\"", "authorization" in seen.get("headers", {}), False)
        check("the Host header carries the port", seen.get("headers", {}).get("host"), "127.0.0.1:%d" % server.port)
        seen = task("a POST task's result", ["DIRECT_RES_POST", "127.0.0.1:%d" % server.port, "/echo", "a=1&b=%26",
                                             win(out_file), win(rules), "Basic dXNlcjpwYXNz"],
                    "200\nPOST /echo\na=1&b=%26\nauthorization: Basic dXNlcjpwYXNz\n\n")
        check("the POST's form body", seen.get("body"), "a=1&b=%26")
        task("a 404 with its HttpErrCode entry", ["PARSE_RES_GET", server.address, "/missing", "?q=1", win(out_file),
                                                   win(rules), "no"], "Error=404\r\n")
        task("a PARSE_RES task against its rule file", ["PARSE_RES_POST", server.address, "/carrier", "n=555",
                                                         win(out_file), win(rules), "no"], "Carrier=42\r\n")
        task("an unknown request type writes nothing", ["PARSE_RES_PUT", server.address, "/carrier", "n=555",
                                                        win(out_file), win(rules), "no"], None)
        write(os.path.join(www, "files", "blob.bin"), bytes(range(256)) * 4)
        write(out_file, "old")
        agent.task(["GET_FILE", server.address + "/files/nothing.bin", "/-", "?-", win(out_file)])
        check("a 404 download leaves the target", read(out_file), b"old")
        agent.task(["GET_FILE", server.address + "/files/blob.bin", "/-", "?-", win(out_file)])
        check("a download byte for byte", read(out_file), bytes(range(256)) * 4)
        failures.true("the result files appear whole", not os.path.exists(out_file + ".part"))

        # ---- Uploads ----
        config(home, ReportParserError=1, SendStatistics=1, AutoUpdate=0)
        sentences = ["mail ann & bob = 100% sure", "caf\u00e9 +1"]
        write(os.path.join(user, "ReportCmds.log"), "".join(s + "\n" for s in sentences))
        server.posts.clear()
        rc, _ = agent.run(0, 1, 0)
        check("the maintenance run with uploads", rc, 0)
        reports = [p[1].get("request") for p in server.posts if p[0] == "/stat/addunmatched.php"]
        check("each unrecognised sentence arrives whole", reports, sentences)
        stats = [p[1] for p in server.posts if p[0] == "/stat/addstat.php"]
        check("the counts arrive", [s.get("stat") for s in stats], ["0000000C270F040051B12C"])
        user_id = wine.reg_query(USER_PRODUCT, "UserId") or ""
        check("the installation's identifier goes with them", {p[1].get("user_id") for p in server.posts}, {user_id})
        check("the identifier is 32 hexadecimal digits", bool(re.fullmatch(r"[0-9A-F]{32}", user_id)), True)
        check("the sent report file is gone", os.path.exists(os.path.join(user, "ReportCmds.log")) or
              os.path.exists(os.path.join(user, "ReportCmds.log.temp")), False)

        # ---- A signed data update reaching the running bar ----
        # The bar's first start writes its whole settings file once the
        # configuration window is confirmed; the agent's switch goes into it.
        os.remove(os.path.join(user, "Config.ini"))
        wine.reg_set(unmanaged, "Managed", "N")
        bar = subprocess.Popen([args.wine_run, win(os.path.join(install, "Velmarin.exe"))], cwd=install,
                               stdin=subprocess.DEVNULL, stdout=bar_out, stderr=bar_out)
        rc, out = wine.run(win(args.driver), "firstrun", lang_strings(os.path.join(args.data_source, "lang.xml"))[131],
                           "60000", "hwnd")
        set_switches(home, AutoUpdate=1, ReportParserError=0, SendStatistics=0)
        m = re.search(r"hwnd (-?\d+)", out)
        if not failures.true("the bar runs", m, out):
            bar_out.seek(0)
            print("bar exit:", bar.poll())
            print(bar_out.read().decode("utf-8", "replace")[-3000:])
            print(wine.run(win(args.driver), "windows")[1])
            print(log_text(home)[-3000:])
        hwnd = m.group(1) if m else "0"

        def drive(*steps):
            return wine.run(win(args.driver), *[str(x) for x in steps])[1]

        def completions(text):
            """What the bar lists under text, typed into a freshly summoned bar."""
            out = drive("summon", "focus", 5000, "sleep", 150, "erase", 40, "type", text, "sleep", 300, "get", "list",
                        "key", "escape")
            m = re.search(r"^list (.*)$", out, re.M)
            return m.group(1).split("|") if m else []

        check("before the update no completion offers the new sentence",
              [c for c in completions("reck") if c.lower().startswith("reckon")], [])

        with open(os.path.join(args.data_source, "Lex.xml"), encoding="utf-8") as f:
            plain = f.read() + NEW_TEMPLATE
        plain_path = os.path.join(www, "Lex.plain")
        write(plain_path, plain)
        lex = os.path.join(www, "files", "Lex.xml")
        subprocess.run([args.envelope, "encode", "--header", "Velmarin language data update Lex.xml", plain_path, lex],
                       check=True)
        listing = os.path.join(www, "en", "updates", "updateversions.xml")
        write(listing, update_list([("Data Files", "2009.06", [("Lex.xml", server.address + "/files/Lex.xml",
                                                                None)])]))
        installed_lex = read(os.path.join(data, "Lex.xml"))

        def unchanged(what, why):
            rc, _ = agent.run(hwnd, 1, 0)
            check(what + ": the run fails", rc, 1)
            check(what + ": Lex.xml unchanged", read(os.path.join(data, "Lex.xml")) == installed_lex, True)
            check(what + ": DataVersion unchanged", wine.reg_query(PRODUCT, "DataVersion"), "2009.05")
            failures.true(what + ": the log says why", why in log_text(home), "(looked for %r)" % why)
            check(what + ": nothing left behind", [n for n in os.listdir(data) if n.endswith((".tmp", ".org"))], [])

        unchanged("an unsigned list", "no signature at %s/en/updates/updateversions.xml.sig" % server.address)
        sign(listing)
        write(os.path.join(www, "other.bin"), b"something else")
        sign(os.path.join(www, "other.bin"))
        shutil.copy(os.path.join(www, "other.bin.sig"), lex + ".sig")
        unchanged("a wrongly signed file", "Refusing %s/files/Lex.xml: " % server.address)
        os.remove(lex + ".sig")
        unchanged("an unsigned file", "no signature at %s/files/Lex.xml.sig" % server.address)
        write(os.path.join(www, "en", "updates", "updateversions.xml.sig"), b"\x01" * 64)
        sign(lex)
        unchanged("a list with a wrong signature", "Refusing %s/en/updates/updateversions.xml: " % server.address)
        sign(listing)
        rc, _ = agent.run(hwnd, 1, 0)
        check("the signed update installs", rc, 0)
        check("the new Lex.xml is in place", read(os.path.join(data, "Lex.xml")) == read(lex), True)
        check("DataVersion recorded", wine.reg_query(PRODUCT, "DataVersion"), "2009.06")
        deadline = time.time() + 20
        offered = []
        while time.time() < deadline and not offered:
            offered = [c for c in completions("reck") if c.lower().startswith("reckon")]
            time.sleep(0.5)
        if not failures.true("the running bar reloaded: the new template is completed", offered):
            print(log_text(home)[-1500:])
        out = drive("summon", "focus", 5000, "sleep", 150, "erase", 40, "type", "reckon 6*7", "key", "enter",
                    "wait", "input", "42", 10000, "key", "escape")
        check("and understood: the calculation's answer in the input line", "input 42" in out.splitlines(), True)

        # ---- Status posts through the agent ----
        if args.vmcli:
            status_posts(wine, args, server, data, home, install, failures)

        # ---- Application updates through the installer ----
        if args.msi and args.newer_msi:
            application_updates(wine, agent, args, server, www, data, home, hwnd, failures, sign)
    finally:
        if bar is not None and bar.poll() is None:
            wine.run(win(args.driver), "quit", timeout=60)
            if bar.poll() is None:
                bar.kill()
        server.stop()
        folders.restore()
        wine.run("reg", "delete", os.path.dirname(unmanaged), "/f")
        for d in (home, common, www, install):
            shutil.rmtree(d, ignore_errors=True)
    for f in failures:
        print("FAILED " + f)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


def set_setting(home, section, key, value):
    """Sets key of section in the settings file the bar wrote, in its own encoding."""
    path = os.path.join(home, "Velmarin", "Config.ini")
    raw = read(path) or b""
    wide = raw[:2] == b"\xff\xfe"
    text = raw.decode("utf-16-le" if wide else "utf-8")
    text, n = re.subn(r"(?m)^%s=.*$" % key, lambda _: "%s=%s" % (key, value), text)
    if n == 0:
        header = "[%s]\r\n" % section
        text = text.replace(header, header + "%s=%s\r\n" % (key, value), 1) if header in text else \
            text + header + "%s=%s\r\n" % (key, value)
    write(path, text.encode("utf-16-le") if wide else text.encode("utf-8"))


def scrambled(password):
    """The password as the settings file keeps it (the program's own keystream)."""
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "reference"))
    from envelope_ref import Stream
    stream = Stream(582746193)
    return base64.b64encode(bytes(b ^ stream.next() for b in password.encode())).decode()


def status_posts(wine, args, server, data, home, install, failures):
    """Status posts typed into vmcli, sent by the agent to the stand-in's status
    service, with the host string of the language data pointing at it."""
    check = failures.check
    server.status_service("/1.1/statuses/update.json", "annlee", "s3cret!")
    with open(os.path.join(args.data_source, "lang.xml"), encoding="utf-8") as f:
        plain = f.read()
    for string_id in (50071, 50082):  # the carrier lookup's host, the status service's host
        plain, n = re.subn(r"(<Id>%d</>\s*<Str>)[^<]*(</>)" % string_id, r"\g<1>127.0.0.1:%d\g<2>" % server.port,
                           plain)
        check("the host string %d is there to change" % string_id, n, 1)
    server.pages["/lookup"] = (200, b'{"carrier":"Verizon","npa":"555"}')
    lang = os.path.join(data, "lang.xml")
    shipped = read(lang)
    source = os.path.join(os.path.dirname(data), "lang.plain")
    write(source, plain)
    subprocess.run([args.envelope, "encode", "--header", "Velmarin language data test lang.xml", source, lang],
                   check=True)
    set_setting(home, "Address", "TwitterUser", "annlee")
    set_setting(home, "Address", "TwitterPass", scrambled("s3cret!"))
    shutil.copy(args.vmcli, install)
    vmcli = win(os.path.join(install, os.path.basename(args.vmcli)))
    try:
        def post(text):
            return wine.run(vmcli, "--answer", "yes", "tweet " + text, timeout=120)[1]

        out = post("lunch & coffee + 100% sure")
        if not check("a status with & + % is posted", "Posted to Twitter" in out, True):
            print(out, log_text(home)[-1500:])
        check("and arrives whole", server.statuses, ["lunch & coffee + 100% sure"])
        out = post("a" * 139)
        check("139 bytes are posted", server.statuses[-1:], ["a" * 139])
        out = post("b" * 140)
        check("140 bytes are refused", "The message is too long for Twitter" in out, True)
        check("and never sent", len(server.statuses), 2)
        set_setting(home, "Address", "TwitterPass", scrambled("wrong!"))
        out = post("hello")
        check("a refused post shows the service's reason",
              "Twitter refused the post (401): Could not authenticate you" in out, True)

        # A text message: the carrier of a new number is learnt from the lookup
        # service once, then taken from the phone list.
        set_setting(home, "Address", "Mobile", "5550001111")
        phones = os.path.join(home, "Velmarin", "SmsPhoneList.txt")
        lookups = lambda: [r for r in server.requests if r["path"] == "/lookup"]
        wine.run(vmcli, "text 555-123-4567 saying running late", timeout=120)
        check("the lookup is asked with the number's parts", [r["body"] for r in lookups()],
              ["npa=555&nxx=123&line=4567"])
        check("the carrier learnt is remembered", read(phones), b"5551234567;Verizon\r\n")
        wine.run(vmcli, "text 5551234567 saying here now", timeout=120)
        check("the second message asks nobody", len(lookups()), 1)
    finally:
        write(lang, shipped)


def application_updates(wine, agent, args, server, www, data, home, hwnd, failures, sign):
    """The newer package offered as an application section: declined once, then
    installed through msiexec over the older one. A Velmarin found installed in
    the prefix is set aside and put back, as the installer's own test does."""
    check = failures.check
    prefix = os.environ.get("WINEPREFIX") or os.path.join(os.path.dirname(args.wine_run), "..", "build", "wineprefix")
    p = installer.Prefix(wine, prefix)
    program_files = p.reg_values(r"HKLM\Software\Microsoft\Windows\CurrentVersion")["ProgramFilesDir"]
    menus = [p.reg_values(COMMON)["Common Programs"], p.reg_values(SHELL_FOLDERS)["Programs"]]
    paths = [p.host(program_files + "\\Velmarin\\")] + [p.host(m + "\\Velmarin.lnk") for m in menus]
    with tempfile.TemporaryDirectory() as keep:
        snapshot = installer.Snapshot(wine, paths, keep)
        before = installer.set_aside_installed(p, keep)
        snapshot.clear()
        try:
            application_update_steps(wine, agent, args, server, www, data, home, hwnd, failures, sign)
        finally:
            failures.extend(installer.put_back_installed(p, before))
            problem = snapshot.restore()
            if problem:
                failures.append(problem)


def application_update_steps(wine, agent, args, server, www, data, home, hwnd, failures, sign):
    check = failures.check
    rc, _ = wine.run("msiexec", "/i", win(args.msi), "/qn", timeout=300)
    if not check("the older product installs", rc, 0):
        return
    installed_version = wine.reg_query(PRODUCT, "AppVersion")
    wine.reg_set(PRODUCT, "WebUpdatePath", server.address)
    wine.reg_set(PRODUCT, "DataVersion", "2009.06")
    package = os.path.join(www, "files", "Velmarin.msi")
    shutil.copy(args.newer_msi, package)
    plain = os.path.join(www, "Words.plain")
    with open(os.path.join(args.data_source, "Words.xml"), encoding="utf-8") as f:
        write(plain, f.read())
    words = os.path.join(www, "files", "Words.xml")
    subprocess.run([args.envelope, "encode", "--header", "Velmarin words update", plain, words], check=True)
    listing = os.path.join(www, "en", "updates", "updateversions.xml")
    write(listing, update_list([
        ("App Files", args.newer_version,
         [("UseOrgPkgName", server.address + "/files/Velmarin.msi", 'msiexec /i "%s" /qn')]),
        ("Data Files", "2009.07", [("Words.xml", server.address + "/files/Words.xml", None)])]))
    sign(listing, package, words)
    words_before = read(os.path.join(data, "Words.xml"))

    # Not asked for by the user: the question comes, and No keeps everything.
    proc = subprocess.Popen([args.wine_run, agent.path, hwnd, "1", "0"], stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    rc, out = wine.run(win(args.driver), "answer", "A new version of Velmarin is available", "7", "60000",
                       timeout=90)
    check("the user is asked before the installer", rc, 0)
    proc.wait(timeout=60)
    check("declined: the product stays", wine.reg_query(PRODUCT, "AppVersion"), installed_version)
    check("declined: the later data section is not installed", read(os.path.join(data, "Words.xml")) == words_before,
          True)
    check("declined: DataVersion stays", wine.reg_query(PRODUCT, "DataVersion"), "2009.06")
    failures.true("declined: the log says so", "Not Updating Data - User Request" in log_text(home))
    check("declined: the package waits under its own name", read(os.path.join(data, "Velmarin.msi")) ==
          read(args.newer_msi), True)

    # Asked for: the installer runs without a question and upgrades the product
    # (the package brings its own data files, so the list offers the application alone).
    write(listing, update_list([
        ("App Files", args.newer_version,
         [("UseOrgPkgName", server.address + "/files/Velmarin.msi", 'msiexec /i "%s" /qn')])]))
    sign(listing)
    rc, _ = agent.run(hwnd, 1, 1)
    check("the interactive update run", rc, 0)
    batch = (read(os.path.join(home, "Velmarin", "VelmarinRun.bat")) or b"").decode("latin-1")
    check("the installer's batch line: \"msiexec\", two blanks, the rest of the command", batch.strip(),
          '"msiexec"  /i "%s\\Velmarin.msi" /qn' % win(data))
    deadline = time.time() + 120
    while time.time() < deadline and wine.reg_query(PRODUCT, "AppVersion") != args.newer_version:
        time.sleep(2)
    check("msiexec upgraded the product", wine.reg_query(PRODUCT, "AppVersion"), args.newer_version)
    _, out = wine.run("reg", "query", UPGRADE_CODES)
    check("one product under the upgrade code", len(re.findall(r"^\s+([0-9A-F]{32})\s", out, re.M)), 1)


if __name__ == "__main__":
    sys.exit(main())
