#!/usr/bin/env python3
"""A second, independent reader and writer of the data-file envelope, kept apart
from the C++ code so that the two can check each other.

    envelope_ref.py encode HEADER IN OUT
    envelope_ref.py decode IN
"""
import base64
import sys

KEY = b"7D41B0A3-9E26-4F18-B5C7-2A90E6D3F415"
MOD = 0x89898989
MASK = 0xFFFFFFFF
ALPHABET = set(b"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")


def seed(header: bytes) -> int:
    h = 1
    for b in KEY + header:
        h = (h * b) & MASK if b else (h + 1) & MASK
        if h == 0:
            h = 109
    return h % MOD


class Stream:
    def __init__(self, state: int):
        self.state = state

    def next(self) -> int:
        self.state = ((271828183 * self.state + 1) & MASK) % MOD
        return ((self.state * 257) & MASK) >> 24


def b64_prefix(raw: bytes) -> bytes:
    n = 0
    while n < len(raw) and raw[n] in ALPHABET:
        n += 1
    text = raw[:n]
    whole = len(text) // 4 * 4
    out = base64.b64decode(text[:whole]) if whole else b""
    rest = text[whole:]
    if len(rest) >= 2:
        out += base64.b64decode(rest + b"=" * (4 - len(rest)))[: len(rest) - 1]
    return out


def decode(data: bytes):
    """The body lines a reader is handed, in order."""
    lines, stream, counted = [], None, 0
    for raw in data.split(b"\n"):
        if stream is None:
            if len(raw) < 5:
                continue
            stream = Stream(seed(raw))
            counted = 1
            continue
        if not raw:
            continue
        plain = bytes(b ^ stream.next() for b in b64_prefix(raw))
        lines.append(plain.split(b"\0")[0])
    return lines


def encode(header: bytes, lines) -> bytes:
    stream = Stream(seed(header))
    out = [header]
    for line in lines:
        mixed = bytes(b ^ stream.next() for b in line)
        out.append(base64.b64encode(mixed).rstrip(b"="))
    return b"\n".join(out) + b"\n"


def main(argv):
    if len(argv) == 5 and argv[1] == "encode":
        with open(argv[3], "rb") as f:
            lines = [l[:-1] if l.endswith(b"\r") else l for l in f.read().split(b"\n")]
        if lines and lines[-1] == b"":
            lines.pop()
        with open(argv[4], "wb") as f:
            f.write(encode(argv[2].encode(), lines))
        return 0
    if len(argv) == 3 and argv[1] == "decode":
        with open(argv[2], "rb") as f:
            for line in decode(f.read()):
                sys.stdout.buffer.write(line + b"\n")
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
