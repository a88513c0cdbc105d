#!/usr/bin/env python3
"""tools/sign_update.py against an independent DER encoder and openssl's own
verification: its DER-to-r||s conversion over a table of well-formed and broken
signatures, then whole runs with a fresh key whose 64-byte signatures, turned
back into DER here, openssl verifies (and refuses once the file changes)."""
import argparse
import importlib.util
import os
import subprocess
import sys
import tempfile

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


def der_len(n):
    return bytes([n]) if n < 0x80 else bytes([0x81, n])


def der_int(value):
    """A minimal DER INTEGER of the unsigned big-endian bytes value."""
    v = value.lstrip(b"\0") or b"\0"
    if v[0] & 0x80:
        v = b"\0" + v
    return b"\x02" + der_len(len(v)) + v


def der_sig(r, s):
    body = der_int(r) + der_int(s)
    return b"\x30" + der_len(len(body)) + body


def load_tool(path):
    spec = importlib.util.spec_from_file_location("sign_update", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def conversion_table(tool):
    r = bytes(range(1, 33))                      # high bit clear: no sign byte
    s = bytes(range(0x80, 0xA0))                 # high bit set: DER puts 00 in front
    short = b"\0" + bytes(range(0x11, 0x30))     # 31 significant bytes
    shorter = b"\0\0" + b"\x7f" * 30             # 30
    good = [
        ("r and s of 32 bytes", der_sig(r, r), r + r),
        ("s with a sign byte", der_sig(r, s), r + s),
        ("both with a sign byte", der_sig(s, s), s + s),
        ("short r padded on the left", der_sig(short, s), short + s),
        ("short s padded on the left", der_sig(s, shorter), s + shorter),
    ]
    for name, der, raw in good:
        try:
            got = tool.der_to_raw(der)
            check(got == raw, "%s: %s, not %s" % (name, got.hex(), raw.hex()))
        except tool.SignError as e:
            failures.append("%s: refused (%s)" % (name, e))

    ok = der_sig(r, s)
    body = der_int(r) + der_int(s)
    bad = [
        ("empty", b""),
        ("not a SEQUENCE", b"\x31" + ok[1:]),
        ("SEQUENCE longer than the bytes", b"\x30" + bytes([ok[1] + 1]) + ok[2:]),
        ("SEQUENCE shorter than the bytes", b"\x30" + bytes([ok[1] - 1]) + ok[2:]),
        ("a byte after the SEQUENCE", ok + b"\0"),
        ("a third INTEGER", b"\x30" + der_len(len(body) + 3) + body + b"\x02\x01\x01"),
        ("s missing", b"\x30" + der_len(len(der_int(r))) + der_int(r)),
        ("r not an INTEGER", b"\x30" + bytes([ok[1]]) + b"\x04" + ok[3:]),
        ("negative r", der_sig(b"\x01", b"\x01").replace(b"\x02\x01\x01", b"\x02\x01\x81", 1)),
        ("r with a needless 00", b"\x30\x07\x02\x02\x00\x01\x02\x01\x01"),
        ("r of zero", b"\x30\x06\x02\x01\x00\x02\x01\x01"),
        ("r of 33 significant bytes", der_sig(b"\x01" + r, s)),
        ("empty INTEGER", b"\x30\x05\x02\x00\x02\x01\x01"),
        ("long length not in its shortest form", b"\x30\x81\x06\x02\x01\x01\x02\x01\x01"),
        ("length of two bytes", b"\x30\x82\x00\x06\x02\x01\x01\x02\x01\x01"),
        ("cut inside s", ok[:-1]),
    ]
    for name, der in bad:
        try:
            got = tool.der_to_raw(der)
            failures.append("%s: accepted as %s" % (name, got.hex()))
        except tool.SignError:
            pass


def openssl(*args, check_rc=True):
    done = subprocess.run(["openssl"] + list(args), capture_output=True)
    if check_rc and done.returncode != 0:
        raise RuntimeError("openssl %s: %s" % (" ".join(args), done.stderr.decode(errors="replace")))
    return done


def whole_runs(tool_path, fixture):
    with tempfile.TemporaryDirectory() as tmp:
        key = os.path.join(tmp, "key.pem")
        pub = os.path.join(tmp, "pub.pem")
        openssl("ecparam", "-name", "prime256v1", "-genkey", "-out", key)
        openssl("ec", "-in", key, "-pubout", "-out", pub)

        # Enough files that some r or s comes out with its high bit set, which is
        # where a careless conversion goes wrong.
        files = []
        for i in range(24):
            path = os.path.join(tmp, "file%02d.bin" % i)
            with open(path, "wb") as f:
                f.write(os.urandom(i * 37))
            files.append(path)
        files.append(fixture)
        out = os.path.join(tmp, "fixture.sig")
        run = subprocess.run([sys.executable, tool_path, key] + files[:-1], capture_output=True)
        check(run.returncode == 0, "signing %d files: %s" % (len(files) - 1, run.stderr.decode(errors="replace")))
        run = subprocess.run([sys.executable, tool_path, "--out", out, key, fixture], capture_output=True)
        check(run.returncode == 0, "signing with --out: %s" % run.stderr.decode(errors="replace"))
        check(not os.path.exists(fixture + ".sig"), "--out also wrote beside the file")

        high_bits = 0
        for path in files:
            sig_path = out if path == fixture else path + ".sig"
            if not os.path.exists(sig_path):
                failures.append("no signature %s" % sig_path)
                continue
            raw = open(sig_path, "rb").read()
            if len(raw) != 64:
                failures.append("%s: %d bytes, not 64" % (sig_path, len(raw)))
                continue
            high_bits += (raw[0] & 0x80 != 0) + (raw[32] & 0x80 != 0)
            der_path = sig_path + ".der"
            with open(der_path, "wb") as f:
                f.write(der_sig(raw[:32], raw[32:]))
            good = openssl("dgst", "-sha256", "-verify", pub, "-signature", der_path, path, check_rc=False)
            check(good.returncode == 0, "%s: openssl does not verify it" % os.path.basename(path))
            changed = os.path.join(tmp, "changed")
            with open(path, "rb") as f:
                data = f.read()
            with open(changed, "wb") as f:
                f.write(data + b"x")
            bad = openssl("dgst", "-sha256", "-verify", pub, "-signature", der_path, changed, check_rc=False)
            check(bad.returncode != 0, "%s: openssl verifies it over a changed file" % os.path.basename(path))
        check(high_bits > 0, "no r or s with its high bit set in %d signatures" % len(files))

        # --public: X||Y as openssl writes the point, from the private and the public PEM.
        spki = openssl("ec", "-in", key, "-pubout", "-outform", "DER").stdout
        for source in (key, pub):
            run = subprocess.run([sys.executable, tool_path, "--public", source], capture_output=True)
            check(run.returncode == 0 and run.stdout.decode().strip() == spki[-64:].hex(),
                  "--public %s: %r" % (os.path.basename(source), run.stdout))

        # Another curve signs nothing: the agent would never accept it.
        p384 = os.path.join(tmp, "p384.pem")
        openssl("ecparam", "-name", "secp384r1", "-genkey", "-out", p384)
        target = os.path.join(tmp, "p384-target.bin")
        with open(target, "wb") as f:
            f.write(b"data")
        run = subprocess.run([sys.executable, tool_path, p384, target], capture_output=True)
        check(run.returncode != 0, "a P-384 key was taken")
        check(not os.path.exists(target + ".sig"), "a P-384 key left a signature")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--tool", required=True)
    ap.add_argument("--fixture", required=True)
    args = ap.parse_args()
    conversion_table(load_tool(args.tool))
    whole_runs(args.tool, args.fixture)
    for f in failures:
        print("FAIL:", f)
    if failures:
        return 1
    print("sign_update.py: conversion table and whole runs agree with openssl")
    return 0


if __name__ == "__main__":
    sys.exit(main())
