#!/usr/bin/env python3
"""Renders every screen and popup of the game headless into docs/screens/.

Each picture is a short headless session: a save made by a few bot runs (so the shop has souls and
the statistics have figures), a script of taps on named controls, and a screenshot of the last
frame. A shot that waits for a screen runs twice: once to find the frame where the screen comes,
once to stop a moment later. Every shot checks, from its trace, that the screen it is named after is
the one shown, so a changed menu fails here instead of leaving a wrong picture in the tree.

  tools/screens.py --game build/release/src/app/sidestrike [--out docs/screens] [--only NAME]
"""

import argparse
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass, field

SIZES = [(1280, 720), (2400, 1080)]
# A screen's opening clip is over well within this; popups slide in as fast.
SETTLE = 50
MAIN = "Canvas/MainScreen/Panel/"
CARD = "Canvas/ShopScreen/Scroller/Content/carouselItem"


@dataclass
class Shot:
    name: str
    screen: str  # the trace's screen in the pictured frame
    says: str  # what the picture shows, for the index
    taps: list = field(default_factory=list)  # (frame, object path) or (frame, "key:NAME")
    frames: int = 0  # the pictured frame; 0 waits for `screen` after the last tap
    save: str = "played"  # "played" (a few runs behind it), "new" (a first launch)
    bot: bool = False
    reward: bool = False  # launched a second day against a setup server


def shots():
    shop = [(30, MAIN + "Shop")]
    play = [(30, MAIN + "Play")]
    return [
        Shot("main", "MainScreen", "The main menu after a few runs.", frames=90),
        Shot("main-first-launch", "MainScreen", "The main menu on a first launch.", frames=90,
             save="new"),
        Shot("shop-weapons", "ShopScreen", "The shop's weapons.", shop, 100),
        Shot("shop-hats", "ShopScreen", "The shop's hats.",
             shop + [(90, "Canvas/ShopScreen/Panel/ItemType")], 160),
        Shot("upgrade-weapon", "UpgradeWeaponPopup", "The weapon upgrade popup.",
             shop + [(90, CARD + "Unarmed")]),
        Shot("upgrade-hat", "UpgradeHatPopup", "The hat upgrade popup.",
             shop + [(90, "Canvas/ShopScreen/Panel/ItemType"), (160, CARD + "Bald")]),
        Shot("not-enough-souls", "NotEnoughSoulsPopup", "An upgrade the balance cannot pay.",
             shop + [(90, CARD + "Unarmed"), (150, "Canvas/UpgradeWeaponPopup/Panel/Card/Row0/Buy")],
             save="new"),
        Shot("statistics", "StatisticsScreen", "The statistics.", [(30, MAIN + "Statistics")]),
        Shot("options", "OptionsScreen", "The options.", [(30, MAIN + "Options")]),
        Shot("leaderboards", "LeaderboardScreen", "The leaderboards.",
             [(30, MAIN + "Leaderboards")]),
        Shot("exit", "ExitPopup", "The question before leaving the game.", [(30, "key:back")]),
        Shot("daily-reward", "DailyRewardPopup", "The second day's reward.", frames=150,
             reward=True),
        Shot("loading", "GameScreen", "Five frames into the load of a fight.", play, 35),
        Shot("fight", "GameScreen", "A fight, the bot playing.", frames=720, bot=True),
        Shot("pause", "PauseScreen", "The pause.", play + [(400, "Canvas/GameScreen/Panel/Pause")]),
        Shot("game-over", "GameOverScreen", "The end of a run nobody played.", play),
    ]


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class SetupServer:
    """The development setup server, one day later at every request."""

    def __init__(self, root):
        self.port = free_port()
        script = os.path.join(root, "tools", "setup-server", "setup_server.py")
        self.proc = subprocess.Popen(
            [sys.executable, script, "--port", str(self.port), "--day-step",
             "--time", "2027-01-04 12:00:00"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            try:
                socket.create_connection(("127.0.0.1", self.port), 0.2).close()
                return
            except OSError:
                time.sleep(0.05)
        raise SystemExit("screens: the setup server did not start")

    def url(self):
        return f"http://127.0.0.1:{self.port}"

    def stop(self):
        self.proc.terminate()
        self.proc.wait(5)


def run(game, args, trace):
    result = subprocess.run([game, "--headless", "--seed", "1", "--trace", trace] + args,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        raise SystemExit(f"screens: {' '.join(args)} failed:\n{result.stderr}")
    if "on the screen to tap" in result.stderr:
        raise SystemExit(f"screens: {result.stderr.strip()}")
    with open(trace) as f:
        return [json.loads(line) for line in f]


def remove_save(prefs):
    for suffix in ("", "-wal", "-shm", ".lock"):
        if os.path.exists(prefs + suffix):
            os.remove(prefs + suffix)


def take(game, shot, size, work, saves, out, server):
    prefs = os.path.join(work, f"{shot.name}.sqlite")
    remove_save(prefs)
    if shot.save == "played":
        shutil.copy(saves, prefs)
    script = os.path.join(work, f"{shot.name}.jsonl")
    with open(script, "w") as f:
        for frame, target in shot.taps:
            if target.startswith("key:"):
                f.write(json.dumps({"frame": frame, "key": target[4:]}) + "\n")
            else:
                f.write(json.dumps({"frame": frame, "tap": {"object": target}}) + "\n")
    base = ["--prefs", prefs, "--width", str(size[0]), "--height", str(size[1])]
    if shot.taps:
        base += ["--input", script]
    if shot.bot:
        base += ["--bot"]
    trace = os.path.join(work, f"{shot.name}.trace")
    if shot.reward:
        base += ["--setup-url", server.url()]
        # The first launch counts the first day; the next, a day later, pays the second.
        run(game, base + ["--frames", "60"], trace)
    frames = shot.frames
    if not frames:
        after = max([f for f, _ in shot.taps], default=0)
        # The probe plays on a copy, so that the pictured run starts from the same save.
        probe = prefs + ".probe"
        remove_save(probe)
        if os.path.exists(prefs):
            shutil.copy(prefs, probe)
        lines = run(game, [probe if a == prefs else a for a in base] + ["--frames", "4000"], trace)
        remove_save(probe)
        came = next((l["frame"] for l in lines if l["frame"] > after and l["screen"] == shot.screen),
                    None)
        if came is None:
            raise SystemExit(f"screens: {shot.name}: {shot.screen} never came")
        frames = came + SETTLE
    picture = os.path.join(out, f"{size[0]}x{size[1]}", f"{shot.name}.png")
    lines = run(game, base + ["--frames", str(frames), "--screenshot", picture], trace)
    shown = lines[-1]["screen"] if lines else None
    if shown != shot.screen:
        raise SystemExit(f"screens: {shot.name} shows {shown}, not {shot.screen}")


def write_index(out, chosen):
    with open(os.path.join(out, "README.md"), "w") as f:
        f.write("# The game's screens\n\n")
        f.write("Made by `scripts/screens` from the game itself, headless, at a landscape window "
                "(1280×720) and a phone's (2400×1080).\n\n")
        for shot in chosen:
            f.write(f"## {shot.name}\n\n{shot.says}\n\n")
            for w, h in SIZES:
                f.write(f"![{shot.name} at {w}×{h}]({w}x{h}/{shot.name}.png)\n")
            f.write("\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--game", required=True)
    parser.add_argument("--out", default="docs/screens")
    parser.add_argument("--only", action="append", help="a shot's name (repeatable)")
    args = parser.parse_args()
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    chosen = [s for s in shots() if not args.only or s.name in args.only]
    for w, h in SIZES:
        os.makedirs(os.path.join(args.out, f"{w}x{h}"), exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="screens-") as work:
        saves = os.path.join(work, "played.sqlite")
        subprocess.run([args.game, "--headless", "--bot", "--runs", "3", "--seed", "1",
                        "--prefs", saves], check=True, stdout=subprocess.DEVNULL)
        server = SetupServer(root) if any(s.reward for s in chosen) else None
        try:
            for shot in chosen:
                for size in SIZES:
                    take(args.game, shot, size, work, saves, args.out, server)
                print(f"screens: {shot.name}")
        finally:
            if server:
                server.stop()
    if not args.only:
        write_index(args.out, chosen)


if __name__ == "__main__":
    main()
