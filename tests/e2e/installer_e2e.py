#!/usr/bin/env python3
"""Velmarin.msi through Wine's msiexec, as a user and the updater use it: the
package is installed, a newer one installed over it (a major upgrade: the older
product goes, one is left), the older one refused over the newer, and the
product uninstalled. After each step the files, the install values, the
Start-menu shortcut and Windows Installer's own registration are what that step
must leave.

The prefix is shared with the other tests: a Velmarin installed before (by
./velmarin run) is removed first and put back afterwards from the package
Windows Installer kept of it, and the install and data folders, the shortcut
and the install values are then restored as they were."""
import argparse
import os
import shutil
import struct
import sys
import tempfile

from wine_env import SHELL_FOLDERS, Wine

UPGRADE_CODE = "{2A70E1C4-D59B-06F3-18AC-E2749D0B35F6}"
PRODUCT_KEY = r"HKLM\Software\Tavik\Velmarin"
RUN_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run"
INSTALLER = r"HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Installer"
UNINSTALL = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"
PRODUCTS = r"HKLM\SOFTWARE\Classes\Installer\Products"
MACHINE_FOLDERS = SHELL_FOLDERS.replace("HKCU", "HKLM")
PROGRAMS = ["Velmarin.exe", "DuzoVuzadi.exe", "Pindle.dll", "vmcli.exe"]


def pack_guid(guid):
    """Windows Installer's registry form of a GUID: the first three groups
    reversed, the two digits of each later byte swapped. Its own inverse."""
    g = guid.strip("{}").replace("-", "")
    return g[7::-1] + g[11:7:-1] + g[15:11:-1] + "".join(g[i + 1] + g[i] for i in range(16, 32, 2))


def unpack_guid(packed):
    g = pack_guid(packed)
    return "{%s-%s-%s-%s-%s}" % (g[:8], g[8:12], g[12:16], g[16:20], g[20:])


def read(path):
    """A file's bytes, or None when there is no such file."""
    if not os.path.isfile(path):
        return None
    with open(path, "rb") as f:
        return f.read()


def pe_sections(path):
    """Section names of a PE file (long names, as the GNU tools write the
    debugging sections', read from its string table) and its symbol count."""
    with open(path, "rb") as f:
        data = f.read()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        return None, None
    _, sections, _, symbols_at, symbols, optional, _ = struct.unpack_from("<HHIIIHH", data, pe + 4)
    strings_at = symbols_at + symbols * 18
    names = []
    for i in range(sections):
        raw = data[pe + 24 + optional + 40 * i:][:8].rstrip(b"\0")
        if raw.startswith(b"/") and symbols_at:
            start = strings_at + int(raw[1:])
            raw = data[start:data.index(b"\0", start)]
        names.append(raw.decode("latin-1"))
    return names, symbols


def shortcut(path):
    """Target and working folder of a shell link (.lnk) file."""
    with open(path, "rb") as f:
        data = f.read()
    flags = struct.unpack_from("<I", data, 0x14)[0]
    at = 0x4C
    if flags & 0x1:  # the target as an item list
        at += 2 + struct.unpack_from("<H", data, at)[0]
    target = None
    if flags & 0x2:  # the target's path
        size, _, info_flags, _, base = struct.unpack_from("<IIIII", data, at)
        if info_flags & 0x1:
            target = data[at + base:data.index(b"\0", at + base)].decode("latin-1")
        at += size
    wide = flags & 0x80
    strings = {}
    for bit, name in ((0x4, "name"), (0x8, "relative"), (0x10, "working"), (0x20, "arguments"), (0x40, "icon")):
        if flags & bit:
            count = struct.unpack_from("<H", data, at)[0]
            at += 2
            n = count * 2 if wide else count
            # Wine counts the terminating NUL in, Windows does not.
            strings[name] = data[at:at + n].decode("utf-16-le" if wide else "latin-1").rstrip("\0")
            at += n
    return target, strings.get("working")


class Prefix:
    """The parts of the prefix the package touches, by their Windows and host names."""

    def __init__(self, wine, prefix):
        self.wine, self.prefix = wine, prefix

    def host(self, windows_path):
        return os.path.join(self.prefix, "drive_c", windows_path[3:].replace("\\", "/"))

    def reg_values(self, key):
        """name -> data of a key's values, or None when there is no such key."""
        rc, out = self.wine.run("reg", "query", key)
        if rc != 0:
            return None
        values = {}
        for line in out.splitlines():
            if line.startswith("    ") and "    REG_" in line:
                name, rest = line[4:].split("    REG_", 1)
                values[name] = rest.split("    ", 1)[1] if "    " in rest else ""
        return values

    def products(self):
        """Product codes registered under Velmarin's UpgradeCode."""
        values = self.reg_values(INSTALLER + r"\UpgradeCodes" + "\\" + pack_guid(UPGRADE_CODE)) or {}
        return sorted(unpack_guid(name) for name in values)

    def msiexec(self, *args):
        rc, _ = self.wine.run("msiexec", *args, "/qn")
        return rc


class Snapshot:
    """The folders, shortcut files and install values as found, put back by restore()."""

    def __init__(self, wine, paths, keep):
        self.wine, self.paths = wine, paths
        self.saved = {}
        for i, path in enumerate(paths):
            if os.path.isdir(path):
                self.saved[path] = os.path.join(keep, "dir%d" % i)
                shutil.copytree(path, self.saved[path], symlinks=True)
            elif os.path.exists(path):
                self.saved[path] = os.path.join(keep, "file%d" % i)
                shutil.copy2(path, self.saved[path])
        self.reg_file = os.path.join(keep, "values.reg")
        rc, _ = wine.run("reg", "export", PRODUCT_KEY, "Z:" + self.reg_file.replace("/", "\\"), "/y")
        self.had_key = rc == 0

    def clear(self):
        for path in self.paths:
            if os.path.isdir(path):
                shutil.rmtree(path)
            elif os.path.exists(path):
                os.remove(path)

    def restore(self):
        self.clear()
        for path, copy in self.saved.items():
            if os.path.isdir(copy):
                shutil.copytree(copy, path, symlinks=True)
            else:
                shutil.copy2(copy, path)
        self.wine.run("reg", "delete", PRODUCT_KEY, "/f")
        if self.had_key:
            rc, out = self.wine.run("reg", "import", "Z:" + self.reg_file.replace("/", "\\"))
            if rc != 0:
                return "reg import of the saved install values failed: " + out
        return None


def set_aside_installed(p, keep):
    """Removes a Velmarin found installed, keeping a copy of its cached package in
    keep; the copies, for put_back_installed()."""
    before = []
    for i, code in enumerate(p.products()):
        props = p.reg_values(INSTALLER + r"\UserData\S-1-5-18\Products" + "\\" + pack_guid(code) +
                             r"\InstallProperties") or {}
        cached = props.get("LocalPackage")
        if not cached or not os.path.exists(p.host(cached)):
            sys.exit("Velmarin %s is installed, but its package is not kept (%r): the test would not "
                     "be able to put it back" % (code, cached))
        os.makedirs(os.path.join(keep, "product%d" % i))
        saved = os.path.join(keep, "product%d" % i, "Velmarin.msi")
        shutil.copy(p.host(cached), saved)
        before.append("Z:" + saved.replace("/", "\\"))
        if p.msiexec("/x", code) != 0:
            sys.exit("the Velmarin installed before the test (%s) could not be removed" % code)
    return before


def put_back_installed(p, before):
    """Removes what the test installed and reinstalls what set_aside_installed()
    removed; the problems, as failures."""
    problems = []
    for code in p.products():
        p.msiexec("/x", code)
    for package in before:
        if p.msiexec("/i", package) != 0:
            problems.append("the Velmarin installed before the test could not be put back (%s)" % package)
    return problems


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--wine-run", required=True)
    ap.add_argument("--msi", required=True, help="build/win/bin/Velmarin.msi")
    ap.add_argument("--version", required=True)
    ap.add_argument("--newer-msi", required=True, help="build/win/test-msi/Velmarin.msi")
    ap.add_argument("--newer-version", required=True)
    ap.add_argument("--programs", required=True, help="build/win/bin, the build's own copies")
    ap.add_argument("--data-build", required=True, help="build/win/data")
    ap.add_argument("--data-source", required=True, help="data/")
    ap.add_argument("--update-server", required=True)
    args = ap.parse_args()
    # Wine's menu builder would copy the shortcut into the host's own menus.
    os.environ["WINEDLLOVERRIDES"] = (os.environ.get("WINEDLLOVERRIDES") or "mscoree,mshtml=") + \
        ";winemenubuilder.exe=d"
    wine = Wine(args.wine_run)
    prefix = os.environ.get("WINEPREFIX") or os.path.join(os.path.dirname(args.wine_run), "..", "build", "wineprefix")
    p = Prefix(wine, prefix)

    failures = []

    def check(what, got, expected):
        if got != expected:
            failures.append("%s:\n  expected %r\n  got      %r" % (what, expected, got))
        return got == expected

    program_files = p.reg_values(r"HKLM\Software\Microsoft\Windows\CurrentVersion")["ProgramFilesDir"]
    install_dir = program_files + "\\Velmarin\\"
    data_dir = p.reg_values(MACHINE_FOLDERS)["Common AppData"] + "\\Velmarin"
    # Windows puts the shortcut in the Start menu of all users; Wine's msiexec
    # takes the user's for every package. It is to be in one of them.
    menus = [p.reg_values(MACHINE_FOLDERS)["Common Programs"], p.reg_values(SHELL_FOLDERS)["Programs"]]
    links = [p.host(m + "\\Velmarin.lnk") for m in menus]
    version_file = os.path.join(args.data_source, "VERSION")
    data_version = read(version_file).decode().strip() if os.path.exists(version_file) else args.version
    data_names = sorted(n for n in os.listdir(args.data_build) if n.endswith((".xml", ".txt")))
    msi = "Z:" + os.path.abspath(args.msi).replace("/", "\\")
    newer_msi = "Z:" + os.path.abspath(args.newer_msi).replace("/", "\\")
    server = "http://127.0.0.1:8731"

    # The build's programs keep their debugging sections, so the check that the
    # installed ones have none can fail.
    for name in PROGRAMS:
        sections, _ = pe_sections(os.path.join(args.programs, name))
        if not sections or not any(s.startswith(".debug") for s in sections):
            failures.append("the build's %s has no debugging sections to strip: %r" % (name, sections))

    def check_installed(step, version, webupdatepath):
        check("%s: install values" % step, p.reg_values(PRODUCT_KEY),
              {"AppVersion": version, "DataVersion": data_version, "InstallDir": install_dir, "Lang": "en",
               "WebUpdatePath": webupdatepath})
        check("%s: the bar starts at sign-in" % step, (p.reg_values(RUN_KEY) or {}).get("Velmarin"),
              '"%sVelmarin.exe"' % install_dir)
        here = p.host(install_dir)
        check("%s: the install folder" % step, sorted(os.listdir(here)) if os.path.isdir(here) else None,
              sorted(PROGRAMS + ["Readme.pdf"]))
        for name in PROGRAMS:
            path = os.path.join(here, name)
            if not os.path.exists(path):
                continue
            built, _ = pe_sections(os.path.join(args.programs, name))
            installed, symbols = pe_sections(path)
            check("%s: %s, its sections and symbols" % (step, name), (installed, symbols),
                  ([s for s in built or [] if not s.startswith(".debug")], 0))
        for folder, names, source in ((here, ["Readme.pdf"], args.programs),
                                      (p.host(data_dir), data_names, args.data_build)):
            for name in names:
                path = os.path.join(folder, name)
                got, built = read(path), read(os.path.join(source, name))
                check("%s: %s, against the build's" % (step, path),
                      "missing" if got is None else "the same" if got == built else "%d bytes, not the same" % len(got),
                      "the same")
        here = p.host(data_dir)
        check("%s: the data folder" % step, sorted(os.listdir(here)) if os.path.isdir(here) else None, data_names)
        found = [link for link in links if os.path.exists(link)]
        if check("%s: the Start-menu shortcut, in one Start menu" % step, len(found), 1):
            check("%s: the shortcut's target and working folder" % step, shortcut(found[0]),
                  (install_dir + "Velmarin.exe", install_dir))
        products = p.products()
        if check("%s: products under the UpgradeCode" % step, len(products), 1):
            packed = pack_guid(products[0])
            check("%s: the package's name" % step,
                  (p.reg_values(PRODUCTS + "\\" + packed + r"\SourceList") or {}).get("PackageName"), "Velmarin.msi")
            check("%s: the product's version" % step,
                  (p.reg_values(UNINSTALL + "\\" + products[0]) or {}).get("DisplayVersion"), version)
        return products

    def check_removed(step, gone):
        check("%s: install values" % step, p.reg_values(PRODUCT_KEY), None)
        check("%s: the sign-in value" % step, (p.reg_values(RUN_KEY) or {}).get("Velmarin"), None)
        for path in [p.host(install_dir), p.host(data_dir)] + links:
            left = sorted(os.listdir(path)) if os.path.isdir(path) else "a file" if os.path.exists(path) else None
            check("%s: what is left of %s" % (step, path), left, None)
        check("%s: products under the UpgradeCode" % step, p.products(), [])
        for code in gone:
            check("%s: %s registered" % (step, code), p.reg_values(PRODUCTS + "\\" + pack_guid(code)), None)

    with tempfile.TemporaryDirectory() as keep:
        snapshot = Snapshot(wine, [p.host(install_dir), p.host(data_dir)] + links, keep)
        before = set_aside_installed(p, keep)
        snapshot.clear()
        try:
            # Each step: what msiexec is given, its exit code (None: any failure),
            # and what it leaves: the version installed and its update server, or
            # nothing installed.
            # The product codes installed so far, in order; the uninstall names the
            # last (or, when none was, the UpgradeCode, which msiexec refuses).
            seen = []
            steps = [
                ("install", lambda: ["/i", msi], 0, (args.version, args.update_server)),
                ("upgrade, another update server", lambda: ["/i", newer_msi, "WEBUPDATEPATH=" + server], 0,
                 (args.newer_version, server)),
                ("the older package over the newer", lambda: ["/i", msi], None, (args.newer_version, server)),
                ("uninstall", lambda: ["/x", seen[-1] if seen else UPGRADE_CODE], 0, None),
            ]
            for step, make_command, rc, leaves in steps:
                command = make_command()
                got = p.msiexec(*command)
                if rc is None:
                    check("%s: msiexec %s fails" % (step, " ".join(command)), got != 0, True)
                else:
                    check("%s: msiexec %s" % (step, " ".join(command)), got, rc)
                if leaves:
                    products = check_installed(step, *leaves)
                    if products and products[0] not in seen:
                        seen.append(products[0])
                else:
                    check_removed(step, seen)
            check("one product code a version", len(seen), 2)
        finally:
            failures.extend(put_back_installed(p, before))
            problem = snapshot.restore()
            if problem:
                failures.append(problem)

    for f in failures:
        print("FAIL " + f)
    print("installer end to end: %d checks failed" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
