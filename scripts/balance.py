#!/usr/bin/env python3
"""Plays the PvE modes with the plain script and prints how they went.

The plain script drives right and fires every half second from the battle's start.
Each run is a headless game on a fresh data folder with its own seed (the first
adventure level as a newcomer's first battle, the others after a first start); a UI script dumps
what the screens show every second, and the dumps tell when the battle began, when it
ended (the revive offer or the game-over screen) and how (the boss defeated or the tank
destroyed), the score the game-over screen counts up to, whether the boss came and how much
of its health bar was left when the battle ended. This is a bench, not a test: it asserts nothing.

    python3 scripts/balance.py                         # 5 seeds, adventure levels 1-5, classic, boss rush
    python3 scripts/balance.py --seeds 10 --runs adventure:1 adventure:2 --booster repairKit
"""
import argparse
import concurrent.futures
import json
import os
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
PANEL = "Menu/MenuCanvas/Container/GameEndMenu/Adventure/Panel/"
BOSS = "Menu/MenuCanvas/Container/GameMenu/Boss/"


def plain_script(seconds):
    events = [{"t": 0.5, "press": "right"}]
    for i in range(int(seconds * 2)):
        events.append({"t": 1 + i / 2, "press": "shoot"})
        events.append({"t": 1.1 + i / 2, "release": "shoot"})
    return {"events": events}


def screens(dump_file):
    try:
        with open(dump_file) as f:
            return {s["name"]: {n["path"]: n for n in s["nodes"]} for s in json.load(f)["screens"]}
    except (OSError, ValueError, KeyError):
        return {}


def play(exe, mode, level, seed, seconds, booster, content, returning):
    with tempfile.TemporaryDirectory(prefix="treadfire-balance-") as work:
        with open(os.path.join(work, "drive.json"), "w") as f:
            json.dump(plain_script(seconds), f)
        dumps = [{"t": t, "dump": os.path.join(work, "d%d.json" % t)} for t in range(1, int(seconds) + 1)]
        with open(os.path.join(work, "ui.json"), "w") as f:
            json.dump({"events": dumps}, f)
        data = os.path.join(work, "data")
        if returning:
            # A first start makes the profile, so the battle is a returning player's (a
            # newcomer's very first boss is always the first level's).
            warm = [exe, "--headless", "--allow-errors", "--seed", str(seed), "--data-dir", data, "--seconds", "3"]
            if content:
                warm += ["--content-dir", content]
            subprocess.run(warm, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        command = [exe, "--headless", "--allow-errors", "--seed", str(seed), "--data-dir", data,
                   "--battle", mode, "--input-script", os.path.join(work, "drive.json"),
                   "--ui-script", os.path.join(work, "ui.json"), "--seconds", str(seconds + 1)]
        if level:
            command += ["--level", str(level)]
        if booster:
            command += ["--booster", booster]
        if content:
            command += ["--content-dir", content]
        subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        began = ended = None
        won = False
        score = 0
        boss_left = None  # the boss's health bar when last seen, None if no boss came
        boss_name = "-"
        for d in dumps:
            seen = screens(d["dump"])
            hud = seen.get("GameMenu", {})
            if ended is None and hud.get(BOSS + "Name", {}).get("active", False):
                boss_left = hud.get(BOSS + "HealthBase/Bar", {}).get("fill", 1.0 if boss_left is None else boss_left)
                boss_name = hud[BOSS + "Name"].get("text", boss_name)
            if began is None and "GameMenu" in seen:
                began = d["t"]
            if began is not None and ended is None and ("RevivePopup" in seen or "GameEndMenu" in seen):
                ended = d["t"]
            end = seen.get("GameEndMenu")
            if end:  # its score counts up: the last dump has it whole
                won = won or end.get(PANEL + "BossDefeated", {}).get("active", False)
                try:
                    score = max(score, int(end.get(PANEL + "Score", {}).get("text", "0")))
                except ValueError:
                    pass
        length = (ended if ended is not None else seconds) - (began or 0)
        if won:
            boss_left = 0.0
        return {"won": won, "ended": ended is not None, "time": length, "score": score, "boss_left": boss_left,
                "boss": boss_name}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--exe", default=os.path.join(HERE, "..", "build", "app", "treadfire"))
    parser.add_argument("--seeds", type=int, default=5)
    parser.add_argument("--first-seed", type=int, default=1)
    parser.add_argument("--seconds", type=float, default=400, help="simulated seconds a run lasts at most")
    parser.add_argument("--booster", default="")
    parser.add_argument("--content-dir", default="", help="another copy of data/ to try tuning in")
    parser.add_argument("--jobs", type=int, default=int(os.environ.get("TREADFIRE_JOBS", "4")))
    parser.add_argument("--runs", nargs="*", default=["adventure:1", "adventure:2", "adventure:3", "adventure:4",
                                                      "adventure:5", "classic:1", "bossrush"],
                        help="MODE or MODE:LEVEL")
    args = parser.parse_args()
    if not os.path.exists(args.exe):
        sys.exit("no executable at %s (build first)" % args.exe)
    seeds = list(range(args.first_seed, args.first_seed + args.seeds))
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        jobs = {}
        for run in args.runs:
            mode, _, level = run.partition(":")
            for seed in seeds:
                # The first adventure level is played as a newcomer, everything else as a
                # returning player.
                returning = run != "adventure:1"
                jobs[(run, seed)] = pool.submit(play, args.exe, mode, int(level or 0), seed, args.seconds,
                                                args.booster, args.content_dir, returning)
        print("| run | wins | ended | bosses met | boss health left | boss per seed | time (s) per seed | mean time |"
              " scores per seed | mean score |")
        print("|---|---|---|---|---|---|---|---|---|---|")
        for run in args.runs:
            results = [jobs[(run, seed)].result() for seed in seeds]
            times = [r["time"] for r in results]
            scores = [r["score"] for r in results]
            met = [r["boss_left"] for r in results if r["boss_left"] is not None]
            print("| %s | %d/%d | %d/%d | %d/%d | %s | %s | %s | %.0f | %s | %.0f |" % (
                run, sum(r["won"] for r in results), len(results), sum(r["ended"] for r in results), len(results),
                len(met), len(results), "%.0f%%" % (100 * statistics.mean(met)) if met else "-",
                " ".join(r["boss"] for r in results),
                " ".join("%d%s" % (t, "W" if r["won"] else "") for t, r in zip(times, results)),
                statistics.mean(times), " ".join(str(s) for s in scores), statistics.mean(scores)))


if __name__ == "__main__":
    main()
