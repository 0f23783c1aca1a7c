# Writes the fighter templates: the rig, the fighter, the two enemies.
import json, os, sys
from pretty import pretty
CONTENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")
C = CONTENT
os.makedirs(C + "/Prefabs/Backgrounds", exist_ok=True)

def dump(path, data, note):
    with open(os.path.join(C, path), "w") as f:
        for line in note.strip().splitlines():
            f.write("// " + line + "\n")
        f.write(pretty(data))
        f.write("\n")

def sr(sprite, order, **kw):
    d = {"type": "SpriteRenderer"}
    if sprite:
        d["sprite"] = sprite
    d["sortingOrder"] = order
    d.update(kw)
    return d

def part(name, pos, order, children=(), sprite=None):
    o = {"name": name, "position": pos, "components": [sr("Fighter/Sprites/" + (sprite or name), order)]}
    if children:
        o["children"] = list(children)
    return o

weapon = {"name": "Weapon", "position": [0.72, 0, -0.01], "components": [sr(None, 0)]}
hand = {"name": "Hand", "position": [0, -1.2, 0], "children": [weapon]}
rig = {
    "name": "Rig", "scale": 2.35,
    "components": [{"type": "Animator", "controller": "Animations/Fighter/Fighter"},
                   {"type": "RigCommands"}],
    "children": [
        {"name": "Hips", "position": [0, 3.55, 0], "children": [
            part("ThighFar", [-0.08, 0, 0], -6, [part("ShinFar", [0, -1.85, 0], -6)]),
            part("Torso", [0, 0, 0], -3, [
                part("UpperArmFar", [-0.1, 2.2, 0], -5, [part("ForearmFar", [0, -1.12, 0], -5)]),
                part("Head", [0.04, 2.5, 0], -2,
                     [{"name": "Hat", "position": [0.06, 1.38, 0], "components": [sr(None, 2)]}]),
                part("UpperArmNear", [0.06, 2.2, 0], 1, [
                    {"name": "EffectRotator"},
                    {**part("ForearmNear", [0, -1.12, 0], 1), "children": [hand]}]),
            ]),
            part("ThighNear", [0.08, 0, 0], -1, [part("ShinNear", [0, -1.85, 0], -1)]),
        ]},
        {"name": "Shield", "position": [0.3, 4.3, 0], "components": [
            sr("Fighter/Shield", 5, color=[1, 1, 1, 0]),
            {"type": "Animator", "controller": "Animations/Shield/Shield"}]},
    ]}
dump("Prefabs/FighterRig.json", rig, """
The fighter's figure, drawn facing right at 2.35x its pictures (19 units tall, feet at its origin).
Every joint is the object that carries the part below it, so clips swing limbs by turning
joints. Far limbs are drawn behind the torso, near ones in front; the weapon (order 0, or 1 for
long weapons) sits under the near fist. The head's height on the torso places the fight camera.
""")

P = "Rig/Hips/"
SR = {"sr1": P + "Torso", "sr2": P + "Torso/Head", "sr3": P + "Torso/UpperArmNear",
      "sr4": P + "Torso/UpperArmNear/ForearmNear", "sr5": P + "Torso/UpperArmFar",
      "sr6": P + "Torso/UpperArmFar/ForearmFar", "sr7": P + "ThighNear",
      "sr8": P + "ThighNear/ShinNear", "sr9": P + "ThighFar", "sr10": P + "ThighFar/ShinFar"}
# As wide as before the figure grew, so that reach and timing stay as they were; as tall as it.
BODY_SIZE = [3.2, 17.9]
BODY_OFFSET = [0, 9.4]
fighter = {
    "name": "Fighter",
    "components": [
        dict({"type": "CharacterController", "rig": "Fighter/Rig"},
             **{k: "Fighter/" + v for k, v in SR.items()}, shakeDuration=0.55, magnitude=5),
        {"type": "RigidBody2D", "bodyType": "dynamic", "gravityScale": 0, "freezeRotation": True},
        {"type": "BoxCollider2D", "isTrigger": True, "size": BODY_SIZE, "offset": BODY_OFFSET}],
    "children": [{"template": "Prefabs/FighterRig"}]}
dump("Prefabs/Fighter.json", fighter, """
What the player and the enemies share: the figure and its body, one trigger box from the feet
to the top of the head. Code moves fighters by velocity, so the body is dynamic, without
gravity. Not loaded by the game itself: the player and both enemy sides copy it.
""")

tint = "#f26b61"
E = "Enemy/"
JACKET = ["sr1", "sr3", "sr4", "sr5", "sr6"]
TROUSERS = ["sr7", "sr8", "sr9", "sr10"]
enemy = {
    "template": "Prefabs/Fighter", "name": "Enemy", "tag": "Enemy",
    "override": [{"type": "CharacterController", "stopper": "Enemy/stopper"}] + [
        {"path": v, "type": "SpriteRenderer", "color": tint,
         "sprite": "Fighter/Enemy/" + v.split("/")[-1]} for v in SR.values()],
    "components": [{"type": "Outfit", "jacket": [E + SR[k] for k in JACKET],
                    "trousers": [E + SR[k] for k in TROUSERS], "hood": [E + SR["sr2"]]}],
    "children": [{"name": "stopper", "position": [-4.6, 0, 0], "components": [
        {"type": "BoxCollider2D", "isTrigger": True, "size": [1, 6], "offset": [0, 8]}]}]}
dump("Prefabs/Character1.json", enemy, """
An enemy of the left spawner, walking right; the spawner turns the right side's copy about.
Hooded, and in colour (red until the fight's wardrobe dresses it), so it never reads as the
player. Its stopper trails behind it: a walking enemy's body meets the player's before its
stopper could.
""")
dump("Prefabs/Character-1.json", {"template": "Prefabs/Character1"}, """
An enemy of the right spawner: the same fighter, turned to face left by the spawner.
""")
print("ok")
