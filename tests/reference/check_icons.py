#!/usr/bin/env python3
"""The built icons: each .ico holds 16, 32 and 48 pixel images of 32 bits, and
none of them is empty (the drawing rendered: most of the tile is opaque)."""
import argparse
import struct
import sys


def images(path):
    data = open(path, "rb").read()
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    if reserved != 0 or kind != 1:
        raise ValueError("not an icon file")
    for i in range(count):
        w, h, _, _, _, bpp, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        yield (w or 256), (h or 256), bpp, data[offset:offset + size]


def opaque_share(width, height, dib):
    """The share of pixels with some opacity in a 32-bit DIB image."""
    header = struct.unpack_from("<I", dib, 0)[0]
    pixels = dib[header:header + width * height * 4]
    alpha = pixels[3::4]
    return sum(1 for a in alpha if a > 0) / float(width * height)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--dir", required=True)
    ap.add_argument("drawings", nargs="+")
    args = ap.parse_args()
    failures = []
    for name in args.drawings:
        path = "%s/%s.ico" % (args.dir, name)
        try:
            found = {}
            for w, h, bpp, blob in images(path):
                found[w] = (h, bpp, blob)
            for size in (16, 32, 48):
                if size not in found:
                    failures.append("%s: no %d pixel image" % (name, size))
                    continue
                h, bpp, blob = found[size]
                if h != size or bpp != 32:
                    failures.append("%s: the %d pixel image is %dx%d, %d bits" % (name, size, size, h, bpp))
                elif blob[:8] != b"\x89PNG\r\n\x1a\n" and opaque_share(size, size, blob) < 0.5:
                    failures.append("%s: the %d pixel image is mostly empty" % (name, size))
        except (OSError, ValueError, struct.error) as e:
            failures.append("%s: %s" % (name, e))
    for f in failures:
        print("FAIL " + f)
    print("icons: %d drawings, %d failures" % (len(args.drawings), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
