# Writes the catalogue: the weapon, category and hat definitions, the sprites of the weapons and
# hats drawn here, and the hit and swing clips of every weapon type. The moves themselves (their
# clips) are in anims.py, which reads CATEGORIES from here.
import os
CONTENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")
INK = "#17161d"

# name, category, price, reach (U1), tier (U2), sound type. The index is the place in this list.
# Reach sets each category's feel: fists close in, blades a step further, hammers a little
# longer than a dagger, polearms and spears strike from furthest away. The shop's reach bar
# is full at 16.7.
WEAPONS = [
    ("Unarmed", "Unarmed", 0, 7, 0, "Fist"),
    ("Dagger", "Blades", 500, 9, 1, "Blade"),
    ("Katana", "Blades", 2500, 12, 2, "Blade"),
    ("Club", "Hammers", 300, 9.5, 0.5, "Blunt"),
    ("Yari", "Spear", 1200, 15, 1, "Spear"),
    ("Mace", "Hammers", 1500, 10, 1.5, "Blunt"),
    ("Naginata", "Polearms", 3500, 14, 2, "Glaive"),
    ("Trident", "Spear", 4500, 16, 2.5, "Spear"),
    ("Tetsubo", "Hammers", 5000, 10.5, 2.5, "Blunt"),
    ("Nodachi", "Blades", 7500, 13, 3, "Blade"),
    ("Halberd", "Polearms", 9000, 15, 3, "Glaive"),
    ("Pike", "Spear", 12000, 16.7, 3.5, "Spear"),
    ("Moonfury", "Polearms", 25000, 16, 4, "Glaive"),
    ("Thunderstorm", "Hammers", 25000, 11, 4, "Blunt"),
]

# Every category's moves as (strike state, struck state) and its idle state; the clips are
# written by anims.py. Names carry "pierce" for thrusts and "slash" or "bash" for the rest.
CATEGORIES = {
    "Unarmed": ([("punch_1", "punched_1"), ("punch_2", "punched_2"), ("kick_1", "kicked_1"),
                 ("kick_2", "kicked_2")], "idle_unarmed"),
    "Blades": ([("slash_1", "slashed_1"), ("slash_2", "slashed_2"), ("pierce_1", "pierced_1"),
                ("slash_3", "slashed_3")], "idle_blades"),
    "Spear": ([("spear_pierce_1", "spear_pierced_1"), ("spear_pierce_2", "spear_pierced_2"),
               ("spear_pierce_3", "spear_pierced_3"), ("spear_bash_1", "spear_bashed_1")],
              "idle_spear"),
    "Polearms": ([("glaive_slash_1", "glaive_slashed_1"), ("glaive_slash_2", "glaive_slashed_2"),
                  ("glaive_pierce_1", "glaive_pierced_1"), ("glaive_slash_3", "glaive_slashed_3")],
                 "idle_glaive"),
    "Hammers": ([("hammer_bash_1", "hammer_bashed_1"), ("hammer_bash_2", "hammer_bashed_2"),
                 ("hammer_bash_3", "hammer_bashed_3"), ("hammer_pierce_1", "hammer_pierced_1")],
                "idle_hammer"),
}

# name, price, shop bar (U1), tier (U2). Tier 0 never blocks, tier 2 blocks two fatal blows in
# five.
HATS = [
    ("Bald", 0, 0, 0),
    ("Cap", 400, 1, 1),
    ("Crown", 3000, 3, 2),
    ("Headband", 150, 0.5, 0.25),
    ("Bandana", 250, 1, 0.5),
    ("Kasa", 800, 2, 1),
    ("Fez", 1200, 1.5, 1.25),
    ("Helmet", 1800, 2.5, 1.5),
    ("Kabuto", 2500, 3, 1.75),
]

# Drawn by hand before these scripts; left as they are.
KEPT_SPRITES = {"Unarmed", "Dagger", "Katana", "Bald", "Cap", "Crown"}
KEPT_TYPES = {"Fist", "Blade"}


def num(v):
    return ("%g" % v)


def write(path, text):
    full = os.path.join(CONTENT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        f.write(text)


# Weapon pictures: drawn pointing right, 100 pixels to a unit; the fist closes 60 pixels left of
# the picture's centre, as on the dagger, so every weapon sits in the hand the same way.
def weapon_svg(width, height, body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
            % (width, height, width, height)) + body + "</svg>\n"


def shaft(x0, x1, cy, thick, fill="#5b3a22", wraps=()):
    s = ('  <rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s" stroke="%s" '
         'stroke-width="4"/>\n' % (x0, cy - thick / 2, x1 - x0, thick, thick / 2, fill, INK))
    for wx in wraps:
        s += ('  <rect x="%g" y="%g" width="14" height="%g" fill="#1e1e2a"/>\n'
              % (wx, cy - thick / 2 + 2, thick - 4))
    return s


def path(d, fill, width=4, extra=""):
    return ('  <path d="%s" fill="%s" stroke="%s" stroke-width="%d" stroke-linejoin="round"%s/>\n'
            % (d, fill, INK, width, extra))


def shine(d):
    return '  <path d="%s" fill="none" stroke="#ffffff" stroke-opacity="0.8" stroke-width="2"/>\n' % d


def spear(width, head, fork=False, tassel=False):
    cy = 30
    b = shaft(14, width - head + 4, cy, 12, wraps=(width / 2 - 80, width / 2 - 40))
    b += '  <circle cx="14" cy="%d" r="7" fill="#c9a13b" stroke="%s" stroke-width="3"/>\n' % (cy, INK)
    x = width - head
    if tassel:
        b += path("M%g %d Q%g %d %g %d Q%g %d %g %d Z" % (x, cy, x - 20, cy + 26, x - 34, cy + 28,
                                                         x - 14, cy + 12, x - 6, cy), "#c8323c", 3)
    b += ('  <rect x="%g" y="%d" width="16" height="18" rx="3" fill="#c9a13b" stroke="%s" '
          'stroke-width="3"/>\n' % (x - 8, cy - 9, INK))
    if fork:
        b += path("M%g %d L%g %d L%g %d L%g %d Z" % (x + 8, cy - 24, x + 40, cy - 24, x + 40,
                                                     cy + 24, x + 8, cy + 24), "#9aa7b3")
        for dy in (-21, 21):
            b += path("M%g %d L%g %d L%g %d L%g %d L%g %d Z" % (
                x + 36, cy + dy - 5, width - 34, cy + dy - 5, width - 10, cy + dy, width - 34,
                cy + dy + 5, x + 36, cy + dy + 5), "#d8dee4")
    b += path("M%g %d L%g %d L%g %d L%g %d L%g %d Z" % (x + 8, cy - 8, x + 30, cy - 16, width - 4, cy,
                                                       x + 30, cy + 16, x + 8, cy + 8), "#d8dee4")
    b += shine("M%g %d L%g %d" % (x + 24, cy - 6, width - 24, cy - 1))
    return weapon_svg(width, 60, b)


def glaive(width, moon=False, axe=False):
    cy = 40 if not moon else 60
    b = shaft(10, width - 150, cy, 12, fill="#2a2a30" if moon else "#5b3a22",
              wraps=(width / 2 - 80, width / 2 - 40))
    x = width - 160
    b += ('  <rect x="%g" y="%d" width="20" height="22" rx="3" fill="#c9a13b" stroke="%s" '
          'stroke-width="3"/>\n' % (x, cy - 11, INK))
    if moon:
        # A crescent that curls over the point, the gold of its back gleaming.
        b += path("M%g %d Q%g %d %g %d Q%g %d %g %d Q%g %d %g %d Q%g %d %g %d Z" % (
            x + 20, cy - 12, x + 60, cy - 80, width - 6, cy - 56, x + 90, cy - 44, x + 56, cy,
            x + 90, cy + 44, width - 6, cy + 56, x + 60, cy + 80, x + 20, cy + 12), "#d8dee4")
        b += path("M%g %d Q%g %d %g %d" % (x + 30, cy - 14, x + 64, cy - 62, width - 20, cy - 52),
                  "none", 3, ' stroke-opacity="0.4"')
        b += '  <circle cx="%g" cy="%d" r="9" fill="#7ef0ff" stroke="%s" stroke-width="3"/>\n' % (
            x + 30, cy, INK)
        return weapon_svg(width, 120, b)
    if axe:
        b += path("M%g %d Q%g %d %g %d L%g %d Q%g %d %g %d Z" % (
            x + 26, cy - 6, x + 60, cy - 40, x + 84, cy - 34, x + 84, cy + 30, x + 60, cy + 36,
            x + 26, cy + 6), "#9aa7b3")
        b += path("M%g %d L%g %d L%g %d L%g %d Z" % (x + 20, cy - 6, width - 4, cy - 2, width - 4,
                                                     cy + 2, x + 20, cy + 6), "#d8dee4")
        return weapon_svg(width, 80, b)
    b += path("M%g %d Q%g %d %g %d Q%g %d %g %d Z" % (x + 20, cy - 8, x + 100, cy - 14, width - 4,
                                                      cy - 34, x + 110, cy + 10, x + 20, cy + 8),
              "#d8dee4")
    b += path("M%g %d Q%g %d %g %d" % (x + 30, cy + 2, x + 100, cy, width - 16, cy - 28), "none", 3,
              ' stroke-opacity="0.35"')
    return weapon_svg(width, 80, b)


def hammer(width, kind):
    cy = 50
    if kind == "club":
        b = path("M10 %d L%g %d Q%g %d %g %d Q%g %d %g %d L10 %d Z" % (
            cy - 7, width - 150, cy - 16, width - 4, cy - 26, width - 4, cy, width - 4, cy + 26,
            width - 150, cy + 16, cy + 7), "#8a5a2a")
        for k in range(3):
            b += '  <circle cx="%g" cy="%d" r="4" fill="#5b3a22"/>\n' % (width - 120 + 35 * k,
                                                                        cy - 4 + 6 * (k % 2))
        return weapon_svg(width, 100, b)
    b = shaft(10, width - 60, cy, 12, fill="#2a2a30" if kind == "storm" else "#5b3a22",
              wraps=(width / 2 - 80, width / 2 - 40))
    if kind == "mace":
        b += '  <circle cx="%g" cy="%d" r="34" fill="#9aa7b3" stroke="%s" stroke-width="4"/>\n' % (
            width - 40, cy, INK)
        for dx, dy in ((0, -38), (0, 38), (36, 0), (26, -26), (26, 26)):
            b += path("M%g %d L%g %d L%g %d Z" % (width - 40 + dx - 6, cy + dy * 0.8,
                                                 width - 40 + dx * 1.15, cy + dy * 1.2,
                                                 width - 40 + dx + 6, cy + dy * 0.8), "#d8dee4", 3)
        return weapon_svg(width, 100, b)
    if kind == "tetsubo":
        b += path("M%g %d L%g %d Q%g %d %g %d Q%g %d %g %d L%g %d Z" % (
            width - 250, cy - 10, width - 20, cy - 22, width - 2, cy - 22, width - 2, cy,
            width - 2, cy + 22, width - 20, cy + 22, width - 250, cy + 10), "#3a3a44")
        for k in range(6):
            b += '  <circle cx="%g" cy="%d" r="4" fill="#c9a13b" stroke="%s" stroke-width="1.5"/>\n' % (
                width - 220 + 36 * k, cy - 8 + 16 * (k % 2), INK)
        return weapon_svg(width, 100, b)
    # Thunderstorm: a great head of dark iron, lightning set in gold on its face.
    b += '  <rect x="%g" y="%d" width="96" height="92" rx="10" fill="#3a3a44" stroke="%s" ' \
         'stroke-width="5"/>\n' % (width - 100, cy - 46, INK)
    b += '  <rect x="%g" y="%d" width="14" height="100" rx="4" fill="#c9a13b" stroke="%s" ' \
         'stroke-width="3"/>\n' % (width - 108, cy - 50, INK)
    b += path("M%g %d L%g %d L%g %d L%g %d L%g %d L%g %d Z" % (
        width - 44, cy - 36, width - 70, cy + 2, width - 54, cy + 2, width - 64, cy + 36,
        width - 30, cy - 8, width - 46, cy - 8), "#7ef0ff", 3)
    return weapon_svg(width, 100, b)


def nodachi(width):
    cy = 22
    b = ('  <rect x="4" y="%d" width="150" height="14" rx="5" fill="#1e1e2a" stroke="%s" '
         'stroke-width="4"/>\n' % (cy - 7, INK))
    b += "".join('  <path d="M%d %d L%d %d" stroke="#c8323c" stroke-width="2.5"/>\n'
                 % (x, cy - 6, x + 12, cy + 6) for x in range(14, 150, 14))
    b += '  <ellipse cx="160" cy="%d" rx="8" ry="19" fill="#3a3a44" stroke="%s" stroke-width="4"/>\n' % (cy, INK)
    b += path("M168 %d Q%g %d %g %d Q%g %d %g %d Q%g %d 168 %d Z" % (
        cy - 7, width / 2 + 200, cy - 9, width - 4, cy - 18, width - 20, cy, width / 2 + 200, cy + 6,
        width / 2, cy + 8, cy + 7), "#d8dee4")
    b += shine("M176 %d Q%g %d %g %d" % (cy - 3, width / 2 + 200, cy - 5, width - 30, cy - 13))
    return weapon_svg(width, 44, b)


WEAPON_ART = {
    "Club": lambda: hammer(300, "club"),
    "Yari": lambda: spear(640, 90, tassel=True),
    "Mace": lambda: hammer(320, "mace"),
    "Naginata": lambda: glaive(640),
    "Trident": lambda: spear(660, 120, fork=True),
    "Tetsubo": lambda: hammer(460, "tetsubo"),
    "Nodachi": lambda: nodachi(520),
    "Halberd": lambda: glaive(680, axe=True),
    "Pike": lambda: spear(760, 80),
    "Moonfury": lambda: glaive(680, moon=True),
    "Thunderstorm": lambda: hammer(400, "storm"),
}


# Hat pictures: about as wide as the head (150 pixels), the brim's bottom on the picture's
# bottom edge, as the cap and crown sit.
def hat_svg(width, height, body):
    return weapon_svg(width, height, body)


HAT_ART = {
    "Headband": lambda: hat_svg(160, 60, path("M20 26 L140 26 L140 46 L20 46 Z", "#c8323c", 6)
                                + path("M22 36 Q4 44 2 58 Q14 52 26 44 Z", "#9a2f3a", 4)),
    "Bandana": lambda: hat_svg(170, 80, path("M18 70 Q20 14 80 12 Q140 14 142 70 Z", "#2a5a9a", 7)
                               + path("M140 58 Q160 60 166 76 Q150 74 136 68 Z", "#2a5a9a", 5)
                               + "".join('  <circle cx="%d" cy="%d" r="4" fill="#f1f2f6"/>\n' % p
                                         for p in ((50, 40), (80, 28), (110, 40), (66, 56),
                                                   (96, 56)))),
    "Kasa": lambda: hat_svg(240, 80, path("M6 70 L120 10 L234 70 Q120 78 6 70 Z", "#d9b56a", 7)
                            + path("M120 14 L60 66 M120 14 L180 66 M120 14 L120 72", "none", 3,
                                   ' stroke-opacity="0.4"')),
    "Fez": lambda: hat_svg(150, 110, path("M30 100 L42 20 L108 20 L120 100 Z", "#c8323c", 7)
                           + path("M75 20 Q96 30 104 60 L96 64 Q90 36 75 28 Z", "#17161d", 2)
                           + '  <circle cx="104" cy="64" r="6" fill="#ffd040" stroke="%s" '
                             'stroke-width="3"/>\n' % INK),
    "Helmet": lambda: hat_svg(170, 100, path("M18 90 Q18 16 85 14 Q152 16 152 90 Z", "#9aa7b3", 7)
                              + path("M85 14 L85 90", "none", 5)
                              + path("M10 84 L160 84 L160 96 L10 96 Z", "#5b3a22", 6)),
    "Kabuto": lambda: hat_svg(200, 130, path("M40 120 Q40 50 100 46 Q160 50 160 120 Z", "#2a2a30", 7)
                              + path("M8 112 Q40 90 100 92 Q160 90 192 112 L186 126 Q100 106 14 126 Z",
                                     "#3a3a44", 6)
                              + path("M100 50 L70 6 L88 8 L100 34 L112 8 L130 6 Z", "#c9a13b", 5)),
}


# Sound families drawn here: the hit rings or thuds, the swing whistles or whooshes; the five
# swings and three hits of a type differ a little in pitch and colour so repeats do not drone.
SOUNDS = {
    "Spear": dict(
        hit=["# A spear point driving home: a short bright knock over a hiss.",
             "wave triangle", "freq %d -> %d", "noise 0.4", "length 0.13", "attack 0.001",
             "decay 0.11", "lowpass 8000 -> 1800", "volume 0.65"],
        hit_freqs=[(1100, 520), (980, 470), (1240, 600)],
        swing=["# A thrust through the air: a quick narrow hiss.", "wave noise", "length 0.15",
               "attack 0.02", "decay 0.12", "lowpass %d -> %d", "volume 0.5"],
        swing_cuts=[(2500, 7000), (2200, 6500), (2800, 7400), (2400, 6000), (2600, 7800)]),
    "Glaive": dict(
        hit=["# A long blade biting deep: a ringing edge that falls away.", "wave saw",
             "freq %d -> %d", "noise 0.3", "length 0.2", "attack 0.001", "decay 0.18",
             "lowpass 8500 -> 2000", "volume 0.6"],
        hit_freqs=[(1200, 700), (1080, 640), (1320, 760)],
        swing=["# A long blade swung wide: a deep whoosh that opens up.", "wave noise",
               "length 0.28", "attack 0.08", "decay 0.18", "lowpass %d -> %d", "volume 0.55"],
        swing_cuts=[(500, 4200), (450, 3800), (560, 4600), (520, 4000), (480, 4400)]),
    "Blunt": dict(
        hit=["# Iron meeting a body: a heavy low thud with a crack on top.", "wave square",
             "freq %d -> %d", "noise 0.45", "length 0.18", "attack 0.001", "decay 0.16",
             "lowpass 3500 -> 400", "volume 0.85"],
        hit_freqs=[(150, 40), (135, 38), (165, 44)],
        swing=["# A heavy head swung round: a slow low rush.", "wave noise", "length 0.3",
               "attack 0.1", "decay 0.18", "lowpass %d -> %d", "volume 0.55"],
        swing_cuts=[(250, 1400), (220, 1250), (280, 1550), (240, 1300), (260, 1500)]),
}


def recipe(lines, values, seed):
    out, vals = [], list(values)
    for line in lines:
        if "%d" in line:
            line = line % tuple(vals[:2])
        out.append(line)
    if seed is not None:
        out.append("seed %d" % seed)
    return "\n".join(out) + "\n"


def main():
    for i, (name, category, price, reach, tier, kind) in enumerate(WEAPONS):
        write("Weapons/Definitions/Weapons/%s.txt" % name,
              "Name: %s\nCategory: %s\nPrice: %d\nU1: %s\nU2: %s\nIndex: %d\nType: %s\n"
              % (name, category, price, num(reach), num(tier), i, kind))
        if name not in KEPT_SPRITES:
            write("Weapons/Sprites/%s.svg" % name, WEAPON_ART[name]())
    for name, (moves, idle) in CATEGORIES.items():
        text = "Name: %s\nAnimations:\n" % name
        for hit, got in moves:
            text += "Hit: %s\nGotHit: %s\n" % (hit, got)
        write("Weapons/Definitions/Categories/%s.txt" % name, text + "Idle: %s\n" % idle)
    for i, (name, price, bar, tier) in enumerate(HATS):
        write("Hats/Definitions/%s.txt" % name,
              "Name: %s\nPrice: %d\nU1: %s\nU2: %s\nIndex: %d\n" % (name, price, num(bar), num(tier), i))
        if name not in KEPT_SPRITES:
            write("Hats/Sprites/%s.svg" % name, HAT_ART[name]())
    for t, (kind, s) in enumerate(sorted(SOUNDS.items())):
        low = kind.lower()
        for d, f in enumerate(s["hit_freqs"]):
            write("Weapons/Sounds/%s_0%d.sound" % (low, d + 1), recipe(s["hit"], f, 100 * t + d + 1))
        for d, c in enumerate(s["swing_cuts"]):
            write("Weapons/Sounds/s_%s_0%d.sound" % (low, d + 1),
                  recipe(s["swing"], c, 100 * t + 50 + d))
    print("ok")


if __name__ == "__main__":
    main()
