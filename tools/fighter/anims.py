# Writes the fighter's clips and controller, and the shield's.
import json, math, os, sys
from pretty import pretty
CONTENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")
OUT = CONTENT + "/Animations/Fighter"
os.makedirs(OUT, exist_ok=True)
THIGH, SHIN = 1.85, 2.0

PATHS = {
    "t": "Hips/Torso", "hd": "Hips/Torso/Head",
    "uan": "Hips/Torso/UpperArmNear", "fan": "Hips/Torso/UpperArmNear/ForearmNear",
    "hn": "Hips/Torso/UpperArmNear/ForearmNear/Hand",
    "uaf": "Hips/Torso/UpperArmFar", "faf": "Hips/Torso/UpperArmFar/ForearmFar",
    "thn": "Hips/ThighNear", "shn": "Hips/ThighNear/ShinNear",
    "thf": "Hips/ThighFar", "shf": "Hips/ThighFar/ShinFar",
}
JOINTS = list(PATHS)

def ik(fx, fy):
    """Thigh and knee angles that put the sole at (fx, fy) from the hip, knee bent forward."""
    d = min(math.hypot(fx, fy), THIGH + SHIN - 1e-4)
    line = math.degrees(math.atan2(fx, -fy))
    alpha = math.degrees(math.acos((THIGH**2 + d**2 - SHIN**2) / (2 * THIGH * d)))
    beta = math.degrees(math.acos((THIGH**2 + SHIN**2 - d**2) / (2 * THIGH * SHIN)))
    return line + alpha, -(180 - beta)

def pose(base=None, **kw):
    p = dict(base or {})
    nf = kw.pop("near", None)
    ff = kw.pop("far", None)
    p.update(kw)
    hy = p["hy"]
    if nf is not None:
        p["thn"], p["shn"] = ik(nf - p.get("hx", 0), -hy)
    if ff is not None:
        p["thf"], p["shf"] = ik(ff - p.get("hx", 0), -hy)
    return p

STANCE_U = pose(dict(hx=0, hy=3.55, t=-6, hd=6, uan=25, fan=112, hn=0, uaf=12, faf=118),
                near=0.9, far=-1.1)
STANCE_U2 = pose(STANCE_U, hy=3.49, t=-8, uan=28, fan=116, uaf=14, faf=121, near=0.9, far=-1.1)
STANCE_B = pose(dict(hx=0, hy=3.5, t=-4, hd=4, uan=30, fan=70, hn=-38, uaf=20, faf=92),
                near=1.05, far=-1.25)
STANCE_B2 = pose(STANCE_B, hy=3.44, t=-6, uan=32, fan=73, hn=-40, uaf=22, faf=95, near=1.05,
                 far=-1.25)

def kneel(p, near=1.25):
    """Down on the far knee, the near foot planted in front."""
    q = pose(p, hy=1.95, thf=4, shf=-94)
    q["thn"], q["shn"] = ik(near - q.get("hx", 0), -1.95)
    return q

def write(name, length, keys, events=(), note=""):
    curves = []
    props = [("hx", "Hips", "position.x"), ("hy", "Hips", "position.y")] + [
        (j, PATHS[j], "rotation.z") for j in JOINTS]
    for key, path, prop in props:
        curves.append({"path": path, "property": prop,
                       "keys": [{"time": round(t, 4), "value": round(p[key], 3)} for t, p in keys]})
    data = {"length": length, "curves": curves}
    if events:
        data["events"] = [{"time": t, "component": "RigCommands", "operation": op}
                          for t, op in events]
    with open(os.path.join(OUT, name + ".json"), "w") as f:
        if note:
            f.write("// " + note + "\n")
        f.write(pretty(data))
        f.write("\n")

def strike(name, length, keys, hit, note):
    write(name, length, keys, [(hit, "Hit"), (length, "HitComplete")], note)

# Idles.
write("idle_unarmed", 1.6, [(0, STANCE_U), (0.8, STANCE_U2), (1.6, STANCE_U)],
      note="Fists up, weight on the balls of the feet; a slow breath.")
write("idle_blades", 1.6, [(0, STANCE_B), (0.8, STANCE_B2), (1.6, STANCE_B)],
      note="The blade held up in front, point forward.")

# Strikes: played at three times their pace by the player, so a 0.6 s clip lasts 0.2 s, as long
# as the longest dash. "Hit" sits where the limb is fully out: the freeze after a kill holds it.
jab_out = pose(STANCE_U, hy=3.42, t=-16, hd=-4, uan=86, fan=4, uaf=6, faf=126, near=1.45, far=-1.35)
strike("punch_1", 0.6, [
    (0, STANCE_U), (0.12, pose(STANCE_U, uan=14, fan=126, t=-3, near=0.9, far=-1.1)),
    (0.27, jab_out), (0.34, jab_out), (0.6, STANCE_U)], 0.27, "A straight jab of the near fist.")
cross_out = pose(STANCE_U, hy=3.38, t=-24, hd=-6, uan=-8, fan=128, uaf=92, faf=3, near=1.35,
                 far=-1.55)
strike("punch_2", 0.65, [
    (0, STANCE_U), (0.13, pose(STANCE_U, t=4, uaf=-10, faf=120, near=0.9, far=-1.1)),
    (0.29, cross_out), (0.36, cross_out), (0.65, STANCE_U)], 0.29, "A cross of the far fist, the body turned into it.")
chamber = pose(STANCE_U, hy=3.72, t=4, thn=88, shn=-115, uan=20, fan=110, far=-0.35)
kick_out = pose(STANCE_U, hy=3.75, t=16, hd=10, thn=90, shn=-4, uan=-15, fan=95, uaf=30, faf=100,
                far=-0.45)
strike("kick_1", 0.75, [
    (0, STANCE_U), (0.16, chamber), (0.34, kick_out), (0.41, kick_out), (0.56, chamber),
    (0.75, STANCE_U)], 0.34, "A front kick: the knee comes up, the leg snaps out flat.")
raised = pose(STANCE_B, hy=3.62, t=10, hd=8, uan=165, fan=25, hn=-5, uaf=120, faf=40, near=0.8,
              far=-1.1)
cut_down = pose(STANCE_B, hy=3.25, t=-22, hd=-6, uan=72, fan=8, hn=-75, uaf=40, faf=50, near=1.7,
                far=-1.5)
strike("slash_1", 0.7, [
    (0, STANCE_B), (0.17, raised), (0.31, cut_down),
    (0.42, pose(cut_down, uan=28, fan=12, hn=-70, t=-25, near=1.7, far=-1.5)), (0.7, STANCE_B)],
    0.31, "A downward cut from over the head.")
wound = pose(STANCE_B, hy=3.5, t=12, uan=55, fan=105, hn=95, uaf=0, faf=100, near=0.9, far=-1.2)
sweep = pose(STANCE_B, hy=3.3, t=-16, hd=-4, uan=96, fan=0, hn=-80, uaf=-20, faf=40, near=1.6,
             far=-1.5)
strike("slash_2", 0.7, [
    (0, STANCE_B), (0.16, wound), (0.31, sweep),
    (0.43, pose(sweep, uan=70, fan=28, hn=-150, t=-20, near=1.6, far=-1.5)), (0.7, STANCE_B)],
    0.31, "A flat sweep at chest height, wound up over the shoulder.")
drawn = pose(STANCE_B, hy=3.5, t=2, uan=8, fan=108, hn=-113, uaf=10, faf=100, near=0.8, far=-1.2)
lunge = pose(STANCE_B, hy=3.15, t=-18, hd=-6, uan=86, fan=4, hn=-72, uaf=-30, faf=20, near=1.9,
             far=-1.8)
strike("pierce_1", 0.65, [
    (0, STANCE_B), (0.14, drawn), (0.29, lunge), (0.37, lunge), (0.65, STANCE_B)], 0.29,
    "A lunging thrust, the point driven straight ahead.")

# Struck: thrown back by the blow, then down on the knees. They hold their last pose while the
# figure darkens and fades, and raise no event.
def struck(name, length, keys, note):
    write(name, length, keys, note=note)

limp = dict(uan=-8, fan=12, hn=0, uaf=-4, faf=16)
struck("punched_1", 1.2, [
    (0, STANCE_U),
    (0.12, pose(STANCE_U, hx=-0.35, hy=3.65, t=24, hd=32, uan=-30, fan=40, uaf=-45, faf=30, near=0.7, far=-1.4)),
    (0.38, pose(STANCE_U, hx=-0.6, hy=3.0, t=8, hd=12, uan=-15, fan=30, uaf=-20, faf=25, near=0.7, far=-1.5)),
    (0.7, kneel(pose(STANCE_U, hx=-0.6, t=-40, hd=-25, **limp), near=0.7)),
    (1.2, kneel(pose(STANCE_U, hx=-0.6, t=-52, hd=-38, **limp), near=0.7))],
    "Head snapped back by the jab, then down on the knees.")
struck("punched_2", 1.2, [
    (0, STANCE_U),
    (0.14, pose(STANCE_U, hx=-0.5, hy=3.6, t=30, hd=-20, uan=-55, fan=20, uaf=60, faf=10, near=0.6, far=-1.5)),
    (0.4, pose(STANCE_U, hx=-0.8, hy=2.9, t=18, hd=-10, uan=-30, fan=20, uaf=20, faf=20, near=0.5, far=-1.6)),
    (0.75, kneel(pose(STANCE_U, hx=-0.8, t=-35, hd=-30, **limp), near=0.5)),
    (1.2, kneel(pose(STANCE_U, hx=-0.8, t=-48, hd=-42, **limp), near=0.5))],
    "Turned by the cross, arms thrown wide, then slumped on the knees.")
struck("kicked_1", 1.3, [
    (0, STANCE_U),
    (0.1, pose(STANCE_U, hx=-0.7, hy=3.8, t=-35, hd=-15, uan=60, fan=30, uaf=50, faf=40, thn=40, shn=-60, thf=-10, shf=-30)),
    (0.32, pose(STANCE_U, hx=-1.6, hy=3.3, t=-30, hd=-10, uan=40, fan=60, uaf=40, faf=60, near=-0.9, far=-2.4)),
    (0.8, kneel(pose(STANCE_U, hx=-1.6, t=-55, hd=-30, uan=30, fan=90, hn=0, uaf=35, faf=90), near=-0.7)),
    (1.3, kneel(pose(STANCE_U, hx=-1.6, t=-62, hd=-40, uan=20, fan=80, hn=0, uaf=25, faf=85), near=-0.7))],
    "Folded round the kick and thrown back, then down holding the stomach.")
struck("slashed_1", 1.2, [
    (0, STANCE_U),
    (0.12, pose(STANCE_U, hx=-0.4, hy=3.7, t=22, hd=25, uan=-70, fan=10, uaf=-80, faf=10, near=0.7, far=-1.4)),
    (0.4, pose(STANCE_U, hx=-0.5, hy=3.1, t=5, hd=5, uan=-40, fan=20, uaf=-50, faf=20, near=0.7, far=-1.4)),
    (0.75, kneel(pose(STANCE_U, hx=-0.5, t=-50, hd=-20, **limp), near=0.8)),
    (1.2, kneel(pose(STANCE_U, hx=-0.5, t=-68, hd=-35, **limp), near=0.8))],
    "Cut down the front: arms flung open, knees give, the body sinks forward.")
face_down = dict(hx=0.6, hy=0.55, t=-86, hd=18, uan=165, fan=15, hn=0, uaf=160, faf=20,
                 thn=-94, shn=0, thf=-90, shf=-6)
struck("slashed_2", 1.3, [
    (0, STANCE_U),
    (0.14, pose(STANCE_U, hx=-0.3, hy=3.7, t=30, hd=10, uan=-100, fan=30, uaf=40, faf=10, near=0.6, far=-1.3)),
    (0.42, kneel(pose(STANCE_U, hx=-0.2, t=-20, hd=0, uan=-20, fan=20, hn=0, uaf=-10, faf=20), near=0.9)),
    (0.8, dict(face_down, hy=0.9, t=-70)),
    (1.3, face_down)],
    "Spun by the sweep, down on one knee, then flat on the face.")
struck("pierced_1", 1.2, [
    (0, STANCE_U),
    (0.12, pose(STANCE_U, hx=-0.3, hy=3.5, t=-30, hd=-20, uan=45, fan=95, uaf=40, faf=100, near=0.8, far=-1.3)),
    (0.45, pose(STANCE_U, hx=-0.4, hy=2.9, t=-40, hd=-25, uan=40, fan=100, uaf=35, faf=105, near=0.7, far=-1.4)),
    (0.8, kneel(pose(STANCE_U, hx=-0.4, t=-58, hd=-35, uan=40, fan=100, hn=0, uaf=35, faf=105), near=0.7)),
    (1.2, kneel(pose(STANCE_U, hx=-0.4, t=-66, hd=-45, uan=30, fan=90, hn=0, uaf=28, faf=95), near=0.7))],
    "Run through: doubled over the wound, then down.")

# The player's stumble after a strike that found nobody: 0.75 s, the recovery at level 0.
write("stagger", 0.75, [
    (0, STANCE_U),
    (0.18, pose(STANCE_U, hx=0.35, hy=3.25, t=-30, hd=-12, uan=125, fan=20, uaf=-45, faf=30, near=1.9, far=-1.0)),
    (0.42, pose(STANCE_U, hx=0.2, hy=3.4, t=-12, hd=0, uan=50, fan=60, uaf=35, faf=70, near=1.3, far=-1.1)),
    (0.75, STANCE_U)],
    note="Carried past by a strike that met nobody, arms windmilling for balance.")

# The enemies' run toward the player: one cycle covers about 15 units, half a second at 30 u/s.
def stride(lead):
    a = dict(hx=0, hy=3.6, t=-12, hd=8, hn=0)
    front, back = ("n", "f") if lead == "near" else ("f", "n")
    a["th" + front], a["sh" + front] = 34, -12
    a["th" + back], a["sh" + back] = -30, -38
    a["ua" + back], a["fa" + back] = 38, 85
    a["ua" + front], a["fa" + front] = -30, 75
    return a

def passing(lead):
    a = dict(hx=0, hy=3.8, t=-12, hd=8, hn=0)
    support, swing = ("n", "f") if lead == "near" else ("f", "n")
    a["th" + support], a["sh" + support] = -4, -6
    a["th" + swing], a["sh" + swing] = 18, -95
    a["ua" + support], a["fa" + support] = 4, 80
    a["ua" + swing], a["fa" + swing] = 4, 80
    return a

write("walk", 0.52, [(0, stride("near")), (0.13, passing("near")), (0.26, stride("far")),
                     (0.39, passing("far")), (0.52, stride("near"))],
      note="The enemies' run, looping.")

# The moves of the later categories are data in moves.py, drawn with the tools above.
import moves
moves.write_all(sys.modules[__name__])

from items import CATEGORIES
pairs = [m for ms, _ in CATEGORIES.values() for m in ms]
strikes = [hit for hit, _ in pairs]
strucks = [got for _, got in pairs]
idles = list(dict.fromkeys(idle for _, idle in CATEGORIES.values()))
states = [{"name": "stand", "clip": "Animations/Fighter/idle_unarmed", "loop": True},
          {"name": "walk", "clip": "Animations/Fighter/walk", "loop": True}]
states += [{"name": n, "clip": "Animations/Fighter/" + n, "loop": True} for n in idles]
states += [{"name": n, "clip": "Animations/Fighter/" + n} for n in strikes + strucks]
states.append({"name": "special_stagger", "clip": "Animations/Fighter/stagger"})
controller = {
    "parameters": [{"name": "IsPlayer", "type": "bool"}, {"name": "Speed", "type": "float"},
                   {"name": "State", "type": "int"}, {"name": "Combat", "type": "bool"}],
    "states": states,
    "defaultState": "stand",
    "transitions": [
        {"from": "stand", "to": "walk", "when": [{"parameter": "Speed", "is": ">", "value": 0.05}],
         "duration": 0.2},
        {"from": "walk", "to": "stand", "when": [{"parameter": "Speed", "is": "<", "value": 0.05}],
         "duration": 0.2}]}
with open(os.path.join(OUT, "Fighter.controller.json"), "w") as f:
    f.write("// Every fighter: the player, both enemy sides and the menu's figure. Only the enemies'\n"
            "// stand and walk follow the parameters; every other state is played by name and\n"
            "// left by name.\n")
    f.write(pretty(controller))
    f.write("\n")

# The shield: hidden until the hat blocks a blow, then a quick flare (played at speed 4).
SOUT = CONTENT + "/Animations/Shield"
os.makedirs(SOUT, exist_ok=True)
def alpha_curve(keys):
    return {"component": "SpriteRenderer", "property": "color.a",
            "keys": [{"time": t, "value": v} for t, v in keys]}
with open(os.path.join(SOUT, "Hidden.json"), "w") as f:
    f.write(pretty({"length": 0.1, "curves": [alpha_curve([(0, 0)])]}) + '\n')
with open(os.path.join(SOUT, "Open.json"), "w") as f:
    f.write(pretty({"length": 2.0, "curves": [
        alpha_curve([(0, 0), (0.25, 0.95), (1.2, 0.75), (2.0, 0)]),
        {"property": "scale", "keys": [{"time": 0, "value": 0.55}, {"time": 0.3, "value": 1.08},
                                      {"time": 0.6, "value": 1}, {"time": 2.0, "value": 1.12}]}]}) + "\n")
with open(os.path.join(SOUT, "Shield.controller.json"), "w") as f:
    f.write("// Hidden until the hat blocks a blow; \"Open\" flares once and fades.\n")
    f.write(pretty({"states": [{"name": "Hidden", "clip": "Animations/Shield/Hidden"},
                               {"name": "Open", "clip": "Animations/Shield/Open"}],
                    "defaultState": "Hidden"}) + "\n")
print("ok")
