# Writes the fighter's body-part pictures, the enemies' and the shield. Every part has its joint
# at the picture's centre, so the part turns about the joint. The enemies' cloth is drawn white
# and grey so that their outfit colour, a tint, gives it its colour; their gloves and boots are
# darker greys, so they take a darker shade of it.
import os
CONTENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")
OUT = CONTENT + "/Fighter/Sprites"
os.makedirs(OUT, exist_ok=True)
INK = "#17161d"
SW = 9  # outline: 0.09 units at 1x, about 2.5 pixels on a 720-pixel phone screen
ENEMY = False

def svg(name, w, h, body):
    folder = OUT + ("/../Enemy" if ENEMY else "")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name + ".svg"), "w") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n')
        f.write(body)
        f.write('</svg>\n')

def shade(far):
    # The far side of the figure is a little darker, so the limbs read apart.
    if ENEMY:
        return {"gi": "#d4d4da" if far else "#ffffff", "giDark": "#a0a0aa" if far else "#c2c2ca",
                "skin": "#5e5e68" if far else "#76767f", "band": "#3a3a42"}
    return {"gi": "#c9ccd6" if far else "#f1f2f6", "giDark": "#9aa0b0" if far else "#c4c8d4",
            "skin": "#c99470" if far else "#e9b48c", "band": "#2a2a30"}

def torso_outline(cx, cy, top, c):
    # The trunk of the gi and of the enemies' jacket alike: only what is drawn on it differs.
    return f'''  <path d="M{cx-58} {top+40} Q{cx-60} {top+6} {cx-20} {top} L{cx+26} {top} Q{cx+62} {top+6} {cx+60} {top+44}
           L{cx+50} {cy-40} L{cx+52} {cy+38} Q{cx} {cy+52} {cx-52} {cy+38} L{cx-48} {cy-40} Z"
        fill="{c['gi']}" stroke="{INK}" stroke-width="{SW}" stroke-linejoin="round"/>
'''

def torso():
    c = shade(False)
    w, h = 160, 540
    cx, cy = 80, 270
    top = cy - 255
    body = torso_outline(cx, cy, top, c) + f'''  <path d="M{cx-6} {top+4} L{cx+22} {top+120} L{cx+4} {cy-36}" fill="none" stroke="{c['giDark']}" stroke-width="7" stroke-linecap="round"/>
  <path d="M{cx+30} {top+4} L{cx+18} {top+60}" fill="none" stroke="{c['giDark']}" stroke-width="6" stroke-linecap="round"/>
  <path d="M{cx-6} {top+4} L{cx+18} {top+60} L{cx+30} {top+4} Z" fill="{c['skin']}" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>
  <rect x="{cx-52}" y="{cy-46}" width="104" height="26" rx="6" fill="{c['band']}" stroke="{INK}" stroke-width="4"/>
  <path d="M{cx+40} {cy-24} L{cx+58} {cy+20} L{cx+44} {cy+22} L{cx+30} {cy-22} Z" fill="{c['band']}" stroke="{INK}" stroke-width="3"/>
'''
    svg("Torso", w, h, body)

def head():
    c = shade(False)
    w, h = 170, 320
    cx, cy = 85, 160
    hx, hy, r = cx + 6, cy - 82, 60
    body = f'''  <rect x="{cx-20}" y="{cy-40}" width="40" height="52" rx="10" fill="{c['skin']}" stroke="{INK}" stroke-width="{SW}"/>
  <circle cx="{hx}" cy="{hy}" r="{r}" fill="{c['skin']}" stroke="{INK}" stroke-width="{SW}"/>
  <path d="M{hx-r+2} {hy-4} Q{hx-r} {hy-r-6} {hx+4} {hy-r+1} Q{hx+r-4} {hy-r+8} {hx+r-6} {hy-18} L{hx-8} {hy-26} L{hx-22} {hy+10} L{hx-r+6} {hy+14} Z"
        fill="{INK}"/>
  <rect x="{hx-r+1}" y="{hy-30}" width="{2*r-2}" height="15" fill="{c['band']}" stroke="{INK}" stroke-width="3"/>
  <path d="M{hx-r+4} {hy-24} L{hx-r-26} {hy-6} L{hx-r-20} {hy+6} L{hx-r+6} {hy-12} Z" fill="{c['band']}" stroke="{INK}" stroke-width="3"/>
  <path d="M{hx+26} {hy-8} L{hx+50} {hy-4}" stroke="{INK}" stroke-width="6" stroke-linecap="round"/>
  <circle cx="{hx+38}" cy="{hy+6}" r="6" fill="{INK}"/>
  <path d="M{hx+36} {hy+34} L{hx+52} {hy+30}" stroke="{INK}" stroke-width="5" stroke-linecap="round"/>
  <circle cx="{hx-10}" cy="{hy+8}" r="13" fill="{c['skin']}" stroke="{INK}" stroke-width="4"/>
'''
    svg("Head", w, h, body)

def hood():
    c = shade(False)
    w, h = 170, 320
    cx, cy = 85, 160
    hx, hy, r = cx + 6, cy - 82, 60
    body = f'''  <path d="M{hx-r+6} {hy-6} L{hx-r-30} {hy+30} L{hx-r-18} {hy+44} L{hx-r+14} {hy+24} Z" fill="{c['giDark']}" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>
  <rect x="{cx-22}" y="{cy-40}" width="44" height="52" rx="10" fill="{c['gi']}" stroke="{INK}" stroke-width="{SW}"/>
  <circle cx="{hx}" cy="{hy}" r="{r}" fill="{c['gi']}" stroke="{INK}" stroke-width="{SW}"/>
  <path d="M{hx+4} {hy-14} L{hx+r-2} {hy-14} Q{hx+r+2} {hy+2} {hx+r-4} {hy+14} L{hx+4} {hy+14} Z" fill="{c['band']}" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>
  <path d="M{hx+28} {hy-2} L{hx+48} {hy-4}" stroke="#ffffff" stroke-width="8" stroke-linecap="round"/>
  <path d="M{hx-r+10} {hy+26} Q{hx} {hy+40} {hx+r-6} {hy+24}" fill="none" stroke="{c['giDark']}" stroke-width="6" stroke-linecap="round"/>
'''
    svg("Head", w, h, body)

def jacket():
    c = shade(False)
    w, h = 160, 540
    cx, cy = 80, 270
    top = cy - 255
    body = torso_outline(cx, cy, top, c) + f'''  <path d="M{cx-20} {top+4} L{cx+30} {top+130} L{cx+12} {cy-36}" fill="none" stroke="{c['giDark']}" stroke-width="9" stroke-linecap="round"/>
  <path d="M{cx-40} {top+70} L{cx+44} {top+70}" stroke="{c['giDark']}" stroke-width="6" stroke-linecap="round"/>
  <rect x="{cx-52}" y="{cy-46}" width="104" height="26" rx="6" fill="{c['band']}" stroke="{INK}" stroke-width="4"/>
  <path d="M{cx-40} {cy-24} L{cx-58} {cy+24} L{cx-44} {cy+26} L{cx-30} {cy-22} Z" fill="{c['band']}" stroke="{INK}" stroke-width="3"/>
'''
    svg("Torso", w, h, body)

def upper_arm(far):
    c = shade(far)
    w, h = 70, 290
    cx, cy = 35, 145
    body = f'''  <rect x="{cx-25}" y="{cy-24}" width="50" height="{126+24}" rx="25" fill="{c['gi']}" stroke="{INK}" stroke-width="{SW}"/>
  <path d="M{cx-14} {cy+30} L{cx-10} {cy+96}" stroke="{c['giDark']}" stroke-width="6" stroke-linecap="round"/>
'''
    svg("UpperArmFar" if far else "UpperArmNear", w, h, body)

def forearm(far):
    c = shade(far)
    w, h = 80, 310
    cx, cy = 40, 155
    body = f'''  <circle cx="{cx}" cy="{cy}" r="24" fill="{c['gi']}" stroke="{INK}" stroke-width="{SW}"/>
  <rect x="{cx-21}" y="{cy-20}" width="42" height="{116}" rx="20" fill="{c['skin']}" stroke="{INK}" stroke-width="{SW}"/>
  <path d="M{cx-24} {cy-22} L{cx+24} {cy-22} L{cx+22} {cy+46} L{cx-22} {cy+46} Z" fill="{c['gi']}" stroke="{INK}" stroke-width="{SW}" stroke-linejoin="round"/>
  <rect x="{cx-26}" y="{cy+98}" width="52" height="46" rx="16" fill="{c['skin']}" stroke="{INK}" stroke-width="{SW}"/>
  <path d="M{cx+10} {cy+104} L{cx+10} {cy+138}" stroke="{INK}" stroke-width="3"/>
'''
    svg("ForearmFar" if far else "ForearmNear", w, h, body)

def thigh(far):
    c = shade(far)
    w, h = 90, 410
    cx, cy = 45, 205
    body = f'''  <path d="M{cx-33} {cy-16} Q{cx} {cy-40} {cx+33} {cy-16} L{cx+28} {cy+188} Q{cx} {cy+206} {cx-28} {cy+188} Z"
        fill="{c['gi']}" stroke="{INK}" stroke-width="{SW}" stroke-linejoin="round"/>
  <path d="M{cx+14} {cy+20} L{cx+10} {cy+150}" stroke="{c['giDark']}" stroke-width="6" stroke-linecap="round"/>
'''
    svg("ThighFar" if far else "ThighNear", w, h, body)

def shin(far):
    c = shade(far)
    w, h = 170, 440
    cx, cy = 85, 220
    body = f'''  <circle cx="{cx}" cy="{cy}" r="28" fill="{c['gi']}" stroke="{INK}" stroke-width="{SW}"/>
  <path d="M{cx-27} {cy-14} L{cx+27} {cy-14} L{cx+24} {cy+140} L{cx-24} {cy+140} Z" fill="{c['gi']}" stroke="{INK}" stroke-width="{SW}" stroke-linejoin="round"/>
  <path d="M{cx-18} {cy+138} L{cx+18} {cy+138} L{cx+18} {cy+172} Q{cx+62} {cy+172} {cx+72} {cy+196} L{cx-24} {cy+200} Z"
        fill="{c['skin']}" stroke="{INK}" stroke-width="{SW}" stroke-linejoin="round"/>
  <path d="M{cx-28} {cy+126} L{cx+28} {cy+126}" stroke="{c['giDark']}" stroke-width="8" stroke-linecap="round"/>
'''
    svg("ShinFar" if far else "ShinNear", w, h, body)

def shield():
    w, h = 560, 900
    body = f'''  <ellipse cx="280" cy="450" rx="262" ry="432" fill="#7fd6ff" fill-opacity="0.28" stroke="#e8fbff" stroke-width="12"/>
  <ellipse cx="280" cy="450" rx="228" ry="396" fill="none" stroke="#7fd6ff" stroke-opacity="0.8" stroke-width="8" stroke-dasharray="40 24"/>
  <path d="M150 170 Q230 90 330 110" fill="none" stroke="#ffffff" stroke-opacity="0.85" stroke-width="16" stroke-linecap="round"/>
'''
    with open(CONTENT + "/Fighter/Shield.svg", "w") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n{body}</svg>\n')

torso(); head()
for far in (False, True):
    upper_arm(far); forearm(far); thigh(far); shin(far)
shield()
ENEMY = True
jacket(); hood()
for far in (False, True):
    upper_arm(far); forearm(far); thigh(far); shin(far)
