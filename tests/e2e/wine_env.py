"""What the end-to-end tests and the measurements under Wine share: the plain
user-interface strings, Wine programs run with their output in files, the
registry values they change, and the built data installed where an
installation puts them."""
import os
import re
import shutil
import subprocess
import sys
import tempfile

SHELL_FOLDERS = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders"


def lang_strings(path):
    """id -> text of the plain lang.xml source."""
    strings, current = {}, None
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = re.search(r"<Id>(\d+)</>", line)
            if m:
                current = int(m.group(1))
            m = re.search(r"<Str>(.*?)</>", line)
            if m and current is not None:
                strings[current] = m.group(1)[:63]
    return strings


class Wine:
    def __init__(self, wine_run):
        self.wine_run = os.path.abspath(wine_run)

    def run(self, *args, stdin="", cwd=None, timeout=120):
        """Exit code and standard output of a Windows program. The output goes to
        files, not pipes: a program started under Wine keeps the handles it was
        given, and a pipe would stay open as long as it runs."""
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            res = subprocess.run([self.wine_run] + list(args), input=stdin.encode(), stdout=out, stderr=err,
                                 cwd=cwd, timeout=timeout)
            out.seek(0)
            return res.returncode, out.read().decode("utf-8", "replace").replace("\r\n", "\n")

    def reg_query(self, key, value):
        _, out = self.run("reg", "query", key, "/v", value)
        m = re.search(r"REG_SZ\s+(.*)", out)
        return m.group(1).strip() if m else None

    def reg_set(self, key, value, data):
        rc, out = self.run("reg", "add", key, "/v", value, "/t", "REG_SZ", "/d", data, "/f")
        if rc != 0:
            sys.exit("reg add %s /v %s failed (%d): %s" % (key, value, rc, out))

    def install_data(self, prefix, data_build):
        """The enveloped data of the build, in the prefix's all-users data folder."""
        common = self.reg_query(SHELL_FOLDERS.replace("HKCU", "HKLM"), "Common AppData")
        target = os.path.join(prefix, "drive_c", common[3:].replace("\\", "/"), "Velmarin")
        os.makedirs(target, exist_ok=True)
        for name in os.listdir(data_build):
            shutil.copy(os.path.join(data_build, name), target)


def win_path(path):
    """A Linux path as Wine's Z: drive shows it."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class DataFolders:
    """Points the per-user and all-users data folders ("AppData" and "Common
    AppData") at folders of the test's own, in both "Shell Folders" and "User
    Shell Folders" (Wine writes the first anew from the second whenever a program
    asks the shell for a folder), and puts back what was there, together with
    the other registry values the test names, when restored."""

    COMMON = SHELL_FOLDERS.replace("HKCU", "HKLM")

    def __init__(self, wine, values=()):
        self.wine = wine
        self.values = [(SHELL_FOLDERS, "AppData"), (self.COMMON, "Common AppData")] + list(values)
        self.old = {kv: wine.reg_query(*kv) for kv in self.values}
        self.user_shell = [(key.replace("Shell Folders", "User Shell Folders"), name) for key, name in self.values[:2]]
        self.old_expand = {kv: self._expand_query(*kv) for kv in self.user_shell}

    def _expand_query(self, key, value):
        _, out = self.wine.run("reg", "query", key, "/v", value)
        m = re.search(r"REG_EXPAND_SZ\s+(.*)", out)
        return m.group(1).strip() if m else None

    def point(self, home, common):
        for (key, name), folder in zip(self.values[:2], (home, common)):
            self.wine.reg_set(key, name, win_path(folder))
            self.wine.run("reg", "add", key.replace("Shell Folders", "User Shell Folders"), "/v", name, "/t",
                          "REG_EXPAND_SZ", "/d", win_path(folder), "/f")

    def restore(self):
        for (key, name), value in self.old_expand.items():
            if value is not None:
                self.wine.run("reg", "add", key, "/v", name, "/t", "REG_EXPAND_SZ", "/d", value, "/f")
        for (key, name), value in self.old.items():
            if value is not None:
                self.wine.reg_set(key, name, value)
            else:
                self.wine.run("reg", "delete", key, "/v", name, "/f")
