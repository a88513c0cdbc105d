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
