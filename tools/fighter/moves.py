# The moves added to the first two categories and the moves of the spear, polearm and hammer
# categories: each strike is its wind-up, its blow and its follow-through; each struck clip is
# how far the blow throws the victim and how he falls. anims.py calls write_all with itself, for
# its pose tools and stances, before it writes the controller.

# A weapon's angle on screen is the sum of the turns down the near arm (0 points straight ahead,
# 90 straight up), so poses below give the angle they want and the hand's turn follows from it.
def aim(a, p, angle):
    p = dict(p)
    p["hn"] = angle - p["t"] - p["uan"] - p["fan"]
    return p


def swing(a, name, stance, wind, out, follow, note, length=0.7, hit=0.31):
    """A strike: the stance, the wind-up, the limb fully out at the "Hit", the follow-through."""
    a.strike(name, length, [(0, stance), (round(length * 0.24, 3), wind), (hit, out),
                            (round(hit + length * 0.15, 3), follow), (length, stance)], hit, note)


def thrown(a, name, back, lift, lean, head, arms, fall, note, length=1.2):
    """A struck clip: thrown back by `back` units, lifted by `lift`, bent by `lean` degrees
    (backward when positive), then down on the knees or, with fall "face", flat on the face."""
    u = a.STANCE_U
    first = a.pose(u, hx=-back * 0.45, hy=3.55 + lift, t=lean, hd=head, near=0.7, far=-1.4, **arms)
    second = a.pose(u, hx=-back, hy=3.0, t=lean * 0.4, hd=head * 0.4, near=0.6 - back * 0.3,
                    far=-1.5 - back * 0.3, **arms)
    if fall == "face":
        down = dict(a.face_down, hx=0.6 - back)
        keys = [(0, u), (0.12, first), (0.4, second), (0.78, dict(down, hy=0.9, t=-70)),
                (length, down)]
    else:
        low = a.kneel(a.pose(u, hx=-back, t=-40, hd=-25, **a.limp), near=0.7 - back * 0.4)
        last = a.kneel(a.pose(u, hx=-back, t=-58, hd=-38, **a.limp), near=0.7 - back * 0.4)
        keys = [(0, u), (0.12, first), (0.4, second), (0.75, low), (length, last)]
    a.struck(name, length, keys, note)


def write_all(a):
    P, U, B = a.pose, a.STANCE_U, a.STANCE_B

    # Unarmed: a low round kick, the shin swept in at the knees.
    load = P(U, hy=3.6, t=8, uan=10, fan=118, thn=40, shn=-100, far=-0.9)
    whip = P(U, hy=3.4, t=22, hd=10, thn=70, shn=-20, uan=-25, fan=100, uaf=40, faf=90, far=-0.7)
    swing(a, "kick_2", U, load, whip, P(whip, thn=55, shn=-45), length=0.75, hit=0.33,
          note="A round kick: the hip turns over and the shin whips in at knee height.")

    # Blades: a rising cut from low behind the hip.
    low = aim(a, P(B, hy=3.3, t=6, uan=-40, fan=40), -150)
    risen = aim(a, P(B, hy=3.55, t=-14, uan=140, fan=10, near=1.6, far=-1.4), 100)
    swing(a, "slash_3", B, low, risen, aim(a, P(risen, uan=160, fan=20), 130),
          note="A rising cut: the blade drawn up from behind the hip and over the head.")

    # The spear: held low at the hip, point a little up; every blow but the sweep is a thrust.
    S = aim(a, P(B, hy=3.45, t=-6, hd=4, uan=40, fan=40, near=1.2, far=-1.4), 10)
    a.write("idle_spear", 1.6, [(0, S), (0.8, aim(a, P(S, hy=3.4, t=-8), 12)), (1.6, S)],
            note="The spear held low at the hip, point toward the enemy.")
    drawn = aim(a, P(S, hy=3.5, t=4, uan=10, fan=60, near=0.9, far=-1.3), 4)
    long_out = aim(a, P(S, hy=3.1, t=-20, hd=-6, uan=88, fan=2, near=2.1, far=-1.9), 0)
    swing(a, "spear_pierce_1", S, drawn, long_out, long_out, length=0.65, hit=0.29,
          note="A long thrust from the hip, the whole body behind the point.")
    high = aim(a, P(S, hy=3.6, t=-10, hd=-2, uan=120, fan=-10, near=1.7, far=-1.5), 12)
    swing(a, "spear_pierce_2", S, aim(a, P(drawn, uan=30, fan=90), 20), high, high, length=0.65,
          hit=0.29, note="A high thrust at the face, the spear raised over the shoulder.")
    knee = a.kneel(aim(a, P(S, t=-26, hd=-10, uan=80, fan=0), -10), near=1.9)
    swing(a, "spear_pierce_3", S, drawn, knee, knee, length=0.7, hit=0.31,
          note="A low thrust from one knee, under the enemy's guard.")
    wide = aim(a, P(S, hy=3.35, t=10, uan=60, fan=30, near=1.0, far=-1.4), 130)
    flat = aim(a, P(S, hy=3.3, t=-18, uan=100, fan=0, near=1.7, far=-1.6), -20)
    swing(a, "spear_bash_1", S, wide, flat, aim(a, P(flat, uan=70), -50), length=0.7, hit=0.31,
          note="The shaft swung down across the shoulders.")

    # Polearms: the long blade carried upright, swung in big arcs.
    G = aim(a, P(B, hy=3.5, t=-4, hd=4, uan=30, fan=60, near=1.1, far=-1.3), 70)
    a.write("idle_glaive", 1.6, [(0, G), (0.8, aim(a, P(G, hy=3.44, t=-6), 74)), (1.6, G)],
            note="The polearm held upright, blade high and forward.")
    over = aim(a, P(G, hy=3.65, t=12, hd=8, uan=165, fan=20, near=0.8, far=-1.2), 160)
    chop = aim(a, P(G, hy=3.2, t=-22, hd=-6, uan=90, fan=0, near=1.8, far=-1.6), -15)
    swing(a, "glaive_slash_1", G, over, chop, aim(a, P(chop, uan=60), -40),
          note="An overhead chop brought down in a full half circle.")
    back = aim(a, P(G, hy=3.45, t=14, uan=40, fan=100, near=0.9, far=-1.3), 175)
    level = aim(a, P(G, hy=3.25, t=-18, uan=95, fan=0, near=1.7, far=-1.6), 5)
    swing(a, "glaive_slash_2", G, back, level, aim(a, P(level, uan=70, fan=40), 40),
          note="A flat sweep at waist height, the blade drawn round from behind.")
    poke = aim(a, P(G, hy=3.15, t=-18, hd=-4, uan=88, fan=2, near=2.0, far=-1.8), 0)
    swing(a, "glaive_pierce_1", G, aim(a, P(G, uan=10, fan=70), 5), poke, poke, length=0.65,
          hit=0.29, note="The blade's point driven straight out, held level.")
    spin = a.kneel(aim(a, P(G, t=-20, uan=85, fan=0), -25), near=1.7)
    swing(a, "glaive_slash_3", G, aim(a, P(G, t=20, uan=20, fan=60), 200), spin, spin,
          length=0.75, hit=0.33, note="Down on one knee, the blade swept low at the shins.")

    # Hammers: the head rests over the shoulder; blows come down, round and up.
    H = aim(a, P(B, hy=3.5, t=-2, hd=4, uan=20, fan=110, near=1.1, far=-1.3), 95)
    a.write("idle_hammer", 1.6, [(0, H), (0.8, aim(a, P(H, hy=3.42, t=-4), 98)), (1.6, H)],
            note="The hammer rested on the shoulder, head up.")
    lift = aim(a, P(H, hy=3.7, t=14, hd=10, uan=170, fan=20, near=0.8, far=-1.1), 170)
    smash = aim(a, P(H, hy=3.0, t=-30, hd=-10, uan=80, fan=0, near=1.9, far=-1.7), -30)
    swing(a, "hammer_bash_1", H, lift, smash, smash, length=0.75, hit=0.33,
          note="The hammer lifted high and brought straight down.")
    coil = aim(a, P(H, hy=3.5, t=16, uan=30, fan=110, near=0.9, far=-1.3), 160)
    round_ = aim(a, P(H, hy=3.3, t=-16, uan=92, fan=0, near=1.7, far=-1.6), 10)
    swing(a, "hammer_bash_2", H, coil, round_, aim(a, P(round_, uan=70, fan=40), 60),
          length=0.75, hit=0.33, note="A round swing at the ribs, the hips turned into it.")
    dip = aim(a, P(H, hy=3.2, t=10, uan=-30, fan=20, near=1.0, far=-1.4), -120)
    upper = aim(a, P(H, hy=3.6, t=-8, uan=130, fan=10, near=1.6, far=-1.4), 80)
    swing(a, "hammer_bash_3", H, dip, upper, aim(a, P(upper, uan=150), 110), length=0.75,
          hit=0.33, note="An uppercut: the head swung up from beside the knee.")
    ram = aim(a, P(H, hy=3.15, t=-16, uan=88, fan=2, near=1.9, far=-1.7), 0)
    swing(a, "hammer_pierce_1", H, aim(a, P(H, uan=10, fan=90), 10), ram, ram, length=0.65,
          hit=0.29, note="The head rammed straight out like a battering ram.")

    # Struck clips: (name, thrown back, lifted, lean, head, arms, fall, note).
    wide = dict(uan=-60, fan=20, uaf=-70, faf=20)
    clutch = dict(uan=45, fan=95, uaf=40, faf=100)
    flung = dict(uan=-100, fan=30, uaf=50, faf=10)
    for name, back, lift, lean, head, arms, fall, note in [
        ("kicked_2", 0.4, -0.2, 30, 20, flung, "face", "Legs swept out: spun and down on the face."),
        ("slashed_3", 0.5, 0.2, 28, 30, wide, "knees", "Cut upward: thrown up and back, then down."),
        ("spear_pierced_1", 0.9, 0.0, -30, -20, clutch, "knees", "Run through and shoved back."),
        ("spear_pierced_2", 0.6, 0.1, 34, 36, wide, "knees", "Head snapped back by the high point."),
        ("spear_pierced_3", 0.5, -0.1, -36, -20, clutch, "face", "Speared low: folds forward."),
        ("spear_bashed_1", 0.7, 0.1, 24, -20, flung, "face", "Clubbed by the shaft, knocked flat."),
        ("glaive_slashed_1", 0.6, 0.0, 26, 24, wide, "knees", "Cloven from above, knees give."),
        ("glaive_slashed_2", 1.1, 0.2, 30, 10, flung, "face", "Carried off the feet by the sweep."),
        ("glaive_pierced_1", 0.9, 0.0, -32, -22, clutch, "knees", "Run through by the blade's point."),
        ("glaive_slashed_3", 0.3, -0.3, -30, -10, wide, "face", "Cut at the shins, falls forward."),
        ("hammer_bashed_1", 0.3, -0.4, -40, -30, clutch, "face", "Hammered down into the ground."),
        ("hammer_bashed_2", 1.6, 0.3, 24, 18, flung, "knees", "Sent flying sideways by the swing."),
        ("hammer_bashed_3", 1.0, 0.8, 40, 40, wide, "knees", "Lifted off the feet by the uppercut."),
        ("hammer_pierced_1", 1.3, 0.1, -26, -16, clutch, "knees", "Rammed in the stomach, doubled over."),
    ]:
        thrown(a, name, back, lift, lean, head, arms, fall, note)
