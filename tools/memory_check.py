#!/usr/bin/env python3
"""Resident memory across match loads: loads the match scene N times in one game process through
the automation driver and prints the resident set size after each chosen load.

    tools/memory_check.py [--loads 100] [--window]      (--window: under a display, e.g. xvfb-run)
"""
import argparse
import json
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


def rss_mb(pid):
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("VmRSS:"):
            return int(line.split()[1]) / 1024.0
    return float("nan")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--loads", type=int, default=100)
    ap.add_argument("--window", action="store_true")
    ap.add_argument("--exe", default=str(ROOT / "build/bin/tornado"))
    args = ap.parse_args()
    with tempfile.TemporaryDirectory() as data:
        cmd = [args.exe, "--driver", "--seed", "1", "--data-dir", data]
        if args.window:
            cmd += ["--window", "640x360"]
        game = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, text=True)

        def send(request):
            game.stdin.write(json.dumps(request) + "\n")
            game.stdin.flush()
            answer = json.loads(game.stdout.readline())
            if not answer.get("ok"):
                sys.exit(f"driver refused {request}: {answer}")
            return answer

        report = {}
        for load in range(1, args.loads + 1):
            send({"op": "load", "scene": "MainScene"})
            send({"op": "frames", "n": 5})
            if load in (1, 2, 10, 25, 50) or load == args.loads:
                report[load] = rss_mb(game.pid)
                print(f"load {load:4d}: {report[load]:7.1f} MB resident", flush=True)
        send({"op": "quit"})
        game.wait()
        if 2 in report:
            grown = report[args.loads] - report[2]
            print(f"{'windowed' if args.window else 'headless'}: load 2 {report[2]:.1f} MB, "
                  f"load {args.loads} {report[args.loads]:.1f} MB, {grown:+.1f} MB")


if __name__ == "__main__":
    main()
