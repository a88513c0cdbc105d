#!/usr/bin/env python3
"""The built user guide, Readme.pdf: a PDF that poppler reads, of at least the
given number of pages, whose text holds each given phrase, and which carries
its drawings.

The drawings are vector graphics, so no image list shows them. Instead this
reads the PDF's page and form content streams itself and counts the painted
shapes in them: the fills and strokes of a path that has a segment, and the
shadings. Every painted shape of a drawing (an SVG shape with a fill or a
stroke, and the shapes of the icons the drawing embeds) becomes one of them;
the renderer's fills of an empty path for each SVG group are no shapes. The
guide's text paints almost nothing, so a guide that lost a drawing paints fewer
shapes than its drawings hold."""
import argparse
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ET
import zlib

WHITESPACE = b" \t\r\n\f\x00"
DELIMITERS = b"()<>[]{}/%"
PAINT_OPERATORS = {b"f", b"F", b"f*", b"B", b"B*", b"b", b"b*", b"S", b"s"}
SEGMENT_OPERATORS = {b"l", b"c", b"v", b"y", b"h", b"re"}

OBJECT_HEADER = re.compile(rb"(\d+)\s+(\d+)\s+obj\b")
DIRECT_LENGTH = re.compile(rb"/Length\s+(\d+)(?!\s+\d+\s+R)")
CONTENTS_ONE = re.compile(rb"/Contents\s+(\d+)\s+\d+\s+R")
CONTENTS_MANY = re.compile(rb"/Contents\s*\[([^\]]*)\]")
REFERENCE = re.compile(rb"(\d+)\s+\d+\s+R")


def dictionary_end(data, start):
    """The offset just past the dictionary that opens at start (at "<<")."""
    depth = 0
    i = start
    while i < len(data) - 1:
        pair = data[i:i + 2]
        if pair == b"<<":
            depth += 1
            i += 2
        elif pair == b">>":
            depth -= 1
            i += 2
            if depth == 0:
                return i
        else:
            i += 1
    raise ValueError("a dictionary that never closes at offset %d" % start)


def pdf_objects(data):
    """{number: (dictionary bytes, stream bytes or None)} of the file's objects,
    read one after another so that nothing inside a stream is taken for an
    object."""
    objects = {}
    pos = 0
    while True:
        m = OBJECT_HEADER.search(data, pos)
        if not m:
            return objects
        number = int(m.group(1))
        i = m.end()
        while i < len(data) and data[i] in WHITESPACE:
            i += 1
        dictionary, stream = b"", None
        if data[i:i + 2] == b"<<":
            end = dictionary_end(data, i)
            dictionary = data[i:end]
            j = end
            while j < len(data) and data[j] in WHITESPACE:
                j += 1
            if data[j:j + 6] == b"stream":
                j += 6
                if data[j:j + 2] == b"\r\n":
                    j += 2
                elif data[j:j + 1] == b"\n":
                    j += 1
                length = DIRECT_LENGTH.search(dictionary)
                if length:
                    stream = data[j:j + int(length.group(1))]
                    i = j + len(stream)
                else:
                    k = data.find(b"endstream", j)
                    if k < 0:
                        raise ValueError("object %d: a stream without its end" % number)
                    stream = data[j:k].rstrip(b"\r\n")
                    i = k
            else:
                i = end
        k = data.find(b"endobj", i)
        if k < 0:
            raise ValueError("object %d never ends" % number)
        objects[number] = (dictionary, stream)
        pos = k + len(b"endobj")


def decoded(number, dictionary, stream):
    if b"/Filter" not in dictionary:
        return stream
    if re.search(rb"/Filter\s*(\[\s*)?/FlateDecode\s*\]?", dictionary):
        return zlib.decompress(stream)
    raise ValueError("object %d: a content stream in a filter this check does not read" % number)


def content_streams(objects):
    """The decoded content of every page and of every form (the drawings'
    transparency groups are forms)."""
    numbers = set()
    pages = 0
    for number, (dictionary, _) in objects.items():
        if re.search(rb"/Type\s*/Page(?![a-zA-Z])", dictionary):
            pages += 1
            one = CONTENTS_ONE.search(dictionary)
            many = CONTENTS_MANY.search(dictionary)
            if one:
                numbers.add(int(one.group(1)))
            elif many:
                numbers.update(int(r) for r in REFERENCE.findall(many.group(1)))
        if re.search(rb"/Subtype\s*/Form(?![a-zA-Z])", dictionary):
            numbers.add(number)
    if pages == 0:
        raise ValueError("no page objects found (compressed object streams are not read here)")
    streams = []
    for number in sorted(numbers):
        dictionary, stream = objects.get(number, (b"", None))
        if stream is None:
            raise ValueError("content object %d has no stream" % number)
        streams.append(decoded(number, dictionary, stream))
    return streams


def painted_paths(content):
    """How many shapes a content stream paints: fills and strokes of a path with
    a segment, and shadings. Strings, names, comments and inline images are
    stepped over."""
    count = 0
    segments = False
    i, n = 0, len(content)
    while i < n:
        c = content[i]
        if c in WHITESPACE:
            i += 1
        elif c == ord("%"):
            while i < n and content[i] not in b"\r\n":
                i += 1
        elif c == ord("("):
            depth = 0
            while i < n:
                ch = content[i]
                if ch == ord("\\"):
                    i += 2
                    continue
                if ch == ord("("):
                    depth += 1
                elif ch == ord(")"):
                    depth -= 1
                    if depth == 0:
                        i += 1
                        break
                i += 1
        elif c == ord("<"):
            if content[i + 1:i + 2] == b"<":
                i += 2
            else:
                k = content.find(b">", i)
                i = n if k < 0 else k + 1
        elif c in b">[]{}":
            i += 1
        elif c == ord("/"):
            i += 1
            while i < n and content[i] not in WHITESPACE and content[i] not in DELIMITERS:
                i += 1
        else:
            j = i
            while j < n and content[j] not in WHITESPACE and content[j] not in DELIMITERS:
                j += 1
            token = content[i:j]
            if token in SEGMENT_OPERATORS:
                segments = True
            elif token in PAINT_OPERATORS:
                count += 1 if segments else 0
                segments = False
            elif token == b"n":
                segments = False
            elif token == b"sh":
                count += 1
            elif token == b"BI":
                k = content.find(b"EI", j)
                j = n if k < 0 else k + 2
            i = j
    return count


SHAPES = {"rect", "circle", "ellipse", "line", "polyline", "polygon", "path"}
NOT_DRAWN = {"defs", "clipPath", "mask", "symbol", "marker", "pattern", "title", "desc"}
XLINK_HREF = "{http://www.w3.org/1999/xlink}href"


def local_name(tag):
    return tag.rsplit("}", 1)[-1]


def style_of(element):
    style = {}
    for item in element.get("style", "").split(";"):
        if ":" in item:
            key, value = item.split(":", 1)
            style[key.strip()] = value.strip()
    return style


def painted_shapes(path, depth=0):
    """The shapes of an SVG file that have a fill or a stroke, the shapes of the
    SVG files it embeds with <image> included."""
    if depth > 4:
        raise ValueError("%s: drawings embed each other too deeply" % path)
    root = ET.parse(path).getroot()

    def walk(element, fill, stroke):
        name = local_name(element.tag)
        if name in NOT_DRAWN:
            return 0
        style = style_of(element)
        if style.get("display", element.get("display")) == "none":
            return 0
        fill = style.get("fill", element.get("fill", fill))
        stroke = style.get("stroke", element.get("stroke", stroke))
        count = 0
        if name in SHAPES and (fill != "none" or stroke != "none"):
            count += 1
        if name == "image":
            href = element.get("href") or element.get(XLINK_HREF) or ""
            if href.endswith(".svg"):
                count += painted_shapes(os.path.join(os.path.dirname(path), href), depth + 1)
        for child in element:
            count += walk(child, fill, stroke)
        return count

    return walk(root, "black", "none")


def normalized(text):
    return " ".join(text.split())


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--pdf", required=True)
    ap.add_argument("--pdfinfo", default="pdfinfo")
    ap.add_argument("--pdftotext", default="pdftotext")
    ap.add_argument("--min-pages", type=int, default=2)
    ap.add_argument("--phrase", action="append", default=[])
    ap.add_argument("--drawing", action="append", default=[])
    args = ap.parse_args()

    failures = []
    try:
        with open(args.pdf, "rb") as f:
            data = f.read()
    except OSError as e:
        print("FAIL %s" % e)
        return 1
    if not data.startswith(b"%PDF-"):
        failures.append("no PDF header")

    info = subprocess.run([args.pdfinfo, args.pdf], capture_output=True, text=True)
    pages = re.search(r"^Pages:\s+(\d+)", info.stdout, re.M)
    if info.returncode != 0 or not pages:
        failures.append("pdfinfo cannot read it: %s" % info.stderr.strip())
        pages = 0
    else:
        pages = int(pages.group(1))
        if pages < args.min_pages:
            failures.append("%d pages, fewer than %d" % (pages, args.min_pages))

    text = subprocess.run([args.pdftotext, "-enc", "UTF-8", args.pdf, "-"],
                          capture_output=True, text=True)
    if text.returncode != 0:
        failures.append("pdftotext cannot read it: %s" % text.stderr.strip())
    words = normalized(text.stdout)
    for phrase in args.phrase:
        if normalized(phrase) not in words:
            failures.append("the text lacks %r" % phrase)

    painted = needed = 0
    try:
        painted = sum(painted_paths(c) for c in content_streams(pdf_objects(data)))
        for drawing in args.drawing:
            needed += painted_shapes(drawing)
        if needed == 0 and args.drawing:
            failures.append("the drawings hold no painted shapes")
        if painted < needed:
            failures.append("%d shapes painted, but the drawings alone hold %d: a drawing is missing"
                            % (painted, needed))
    except (OSError, ValueError, ET.ParseError, zlib.error) as e:
        failures.append(str(e))

    for f in failures:
        print("FAIL " + f)
    print("guide: %d pages, %d phrases, %d shapes painted for %d drawn in %d drawings; %d failures"
          % (pages, len(args.phrase), painted, needed, len(args.drawing), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
