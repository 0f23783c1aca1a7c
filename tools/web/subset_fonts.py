#!/usr/bin/python3
"""Cuts the fonts the browser build packs down to the characters the game can show: printable
ASCII (every number, name and label the code puts together) and every other character found in
the content's text files and the game's sources. Most of a DejaVu font is scripts and symbols the
game never draws, and the fonts were most of the download.

    tools/web/subset_fonts.py --content content --sources src --out DIR FONT.ttf...

Writes DIR/<name of each font>. FreeType draws the game's text without HarfBuzz, so the
OpenType layout tables go and the legacy kerning table, which it reads, stays."""
import argparse
import os
import sys

from fontTools import subset

TEXT_FILES = (".json", ".txt", ".md", ".cpp", ".h")


def characters(folders):
    chars = {chr(c) for c in range(0x20, 0x7F)}
    for folder in folders:
        for where, _, names in os.walk(folder):
            for name in names:
                if not name.endswith(TEXT_FILES):
                    continue
                with open(os.path.join(where, name), encoding="utf-8", errors="replace") as f:
                    chars.update(c for c in f.read() if ord(c) > 0x7E and c != "\ufffd")
    return chars


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--content", required=True)
    parser.add_argument("--sources", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("fonts", nargs="+")
    args = parser.parse_args()
    chars = characters([args.content, args.sources])
    os.makedirs(args.out, exist_ok=True)
    for font_path in args.fonts:
        options = subset.Options()
        options.layout_features = []
        options.legacy_kern = True
        options.name_IDs = [1, 2]
        options.notdef_outline = True
        options.drop_tables += ["GSUB", "GPOS", "GDEF", "FFTM"]
        font = subset.load_font(font_path, options)
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=[ord(c) for c in chars])
        subsetter.subset(font)
        out = os.path.join(args.out, os.path.basename(font_path))
        subset.save_font(font, out, options)
        print(f"{out}: {os.path.getsize(font_path)} -> {os.path.getsize(out)} bytes, "
              f"{len(chars)} characters")
    return 0


if __name__ == "__main__":
    sys.exit(main())
