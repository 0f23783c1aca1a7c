#!/usr/bin/python3
"""Every text the game can show draws from the cut-down fonts of the browser build: each
character of every string in the content (its JSON and text files) and of every string literal
in the game's sources has a glyph in both fonts, with an outline unless it is a space.

    tests/web/fontcheck.py FONTS_DIR [--content content] [--sources src]

Reads the texts its own way (not as tools/web/subset_fonts.py gathers characters), so that a
text the cutting misses is found. Exits 1 naming the characters and where they are used."""
import argparse
import json
import os
import re
import sys
import unicodedata

from fontTools.ttLib import TTFont

JSON_STRING = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
# A C++ string or character literal, with its prefix (u8, L, u, U); raw strings are not used.
CPP_STRING = re.compile(r'(?:u8|[LuU])?"((?:[^"\\\n]|\\.)*)"')
CPP_ESCAPE = re.compile(r'\\(?:x[0-9a-fA-F]+|u[0-9a-fA-F]{4}|U[0-9a-fA-F]{8}|[0-7]{1,3}|.)')
SIMPLE = {"n": "\n", "t": "\t", "r": "\r", "0": "\0", "\\": "\\", '"': '"', "'": "'", "a": "\a",
          "b": "\b", "f": "\f", "v": "\v", "?": "?"}


def cpp_text(literal):
    """The text a literal holds, or None for bytes that are no UTF-8 text (a file's magic)."""
    out = bytearray()
    i = 0
    for m in CPP_ESCAPE.finditer(literal):
        out += literal[i:m.start()].encode("utf-8")
        e = m.group(0)[1:]
        if e[0] == "x" or e[0] in "01234567":
            value = int(e[1:], 16) if e[0] == "x" else int(e, 8)
            if value > 0xFF:
                return None
            out.append(value)
        elif e[0] in "uU":
            out += chr(int(e[1:], 16)).encode("utf-8")
        else:
            out += SIMPLE.get(e, e).encode("utf-8")
        i = m.end()
    out += literal[i:].encode("utf-8")
    try:
        return out.decode("utf-8")
    except UnicodeDecodeError:
        return None


def strip_comments(code):
    """C++ comments out, strings kept (a // inside a string stays)."""
    out, i, n = [], 0, len(code)
    while i < n:
        if code.startswith("//", i):
            i = code.find("\n", i)
            i = n if i < 0 else i
        elif code.startswith("/*", i):
            j = code.find("*/", i + 2)
            i = n if j < 0 else j + 2
        elif code[i] == '"':
            m = re.compile(r'"(?:[^"\\\n]|\\.)*"').match(code, i)
            end = m.end() if m else i + 1
            out.append(code[i:end])
            i = end
        elif code[i] == "'":
            m = re.compile(r"'(?:[^'\\\n]|\\.)*'").match(code, i)
            end = m.end() if m else i + 1
            out.append(code[i:end])
            i = end
        else:
            out.append(code[i])
            i += 1
    return "".join(out)


def texts(content, sources):
    """(text, where) for every string of the content and every literal of the sources."""
    for where, _, names in os.walk(content):
        for name in sorted(names):
            path = os.path.join(where, name)
            if name.endswith(".json"):
                with open(path, encoding="utf-8") as f:
                    for m in JSON_STRING.finditer(f.read()):
                        yield json.loads('"' + m.group(1) + '"'), path
            elif name.endswith(".txt"):
                with open(path, encoding="utf-8") as f:
                    yield f.read(), path
    for where, _, names in os.walk(sources):
        for name in sorted(names):
            if name.endswith((".cpp", ".h")):
                path = os.path.join(where, name)
                with open(path, encoding="utf-8") as f:
                    for m in CPP_STRING.finditer(strip_comments(f.read())):
                        text = cpp_text(m.group(1))
                        if text is not None:
                            yield text, path


def missing(font_path, used):
    """{char: where} for the characters the font cannot draw."""
    font = TTFont(font_path)
    cmap = font.getBestCmap()
    glyf = font["glyf"]
    bad = {}
    for c, where in used.items():
        name = cmap.get(ord(c))
        if name is None or (not c.isspace() and glyf[name].numberOfContours == 0):
            bad[c] = where
    return bad


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("fonts")
    parser.add_argument("--content", default="content")
    parser.add_argument("--sources", default="src")
    args = parser.parse_args()
    used = {}
    for text, where in texts(args.content, args.sources):
        for c in text:
            # Controls and format marks (a byte-order mark) are never drawn.
            if not unicodedata.category(c).startswith("C"):
                used.setdefault(c, where)
    if not {"P", "L", "A", "Y"} <= used.keys():
        print("fontcheck.py: found no texts (wrong folders?)", file=sys.stderr)
        return 1
    failed = False
    for name in ("DejaVuSans.ttf", "DejaVuSans-Bold.ttf"):
        bad = missing(os.path.join(args.fonts, name), used)
        # A character no font of the game has cannot fail here: the check must see one fail.
        if not missing(os.path.join(args.fonts, name), {"\u03a9": "a test of the check"}):
            print(f"fontcheck.py: {name} draws \u03a9, which no text of the game uses: "
                  "the font is not cut down", file=sys.stderr)
            failed = True
        for c, where in sorted(bad.items()):
            print(f"fontcheck.py: {name} cannot draw {c!r} (U+{ord(c):04X}), used in {where}",
                  file=sys.stderr)
            failed = True
    print(f"   {len(used)} characters of the game's texts, all in both fonts" if not failed else
          "   some of the game's characters are not in the fonts")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
