# Writes the two fight backdrops and their ground strips: 4000 x 360 pictures drawn at 20x,
# 800 units wide, so a long fight never reaches an edge.
import os, random, sys
from pretty import pretty
CONTENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")
C = CONTENT
OUT = C + "/Backgrounds"
os.makedirs(OUT, exist_ok=True)
W, H = 4000, 360
HORIZON = 266  # picture row of the fighters' feet: y = -18 in the world

def save(name, body, w=W, h=H):
    with open(os.path.join(OUT, name + ".svg"), "w") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n')
        f.write(body)
        f.write("</svg>\n")

def bands(colours, top, bottom):
    out, n = [], len(colours)
    step = (bottom - top) / n
    for i, c in enumerate(colours):
        out.append(f'  <rect x="0" y="{top + i * step:.1f}" width="{W}" height="{step + 1:.1f}" fill="{c}"/>\n')
    return "".join(out)

def urban():
    rnd = random.Random(7)
    b = bands(["#2b1846", "#3d1f57", "#5a2a63", "#7d3866", "#a8476a", "#d0606a", "#e9845e", "#f5a75a"], 0, HORIZON)
    for x in range(300, W, 900):
        b += f'  <circle cx="{x + rnd.randint(0, 300)}" cy="{rnd.randint(150, 200)}" r="30" fill="#ffd27a" fill-opacity="0.9"/>\n' if x == 300 else ""
    for layer, (colour, lo, hi, lit) in enumerate([("#5b2d5e", 60, 150, "#f0a060"), ("#2a1733", 80, 200, "#ffd27a")]):
        x = -rnd.randint(0, 40)
        while x < W:
            w = rnd.randint(50, 110)
            h = rnd.randint(lo, hi)
            top = HORIZON - h
            b += f'  <rect x="{x}" y="{top}" width="{w}" height="{h + 4}" fill="{colour}"/>\n'
            if rnd.random() < 0.3:
                b += f'  <rect x="{x + w // 2 - 2}" y="{top - 18}" width="4" height="18" fill="{colour}"/>\n'
            if layer == 1:
                for wy in range(top + 10, HORIZON - 12, 16):
                    for wx in range(x + 8, x + w - 10, 14):
                        if rnd.random() < 0.28:
                            b += f'  <rect x="{wx}" y="{wy}" width="6" height="8" fill="{lit}" fill-opacity="0.85"/>\n'
            x += w + rnd.randint(0, 16)
    save("UrbanSkyline", b)
    g = (f'  <rect x="0" y="0" width="{W}" height="90" fill="#2b2a33"/>\n'
         f'  <rect x="0" y="0" width="{W}" height="6" fill="#5a5766"/>\n'
         f'  <rect x="0" y="6" width="{W}" height="3" fill="#17161d"/>\n')
    for x in range(0, W, 120):
        g += f'  <rect x="{x}" y="30" width="60" height="4" fill="#6d6a78" fill-opacity="0.6"/>\n'
    save("UrbanGround", g, W, 90)

def tree(x, base, h, colour, trunk):
    w = h * 0.42
    out = f'  <rect x="{x - 3:.0f}" y="{base - h * 0.2:.0f}" width="6" height="{h * 0.2 + 4:.0f}" fill="{trunk}"/>\n'
    for i in range(3):
        top = base - h + i * h * 0.22
        ww = w * (0.6 + 0.25 * i)
        out += (f'  <path d="M{x:.0f} {top:.0f} L{x + ww / 2:.0f} {top + h * 0.42:.0f} '
                f'L{x - ww / 2:.0f} {top + h * 0.42:.0f} Z" fill="{colour}"/>\n')
    return out

def forest():
    rnd = random.Random(11)
    b = bands(["#1d3b4a", "#24505a", "#2f6566", "#447a6e", "#629176", "#8aa97f", "#b7c48c"], 0, HORIZON)
    b += f'  <circle cx="900" cy="90" r="34" fill="#f4f1d0" fill-opacity="0.85"/>\n'
    hill = f"M0 {HORIZON}"
    for x in range(0, W + 200, 200):
        hill += f" L{x} {HORIZON - rnd.randint(60, 110)}"
    b += f'  <path d="{hill} L{W} {HORIZON} Z" fill="#3e6a5c"/>\n'
    for colour, lo, hi, gap in [("#2b5247", 70, 120, 26), ("#183a32", 110, 190, 44)]:
        x = rnd.randint(0, 20)
        while x < W:
            b += tree(x, HORIZON + 4, rnd.randint(lo, hi), colour, "#2a2118")
            x += rnd.randint(gap // 2, gap)
    save("ForestTrees", b)
    g = (f'  <rect x="0" y="0" width="{W}" height="90" fill="#3a2c1e"/>\n'
         f'  <rect x="0" y="0" width="{W}" height="10" fill="#4f7a35"/>\n'
         f'  <rect x="0" y="10" width="{W}" height="3" fill="#17161d"/>\n')
    for x in range(0, W, 53):
        g += f'  <rect x="{x}" y="{30 + (x * 7) % 40}" width="10" height="4" rx="2" fill="#4d3a27"/>\n'
    save("ForestGround", g, W, 90)

urban(); forest()

def background(name, picture, ground, note):
    data = {"name": name, "children": [
        {"name": "Backdrop", "position": [0, -0.7, 0], "scale": 20, "components": [
            {"type": "SpriteRenderer", "sprite": "Backgrounds/" + picture, "sortingOrder": -100}]},
        {"name": "Ground", "position": [0, -27, 0], "scale": 20, "components": [
            {"type": "SpriteRenderer", "sprite": "Backgrounds/" + ground, "sortingOrder": -90},
            {"type": "BoxCollider2D", "size": [40, 0.9]}]}]}
    with open(os.path.join(C, "Prefabs/Backgrounds", name + ".json"), "w") as f:
        for line in note.strip().splitlines():
            f.write("// " + line + "\n")
        f.write(pretty(data) + "\n")

background("Urban", "UrbanSkyline", "UrbanGround", """
The city at dusk behind the fight, and the street the fighters stand on (its top at y = -18).
The street is solid, so a weapon or hat knocked off the player lands on it.
""")
background("Forest", "ForestTrees", "ForestGround", """
A pine forest behind the fight, and the forest floor the fighters stand on (its top at y = -18).
The floor is solid, so a weapon or hat knocked off the player lands on it.
""")
print("ok")
