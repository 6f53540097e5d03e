#!/usr/bin/env python3
"""Soak: whole headless matches with random seeds and a random autopilot, under AddressSanitizer +
UndefinedBehaviorSanitizer (build-asan), several at once. Every match runs its 181 s frame by
frame through the driver; the autopilot holds a random stick direction for a random while, an eaten
player is revived by the host, and now and then the host grants a reward or sends gold. Reports every sanitizer report and crash,
and the longest frame of each match (wall time of one frame request).

    tools/soak.py [--matches 1000] [--jobs N] [--exe build-asan/bin/tornado]
"""
import argparse
import concurrent.futures as futures
import json
import os
import random
import subprocess
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
REPORT_MARKS = ("ERROR: AddressSanitizer", "runtime error:", "ERROR: LeakSanitizer", "SUMMARY: ")


def play(exe, seed, seconds):
    rng = random.Random(seed)
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=1:abort_on_error=0",
               LSAN_OPTIONS=f"suppressions={ROOT}/tools/lsan.supp:print_suppressions=0",
               UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1")
    with tempfile.TemporaryDirectory() as data, tempfile.TemporaryFile("w+") as err:
        game = subprocess.Popen([exe, "--driver", "--headless", "--seed", str(seed), "--data-dir", data],
                                stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=err, text=True, env=env)

        def send(request):
            game.stdin.write(json.dumps(request) + "\n")
            game.stdin.flush()
            line = game.stdout.readline()
            if not line:
                raise RuntimeError("the game ended")
            return json.loads(line)

        longest, problem = 0.0, None
        try:
            send({"op": "load", "scene": "MainScene"})
            frame, hold = 0, 0
            while frame < seconds * 60:
                if hold <= 0:
                    hold = rng.randint(10, 240)
                    if rng.random() < 0.15:
                        send({"op": "stick", "x": 0, "y": 0})
                    else:
                        send({"op": "stick", "x": rng.uniform(-1, 1), "y": rng.uniform(-1, 1)})
                    extra = rng.random()
                    if extra < 0.05:
                        send({"op": "grant", "key": "RewardOnAdRsurgenceButton"})
                    elif extra < 0.08:
                        send({"op": "host", "name": rng.choice(["AddGold500", "AddGold1000"])})
                    elif extra < 0.6:  # an eaten player is revived, so the match plays on
                        send({"op": "host", "name": "AdRsuCall"})
                start = time.perf_counter()
                send({"op": "frames", "n": 1})
                longest = max(longest, time.perf_counter() - start)
                frame += 1
                hold -= 1
            send({"op": "quit"})
            game.wait(timeout=120)
        except Exception as e:  # a crash shows as a closed pipe
            problem = f"{type(e).__name__}: {e}"
            game.kill()
            game.wait()
        err.seek(0)
        reports = [l.strip() for l in err if any(m in l for m in REPORT_MARKS)]
        if game.returncode not in (0, None) and not problem:
            problem = f"exit status {game.returncode}"
        return seed, longest, reports, problem


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--matches", type=int, default=1000)
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 4)
    ap.add_argument("--seconds", type=int, default=181)
    ap.add_argument("--exe", default=str(ROOT / "build-asan/bin/tornado"))
    args = ap.parse_args()
    seeds = [random.randrange(1, 2**62) for _ in range(args.matches)]
    done, bad, worst = 0, 0, (0.0, None)
    started = time.time()
    with futures.ThreadPoolExecutor(args.jobs) as pool:
        for seed, longest, reports, problem in pool.map(lambda s: play(args.exe, s, args.seconds), seeds):
            done += 1
            if longest > worst[0]:
                worst = (longest, seed)
            status = "ok" if not reports and not problem else "REPORT"
            bad += status != "ok"
            print(f"match {done:4d} seed {seed}: longest frame {longest * 1000:.1f} ms, {status}", flush=True)
            for line in reports[:20]:
                print("    " + line)
            if problem:
                print("    " + problem)
    print(f"{done} matches in {time.time() - started:.0f} s, {bad} with reports; longest frame "
          f"{worst[0] * 1000:.1f} ms (seed {worst[1]})")
    return 1 if bad else 0


if __name__ == "__main__":
    raise SystemExit(main())
