# Writes the two fight backgrounds, each four layers (sky, far, middle, near ground) of one tile
# 2000 x (height) pixels drawn at 10x, so 200 units wide: wider than any screen the fight is
# seen on, as two tiles leapfrog under the camera. Their templates put the layers where the
# fighters' feet (y = -18) stand on the near one, and keep the solid ground under it.
import math, os, random
from pretty import pretty
from svgtile import W, Svg, gradient
C = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")

def cloud(s, cx, cy, w, body, rim):
    """A row of puffs on a flat base: the rim, a little lower, shows as the lit or shaded edge."""
    puffs = [(-0.36, 0.10), (-0.16, 0.17), (0.06, 0.21), (0.26, 0.15), (0.40, 0.08)]
    for colour, dy in ((rim, 6), (body, 0)):
        for fx, fr in puffs:
            r = w * fr
            s.wrap(cx + fx * w - r, cx + fx * w + r, lambda dx, fx=fx, r=r, colour=colour, dy=dy: s.parts.append(
                f'<ellipse cx="{cx + fx * w + dx:.0f}" cy="{cy + dy - r * 0.35:.0f}" rx="{r:.0f}" ry="{r * 0.55:.0f}" fill="{colour}"/>'))
        s.rect(cx - w * 0.45, cy + dy - 6, w * 0.9, 12, colour)

# Urban

def urban_sky():
    s = Svg(600, 'City at dusk: the sky, from above the screen down behind the roofs. 200 x 60 units at scale 10; tiles in x.')
    gradient(s, [(0, '#1c1736'), (0.35, '#3f2a5a'), (0.62, '#8a4268'), (0.8, '#d46e6a'), (1, '#f4b070')], 600)
    r = random.Random(11)
    for _ in range(70):
        x, y = r.uniform(0, W), r.uniform(10, 280)
        s.circle(round(x), round(y), r.choice([1.5, 2, 2.5]), '#fff4e0', round(r.uniform(0.3, 0.8), 2))
    # the moon, low over the roofs, with its halo
    s.circle(1380, 250, 150, '#ffd9a8', 0.08)
    s.circle(1380, 250, 100, '#ffd9a8', 0.12)
    s.circle(1380, 250, 62, '#ffe8c4')
    s.circle(1362, 238, 12, '#f0cfa0'); s.circle(1398, 268, 8, '#f0cfa0')
    # long clouds, lit from below by the sun that has gone
    for cx, cy, w in [(300, 370, 420), (900, 310, 300), (1700, 420, 480), (1150, 470, 240)]:
        cloud(s, cx, cy, w, '#6f3d66', '#b35f70')
    s.save('UrbanSky')

def skyline(s, r, base, fill, windows, wfill, wop, hmin, hmax, wmin, wmax, gap, wsize, antenna_fill=None):
    # Start and end a little inside the tile: a wall on the join would read as a cut.
    x = r.randint(12, 30)
    while x < W - 40:
        w = r.randint(wmin, wmax)
        if x + w > W - gap: w = W - gap - x
        if w < wmin * 0.6: break
        h = r.randint(hmin, hmax)
        top = base - h
        kind = r.random()
        if kind < 0.2:
            # stepped roof
            s.rect(x, top, w, h, fill)
            s.rect(x + w * 0.2, top - 30, w * 0.6, 31, fill)
        elif kind < 0.35:
            # pointed roof
            s.rect(x, top, w, h, fill)
            s.poly([(x, top + 1), (x + w / 2, top - 40), (x + w, top + 1)], fill)
        else:
            s.rect(x, top, w, h, fill)
        if antenna_fill and r.random() < 0.3:
            s.rect(x + w * 0.5 - 2, top - 60, 4, 61, fill)
            s.circle(x + w * 0.5, top - 62, 5, antenna_fill)
        if windows:
            ws = wsize
            cols = max(1, int((w - 16) // (ws * 2)))
            rows = int((h - 30) // (ws * 2.2))
            for cx in range(cols):
                for ry in range(rows):
                    if r.random() < 0.42:
                        wx = x + 10 + cx * ws * 2
                        wy = top + 16 + ry * ws * 2.2
                        s.rect(round(wx), round(wy), ws, round(ws * 1.3), wfill, wop)
        x += w + r.randint(0, gap)

def urban_far():
    s = Svg(450, 'City at dusk: the far towers, hazy. 200 x 45 units at scale 10; tiles in x.')
    r = random.Random(5)
    skyline(s, r, 450, '#7c5479', True, '#b98394', 0.55, 180, 400, 60, 140, 30, 8, '#ff8a8a')
    s.save('UrbanFar')

def urban_middle():
    s = Svg(380, 'City at dusk: the near blocks, lit windows, a water tower, a neon sign. 200 x 38 units at scale 10; tiles in x.')
    r = random.Random(9)
    skyline(s, r, 380, '#4b3352', True, '#f6c46e', 0.9, 150, 330, 110, 210, 40, 14, '#ff5a5a')
    # a water tower on a roof-less gap, and a neon sign on a wall
    s.rect(610, 120, 8, 80, '#3a2641'); s.rect(680, 120, 8, 80, '#3a2641')
    s.poly([(596, 60), (702, 60), (708, 124), (590, 124)], '#3a2641')
    s.poly([(590, 60), (649, 28), (708, 60)], '#3a2641')
    s.raw('<rect x="1480" y="150" width="150" height="56" rx="10" fill="#2b1d33" stroke="#ff4f8b" stroke-width="6"/>')
    s.raw('<path d="M1500 192 L1520 164 L1540 192 L1560 164 M1580 164 L1580 192 L1610 192" fill="none" stroke="#7ef0ff" stroke-width="6" stroke-linecap="round" stroke-linejoin="round"/>')
    s.circle(1555, 178, 120, '#ff4f8b', 0.07)
    # power lines sag between poles in front of the blocks
    for px in [0, 500, 1000, 1500]:
        s.rect(px + 240, 150, 8, 230, '#2a1d30')
        s.rect(px + 222, 158, 44, 6, '#2a1d30')
        s.path(lambda dx, px=px: f'M{px+244+dx} 160 Q{px+494+dx} 215 {px+744+dx} 160', px + 240, px + 748,
               'fill="none" stroke="#2a1d30" stroke-width="3"')
    s.save('UrbanMiddle')

def urban_street():
    s = Svg(280, 'City at dusk: the pavement the fighters stand on (its top edge 4 units above their feet) and the road. 200 x 28 units at scale 10; tiles in x.')
    s.rect(0, 0, W, 280, '#2c2935')
    # pavement: flags with joints, then the kerb, then the road
    s.rect(0, 0, W, 62, '#5e566a')
    s.rect(0, 0, W, 6, '#7d7590')
    for x in range(0, W, 100):
        s.rect(x, 6, 4, 56, '#4a4356')
    s.rect(0, 62, W, 10, '#9a93ab')
    s.rect(0, 72, W, 8, '#1b1922')
    for x in range(40, W, 250):
        s.rect(x, 160, 130, 9, '#c9c2d6', 0.55)
    for x in range(180, W, 500):
        s.raw(f'<rect x="{x}" y="84" width="60" height="14" rx="3" fill="#1b1922"/>')
        for k in range(5):
            s.rect(x + 6 + k * 11, 87, 5, 8, '#3c3848')
    s.rect(0, 230, W, 50, '#221f2a')
    s.save('UrbanStreet')

# Forest
def forest_sky():
    s = Svg(600, 'Pine forest at morning: the sky, from above the screen down behind the hills. 200 x 60 units at scale 10; tiles in x.')
    gradient(s, [(0, '#173848'), (0.35, '#2f6670'), (0.65, '#7fb2a2'), (0.85, '#d3dfae'), (1, '#f6e3a6')], 600)
    s.circle(560, 380, 170, '#fff2c0', 0.10)
    s.circle(560, 380, 110, '#fff2c0', 0.18)
    s.circle(560, 380, 70, '#fff6d6')
    for cx, cy, w in [(200, 250, 260), (1200, 200, 320), (1700, 330, 220), (850, 420, 180)]:
        cloud(s, cx, cy, w, '#a9cfc2', '#86b3a8')
    s.save('ForestSky')

def pine(s, x, base, h, fill, trunk=None):
    w = h * 0.42
    tiers = 4
    pts_list = []
    for t in range(tiers):
        ty = base - h * (0.18 + 0.2 * t)
        tw = w * (1 - t * 0.2)
        tip = ty - h * 0.32
        s.poly([(x - tw / 2, ty), (x, tip), (x + tw / 2, ty)], fill)
    if trunk:
        s.rect(x - h * 0.03, base - h * 0.2, h * 0.06, h * 0.2, trunk)

def forest_far():
    s = Svg(450, 'Pine forest at morning: far hills and a misty tree line. 200 x 45 units at scale 10; tiles in x.')
    # hills: one wave whose period divides the tile, so its ends meet
    pts = [(0, 450)] + [(x, 210 + 45 * math.sin(x / W * 2 * math.pi * 2) + 25 * math.sin(x / W * 2 * math.pi * 5 + 1))
                        for x in range(0, W + 1, 25)] + [(W, 450)]
    s.raw('<path d="M' + ' L'.join(f'{x:g} {y:.1f}' for x, y in pts) + ' Z" fill="#7fa497"/>')
    r = random.Random(3)
    x = 10
    while x < W - 10:
        h = r.randint(120, 200)
        pine(s, x, 450 - r.randint(60, 110), h, '#668f82')
        x += r.randint(28, 55)
    s.rect(0, 350, W, 100, '#668f82')
    s.rect(0, 300, W, 150, '#d6e6c8', 0.25)
    s.save('ForestFar')

def forest_middle():
    s = Svg(380, 'Pine forest at morning: the near pines, with light falling between them. 200 x 38 units at scale 10; tiles in x.')
    r = random.Random(8)
    x = 20
    while x < W - 20:
        h = r.randint(230, 340)
        pine(s, x, 380, h, '#335f4f', '#243f35')
        x += r.randint(60, 130)
    s.rect(0, 330, W, 50, '#2c5445')
    # shafts of light
    for lx in [260, 900, 1500]:
        s.poly([(lx, 0), (lx + 60, 0), (lx + 190, 380), (lx + 90, 380)], '#fff3c4', 0.12)
    s.save('ForestMiddle')

def forest_floor():
    s = Svg(280, 'Pine forest at morning: the path the fighters stand on (its top edge 4 units above their feet) and the earth below. 200 x 28 units at scale 10; tiles in x.')
    s.rect(0, 0, W, 280, '#3a3022')
    s.rect(0, 0, W, 18, '#5d8a47')
    # grass tufts over the top edge
    for x in range(0, W, 40):
        s.poly([(x, 18), (x + 8, -0), (x + 14, 18)], '#5d8a47')
        s.poly([(x + 18, 18), (x + 28, 4), (x + 32, 18)], '#6f9c55')
    s.rect(0, 18, W, 52, '#7a6448')
    s.rect(0, 18, W, 6, '#95805e')
    s.rect(0, 70, W, 10, '#4b3d2b')
    r = random.Random(4)
    for _ in range(40):
        x, y = r.uniform(0, W), r.uniform(28, 66)
        rx = r.uniform(5, 11)
        s.wrap(x - rx, x + rx, lambda dx, x=x, y=y, rx=rx: s.parts.append(
            f'<ellipse cx="{x+dx:.0f}" cy="{y:.0f}" rx="{rx:.0f}" ry="{rx*0.6:.0f}" fill="#a39274"/>'))
    # roots and stones in the earth below
    for x in range(120, W, 400):
        s.path(lambda dx, x=x: f'M{x+dx} 82 Q{x+40+dx} 130 {x+120+dx} 140 T{x+230+dx} 200', x, x + 230,
               'fill="none" stroke="#2a2218" stroke-width="10" stroke-linecap="round"')
    for x in range(300, W, 500):
        s.wrap(x - 40, x + 40, lambda dx, x=x: s.parts.append(
            f'<ellipse cx="{x+dx}" cy="170" rx="40" ry="22" fill="#6e6a5e"/>'))
    s.rect(0, 230, W, 50, '#2e261b')
    # red mushrooms at the back of the path
    for x in [440, 1240, 1760]:
        s.rect(x - 3, 8, 6, 12, '#efe4cf')
        s.raw(f'<path d="M{x-12} 10 Q{x} -6 {x+12} 10 Z" fill="#d0473c"/>')
    s.save('ForestFloor')


for f in [urban_sky, urban_far, urban_middle, urban_street, forest_sky, forest_far, forest_middle, forest_floor]:
    f()

# (name, sprite, y of its centre, drawing order, parallax factor): 1 would keep a layer on the
# screen, 0 in the world. The sky is not quite 1, so that its tiles still change places.
LAYERS = [("Sky", "Sky", 10, -100, 0.97), ("Far", "Far", -1.5, -99, 0.85),
          ("Middle", "Middle", -3, -98, 0.55), ("Near", None, -28, -90, 0)]

def background(name, near, note):
    children = [{"name": n, "position": [0, y, 0], "scale": 10, "components": [
        {"type": "SpriteRenderer", "sprite": "Backgrounds/" + name + (s or near), "sortingOrder": o},
        {"type": "BackgroundLayer", "parallaxFactor": f, "isRepeating": True}]}
        for n, s, y, o, f in LAYERS]
    children.append({"name": "Ground", "position": [0, -27, 0], "scale": 20, "components": [
        {"type": "BoxCollider2D", "size": [40, 0.9]}]})
    with open(os.path.join(C, "Prefabs/Backgrounds", name + ".json"), "w") as f:
        for line in note.strip().splitlines():
            f.write("// " + line + "\n")
        f.write(pretty({"name": name, "children": children}) + "\n")

background("Urban", "Street", """
The city at dusk behind the fight, in four layers that follow the camera by less the farther
they are, each tiling itself endlessly. The pavement moves with the world; the street under it
is solid (its top at y = -18), so a weapon or hat knocked off the player lands on it.
""")
background("Forest", "Floor", """
A pine forest at morning behind the fight, in four layers that follow the camera by less the
farther they are, each tiling itself endlessly. The path moves with the world; the floor under
it is solid (its top at y = -18), so a weapon or hat knocked off the player lands on it.
""")
print("ok")
