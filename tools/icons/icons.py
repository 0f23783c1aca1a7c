#!/usr/bin/env python3
"""Writes the interface's button signs into content/Interface/Sprites/Icons/.

Each sign is drawn on a 64-pixel square in the interface's light ink, to sit on the left of a
button's caption (the pause sign keeps its own file). Run again after changing a drawing:

  tools/icons/icons.py [--out content/Interface/Sprites/Icons]
"""

import argparse
import math
import os

INK = "#e8ecf4"
GOLD = "#ffd040"
NIGHT = "#1b2433"


def stroke(d, width=6):
    return (f'<path d="{d}" fill="none" stroke="{INK}" stroke-width="{width}" '
            'stroke-linecap="round" stroke-linejoin="round"/>')


def star(cx, cy, outer, inner, points=5, turn=-90):
    corners = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = math.radians(turn + i * 180 / points)
        corners.append(f"{cx + r * math.cos(a):.1f},{cy + r * math.sin(a):.1f}")
    return " ".join(corners)


def gear():
    teeth = []
    for i in range(8):
        teeth.append(f'<rect x="28" y="6" width="8" height="12" rx="2" fill="{INK}" '
                     f'transform="rotate({i * 45} 32 32)"/>')
    return "".join(teeth) + (f'<circle cx="32" cy="32" r="16" fill="{INK}"/>'
                             f'<circle cx="32" cy="32" r="7" fill="{NIGHT}"/>')


ICONS = {
    "Options": ("a gear", gear()),
    "Leaderboards": ("a podium, the winner's step highest, a star above it",
                     f'<rect x="6" y="36" width="16" height="22" rx="2" fill="{INK}"/>'
                     f'<rect x="24" y="26" width="16" height="32" rx="2" fill="{INK}"/>'
                     f'<rect x="42" y="42" width="16" height="16" rx="2" fill="{INK}"/>'
                     f'<polygon points="{star(32, 13, 9, 4)}" fill="{GOLD}"/>'),
    "Shop": ("a bag with a handle",
             stroke("M22 24 V18 a10 10 0 0 1 20 0 V24", 5) +
             f'<path d="M12 24 H52 L48 56 H16 Z" fill="{INK}" stroke="{INK}" stroke-width="4" '
             'stroke-linejoin="round"/>'
             f'<circle cx="24" cy="34" r="3" fill="{NIGHT}"/><circle cx="40" cy="34" r="3" '
             f'fill="{NIGHT}"/>'),
    "Statistics": ("three bars rising on a base line",
                   stroke("M8 56 H56", 5) +
                   f'<rect x="12" y="36" width="10" height="16" rx="2" fill="{INK}"/>'
                   f'<rect x="27" y="24" width="10" height="28" rx="2" fill="{INK}"/>'
                   f'<rect x="42" y="10" width="10" height="42" rx="2" fill="{INK}"/>'),
    "Rate": ("a star", f'<polygon points="{star(32, 34, 27, 11)}" fill="{GOLD}" stroke="{GOLD}" '
                       'stroke-width="3" stroke-linejoin="round"/>'),
    "MoreGames": ("four tiles",
                  "".join(f'<rect x="{x}" y="{y}" width="22" height="22" rx="5" fill="{INK}"/>'
                          for x in (8, 34) for y in (8, 34))),
    "NewGame": ("a gold tile with a bolt of lightning",
                f'<rect x="4" y="4" width="56" height="56" rx="12" fill="{GOLD}"/>'
                f'<polygon points="36,9 17,36 30,36 26,55 47,26 33,26" fill="{NIGHT}"/>'),
    "Resume": ("a triangle pointing on",
               f'<path d="M20 12 L50 32 L20 52 Z" fill="{INK}" stroke="{INK}" stroke-width="5" '
               'stroke-linejoin="round"/>'),
    "Retry": ("an arrow turning round to where it began",
              stroke("M50 38 A19 19 0 1 1 44 18", 7) +
              f'<polygon points="36,6 56,14 42,28" fill="{INK}" stroke="{INK}" stroke-width="3" '
              'stroke-linejoin="round"/>'),
    "EndRun": ("a white flag, given up",
               stroke("M16 58 V8", 6) +
               f'<path d="M19 10 C28 6 36 16 50 10 V34 C36 40 28 30 19 34 Z" fill="{INK}"/>'),
    "Back": ("an arrow pointing back", stroke("M54 32 H12 M28 14 L10 32 L28 50", 7)),
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser.add_argument("--out", default=os.path.join(root, "content/Interface/Sprites/Icons"))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, (what, body) in ICONS.items():
        with open(os.path.join(args.out, name + ".svg"), "w") as f:
            f.write('<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" '
                    'viewBox="0 0 64 64">\n')
            f.write(f"  <!-- Made by tools/icons/icons.py: {what}. -->\n")
            f.write(f"  {body}\n</svg>\n")


if __name__ == "__main__":
    main()
