#!/usr/bin/env python3
"""Kills the game at random moments and holds its store to a ledger.

Like tools/killloop.sh, but the bot also buys upgrades (--bot-purchases) and a setup server of
its own (tools/setup-server) credits souls at every start. The game is started N times on one
store and killed with SIGKILL at a random moment of its first seconds (start-up, the credit,
the menu, a purchase, a fight, a game over). Half of the starts get their credit late, as over
a slow phone network, so that it often comes in the middle of a run that the kill then cuts
short. After every kill the store must open and pass SQLite's integrity check, and every
finished run, purchase and credit must be wholly there or wholly absent:

  souls = the first balance + soulsCollected - soulsSpent + k * CREDIT, with k whole, never
          falling, and rising by at most one a start (a credit is all of its souls or none);
  the upgrade levels rise only with soulsSpent, by the price of every level bought (the price of
          a level is learned the first time one start buys just that level, then held to);
  deaths rise at least by the game overs the start's trace shows, and the other figures of a
          run (its kills, its souls) never move without a death;
  no stored figure ever falls.

The first check holds at every instant, so a credit that comes during a run must not store any
of that run's souls before its game over does.

Ends with a summary line, and exit status 1 if any check failed.

  tools/killledger.py [-n 500] [--exe build/release/src/app/sidestrike] [--seed 7]
"""

import argparse
import os
import random
import re
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SERVER = os.path.join(ROOT, "tools", "setup-server", "setup_server.py")
STATS = ("souls", "soulsCollected", "soulsSpent", "deaths", "minionKills", "bossKills",
         "hatBlocks", "highestScore")


def read_store(path):
    """The store's integrity verdict and its values, read as the game reads them."""
    db = sqlite3.connect(f"file:{path}?mode=ro", uri=True, timeout=5)
    try:
        check = db.execute("PRAGMA integrity_check").fetchone()[0]
        values = dict(db.execute("SELECT key, value FROM prefs").fetchall())
    finally:
        db.close()
    return check, values


def number(values, key):
    try:
        return int(values.get(key, "0"))
    except ValueError:
        return None


def levels_of(values):
    return {k: int(v) for k, v in values.items() if re.fullmatch(r".+_upgrade[0-9]+", k)}


def game_overs(trace):
    """Finished runs in a trace: frames where the state leaves "playing" for "UI"."""
    n, prev = 0, None
    try:
        with open(trace, errors="replace") as f:
            for line in f:
                m = re.search(r'"state":"([a-zA-Z]*)"', line)
                if not m:
                    continue
                if prev == "playing" and m.group(1) == "UI":
                    n += 1
                prev = m.group(1)
    except FileNotFoundError:
        pass
    return n


FRAME = re.compile(r'"state":"([a-zA-Z]*)".*?"soulsCollected":(-?[0-9]+),.*?"souls":(-?[0-9]+),')


def credits_in_play(trace, credit):
    """Credits that came while a run was in play, and whether the trace ends in such a run (a
    trace cut by a kill may lack its last frames, the game over among them).

    A credit shows as a frame whose balance grew by the credit more than the run's souls did."""
    n, cut, prev = 0, False, None
    try:
        with open(trace, errors="replace") as f:
            for line in f:
                m = FRAME.search(line)
                if not m:
                    continue
                now = (m.group(1), int(m.group(2)), int(m.group(3)))
                if prev and prev[0] == now[0] == "playing":
                    if now[2] - prev[2] - (now[1] - prev[1]) == credit:
                        n, cut = n + 1, True
                elif now[0] != "playing":
                    cut = False
                prev = now
    except FileNotFoundError:
        pass
    return n, cut


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("-n", type=int, default=500, help="kills (500)")
    parser.add_argument("--exe", default=os.path.join(ROOT, "build/release/src/app/sidestrike"))
    parser.add_argument("--seed", type=int, help="picks the kill moments and seeds reproducibly")
    parser.add_argument("--credit", type=int, default=1000, help="souls the server credits (1000)")
    parser.add_argument("--longest", type=float, default=2.0, help="latest kill, seconds (2.0)")
    args = parser.parse_args()
    if not os.access(args.exe, os.X_OK):
        sys.exit(f"killledger: no executable at {args.exe} (build first)")
    rng = random.Random(args.seed)
    # Stopped from outside, it still stops its server and removes its store.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))

    work = tempfile.mkdtemp(prefix="killledger-")
    store = os.path.join(work, "prefs.sqlite")
    trace = os.path.join(work, "trace.jsonl")
    server = subprocess.Popen(
        [sys.executable, SERVER, "--port", "0", "--souls", str(args.credit), "--quiet",
         "--time", "2026-03-01 12:00:00"], stdout=subprocess.PIPE, text=True)
    url = server.stdout.readline().strip()

    failures = 0
    last = {k: 0 for k in STATS}
    last_levels = {}
    credits = 0
    unexplained = 0  # souls of the balance that a failed check could not explain
    prices = {}  # (key, level before) -> souls
    unpriced = 0  # starts that bought several levels none of which had a known price
    in_run = 0
    late_credits = 0  # credits that came in a run in play
    cut_credits = 0  # kills that fell after one of them and before its run's game over
    game = None
    try:
        for i in range(1, args.n + 1):
            # A third of the kills fall in the start-up, where a prompt credit arrives.
            kill = rng.uniform(0, 0.3 if rng.random() < 0.3 else args.longest)
            # Half of the credits come late, shortly before the kill (the start-up takes about
            # a tenth of a second, a run of the bot about a third), so that the kill often cuts
            # short the run that the credit came in.
            base = url
            if kill > 0.25 and rng.random() < 0.5:
                base += f"/slow/{rng.uniform(max(0.0, kill - 0.45), kill - 0.12):.3f}"
            with open(os.path.join(work, "stderr"), "w") as err:
                game = subprocess.Popen(
                    [args.exe, "--headless", "--bot-purchases", "--runs", "1000000",
                     "--seed", str(rng.randrange(1 << 31)), "--prefs", store, "--trace", trace,
                     "--setup-url", base], stdout=subprocess.DEVNULL, stderr=err)
                time.sleep(kill)
                game.send_signal(signal.SIGKILL)
                game.wait()
            said = open(os.path.join(work, "stderr"), errors="replace").read()[:300]
            problems = []
            if said:
                problems.append(f"the game said: {said}")
            try:
                check, values = read_store(store)
            except sqlite3.Error as e:
                problems.append(f"the store does not open: {e}")
                check, values = "unread", None
            if check != "ok":
                problems.append(f"integrity check: {check}")
            if values is not None:
                now = {k: number(values, k) for k in STATS}
                levels = levels_of(values)
                for k in STATS:
                    if now[k] is None:
                        problems.append(f"{k} is no number: {values[k]!r}")
                        now[k] = last[k]
                    elif k != "souls" and now[k] < last[k]:
                        problems.append(f"{k} fell from {last[k]} to {now[k]}")
                rest = now["souls"] - (now["soulsCollected"] - now["soulsSpent"]) - unexplained
                if rest % args.credit or not credits <= rest // args.credit <= credits + 1:
                    held = f" and {unexplained} unexplained" if unexplained else ""
                    problems.append(
                        f"souls {now['souls']} = {now['soulsCollected']} - {now['soulsSpent']}"
                        f" + {rest + unexplained}, not {credits} or {credits + 1} credits of "
                        f"{args.credit}{held}")
                    # Held from here on, so that the next kills are checked for faults of
                    # their own; a credit is taken to have come if the souls would pay it.
                    credits = min(credits + 1, max(credits, rest // args.credit))
                    unexplained += rest - credits * args.credit
                else:
                    credits = rest // args.credit
                bought = []
                for key, level in levels.items():
                    before = last_levels.get(key, 0)
                    if level < before:
                        problems.append(f"{key} fell from {before} to {level}")
                    bought += [(key, lv) for lv in range(before, level)]
                paid = now["soulsSpent"] - last["soulsSpent"]
                if not bought and paid:
                    problems.append(f"{paid} souls paid for no level")
                if bought and paid <= 0:
                    problems.append(f"{len(bought)} levels bought for {paid} souls")
                unknown = [b for b in bought if b not in prices]
                if len(unknown) == 1:
                    prices[unknown[0]] = paid - sum(prices[b] for b in bought if b in prices)
                elif not unknown and paid != sum(prices[b] for b in bought):
                    problems.append(f"{paid} souls paid for {bought}, priced "
                                    f"{sum(prices[b] for b in bought)}")
                elif unknown:
                    unpriced += 1
                runs = game_overs(trace)
                died = now["deaths"] - last["deaths"]
                if died < runs:
                    problems.append(f"deaths rose by {died}, the trace shows {runs} game overs")
                if not died:
                    for k in ("soulsCollected", "minionKills", "bossKills", "hatBlocks"):
                        if now[k] != last[k]:
                            problems.append(f"{k} moved from {last[k]} to {now[k]} with no death")
                last, last_levels = now, levels
            came, cut = credits_in_play(trace, args.credit)
            late_credits += came
            cut_credits += cut
            try:
                with open(trace, errors="replace") as f:
                    states = re.findall(r'"state":"([a-zA-Z]*)"', f.read())
                if states and states[-1] == "playing":
                    in_run += 1
                os.remove(trace)
            except FileNotFoundError:
                pass
            if problems:
                failures += 1
                print(f"kill {i}: " + "; ".join(problems), flush=True)
    finally:
        if game and game.poll() is None:
            game.kill()
            game.wait()
        server.kill()
        server.wait()
        for name in os.listdir(work):
            os.remove(os.path.join(work, name))
        os.rmdir(work)

    levels = sum(last_levels.values())
    print(f"{args.n} kills, {failures} failed checks; {last['deaths']} finished runs, {levels} "
          f"levels bought for {last['soulsSpent']} souls, {credits} credits of {args.credit}, "
          f"balance {last['souls']} ({unexplained} unexplained); {len(prices)} prices learned, "
          f"{unpriced} starts unpriced; about {in_run} kills fell in a run in play; "
          f"{late_credits} credits came in a run in play, about {cut_credits} kills cut that run "
          f"short")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
