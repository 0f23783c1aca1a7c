# Writes the fight scene: the player, its stopper, the two spawners and the wave director.
import os
import sys
from pretty import pretty
CONTENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")
R = "GameMode/Player/Rig/"
ARM = R + "Hips/Torso/UpperArmNear"
# The enemies' outfits, one per column: crimson, amber, azure, lime, orchid. Brighter than the
# backgrounds' middle values and unlike their hues (no violet in the city, no teal in the
# forest), never white like the player.
JACKETS = ["#e8504f", "#f0a43a", "#4aa0f0", "#9ad04a", "#f070b8"]
TROUSERS = ["#9a2f3a", "#8a5a2a", "#2a5a9a", "#4a6a2a", "#8e3a72"]
HOODS = ["#c73c45", "#d9822b", "#3a86d6", "#7ab83a", "#d9559e"]
scene = {"objects": [{"name": "GameMode", "tag": "GameMode", "children": [
    {"template": "Prefabs/Fighter", "name": "Player", "tag": "Player", "position": [0, -18, 0],
     "override": [{"type": "CharacterController", "isPlayer": True,
                   "weapon": ARM + "/ForearmNear/Hand/Weapon", "hat": R + "Hips/Torso/Head/Hat",
                   "hand": ARM + "/ForearmNear/Hand", "head": R + "Hips/Torso/Head",
                   "effectRotator": ARM + "/EffectRotator", "shieldEffect": R + "Shield",
                   "rangeCollider": "GameMode/Player/Range", "stopper": "GameMode/stopper",
                   "leftGenerator": "GameMode/LeftNpcGenerator",
                   "rightGenerator": "GameMode/RightNpcGenerator",
                   "cloak": "GameMode/Player/Cloak"}],
     "children": [{"name": "Range", "active": False, "components": [
         {"type": "BoxCollider2D", "isTrigger": True, "size": [7, 5.5], "offset": [3.5, 9.5]}]},
                  {"template": "Prefabs/Cloak", "position": [-0.6, 11.6, 0.01]}]},
    {"name": "stopper", "position": [20, -18, 0], "components": [
        {"type": "BoxCollider2D", "isTrigger": True, "size": [1, 6], "offset": [0, 8]}]},
    {"name": "LeftNpcGenerator", "position": [0, -18, 0],
     "components": [{"type": "NpcGenerator", "side": 1}]},
    {"name": "RightNpcGenerator", "position": [0, -18, 0],
     "components": [{"type": "NpcGenerator", "side": -1}]},
    {"name": "MasterGenerator",
     "components": [{"type": "MasterGenerator", "player": "GameMode/Player"}]},
    {"name": "Wardrobe", "components": [{"type": "Wardrobe", "seed": 7, "jackets": JACKETS,
                                         "trousers": TROUSERS, "hoods": HOODS}]}]}]}
with open(CONTENT + "/scenes/fight.json", "w") as f:
    f.write("""// The fight scene, loaded on top of the menu for each run. The player stands on the ground line
// (y = -18) of the backgrounds. Its stopper is not its child: it stays where a dash sends it,
// and starts out of reach, where a first dash to the right would end. The wardrobe dresses each
// enemy as it is made.
""")
    f.write(pretty(scene) + "\n")
print("ok")
