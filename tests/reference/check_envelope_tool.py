#!/usr/bin/env python3
"""Checks the envelope tool against envelope_ref.py: each decodes what the other
encodes, and (with --other-tool) two builds of the tool write the same bytes."""
import argparse
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import envelope_ref  # noqa: E402

HEADER = "Velmarin envelope check 1"


def tool_path(path, wine):
    return "Z:" + path.replace("/", "\\") if wine else path


def run(cmd, *args):
    res = subprocess.run(cmd + list(args), stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    if res.returncode != 0:
        sys.exit(f"FAIL: {' '.join(cmd + list(args))} exited {res.returncode}: {res.stderr.decode(errors='replace')}")
    return res.stdout


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--fixture", required=True)
    ap.add_argument("--tool", nargs="+", required=True)
    ap.add_argument("--other-tool", nargs="+")
    args = ap.parse_args()
    wine = any("wine" in part for part in args.tool)

    with open(args.fixture, "rb") as f:
        plain = [l[:-1] if l.endswith(b"\r") else l for l in f.read().split(b"\n")]
    if plain and plain[-1] == b"":
        plain.pop()
    handed = [l for l in plain if l]  # empty lines are passed over by readers
    failures = 0

    with tempfile.TemporaryDirectory() as tmp:
        by_ref = os.path.join(tmp, "by_ref.xml")
        with open(by_ref, "wb") as f:
            f.write(envelope_ref.encode(HEADER.encode(), plain))
        got = run(args.tool, "decode", tool_path(by_ref, wine)).split(b"\n")[:-1]
        if got != handed:
            print("FAIL: the tool decodes a file written by the reference differently")
            failures += 1

        by_tool = os.path.join(tmp, "by_tool.xml")
        run(args.tool, "encode", "--header", HEADER, tool_path(args.fixture, wine), tool_path(by_tool, wine))
        with open(by_tool, "rb") as f:
            tool_bytes = f.read()
        if envelope_ref.decode(tool_bytes) != handed:
            print("FAIL: the reference decodes a file written by the tool differently")
            failures += 1

        if args.other_tool:
            by_other = os.path.join(tmp, "by_other.xml")
            run(args.other_tool, "encode", "--header", HEADER, args.fixture, by_other)
            with open(by_other, "rb") as f:
                if f.read() != tool_bytes:
                    print("FAIL: the two builds of the tool write different files")
                    failures += 1
            if run(args.other_tool, "decode", by_ref) != run(args.tool, "decode", tool_path(by_ref, wine)):
                print("FAIL: the two builds of the tool decode differently")
                failures += 1

    print(f"envelope tool checked on {len(handed)} lines: {'ok' if failures == 0 else 'FAILED'}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
