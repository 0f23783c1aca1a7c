# Drawing helpers for the background tiles: every picture is one tile 2000 pixels wide, and a
# shape that runs over either edge is drawn again one tile over, so that the two copies the game
# lays side by side meet without a seam.
import os
W = 2000
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "Backgrounds")


class Svg:
    def __init__(s, h, title):
        s.h = h; s.parts = []; s.defs = []; s.title = title
    def raw(s, t): s.parts.append(t)
    def wrap(s, x0, x1, emit):
        # emit(dx) draws the shape shifted by dx.
        emit(0)
        if x0 < 0: emit(W)
        if x1 > W: emit(-W)
    def rect(s, x, y, w, h, fill, op=None, extra=''):
        o = f' fill-opacity="{op}"' if op is not None else ''
        s.wrap(x, x + w, lambda dx: s.parts.append(
            f'<rect x="{x+dx:g}" y="{y:g}" width="{w:g}" height="{h:g}" fill="{fill}"{o}{extra}/>'))
    def poly(s, pts, fill, op=None, extra=''):
        o = f' fill-opacity="{op}"' if op is not None else ''
        xs = [p[0] for p in pts]
        s.wrap(min(xs), max(xs), lambda dx: s.parts.append(
            '<path d="M' + ' L'.join(f'{x+dx:g} {y:g}' for x, y in pts) + f' Z" fill="{fill}"{o}{extra}/>'))
    def path(s, d_of, x0, x1, attrs):
        s.wrap(x0, x1, lambda dx: s.parts.append(f'<path d="{d_of(dx)}" {attrs}/>'))
    def circle(s, cx, cy, r, fill, op=None, extra=''):
        o = f' fill-opacity="{op}"' if op is not None else ''
        s.wrap(cx - r, cx + r, lambda dx: s.parts.append(
            f'<circle cx="{cx+dx:g}" cy="{cy:g}" r="{r:g}" fill="{fill}"{o}{extra}/>'))
    def save(s, name):
        with open(os.path.join(OUT, name + '.svg'), 'w') as f:
            f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{s.h}" viewBox="0 0 {W} {s.h}">\n')
            f.write(f'  <!-- {s.title} -->\n')
            if s.defs: f.write('  <defs>\n' + '\n'.join('    ' + d for d in s.defs) + '\n  </defs>\n')
            for p in s.parts: f.write('  ' + p + '\n')
            f.write('</svg>\n')

def gradient(svg, stops, height, bands=150):
    """A vertical gradient as thin overlapping bands: the game's SVG reader draws gradients flat."""
    def colour(t):
        for (o0, c0), (o1, c1) in zip(stops, stops[1:]):
            if t <= o1:
                k = (t - o0) / (o1 - o0) if o1 > o0 else 0
                a = [int(c0[i:i + 2], 16) for i in (1, 3, 5)]
                b = [int(c1[i:i + 2], 16) for i in (1, 3, 5)]
                return "#" + "".join(f"{round(x + (y - x) * k):02x}" for x, y in zip(a, b))
        return stops[-1][1]
    step = height / bands
    for i in range(bands):
        svg.raw(f'<rect x="0" y="{i * step:.1f}" width="{W}" height="{step + 1:.1f}" fill="{colour((i + 0.5) / bands)}"/>')
