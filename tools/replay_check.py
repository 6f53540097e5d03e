#!/usr/bin/env python3
"""Plays two seeded 181 s matches through the automation driver and prints what they did.

Every second of each match it records the stick it holds, the global state, and the fields and
transforms (rotation included) of the player and of every rival. Two builds that play the same game print the same
bytes, so a change that must not alter behaviour is checked by comparing the digests:

    tools/replay_check.py build/bin/tornado > after.txt
    tools/replay_check.py /path/to/other/tornado > before.txt
    cmp before.txt after.txt

With --digest only the SHA-256 of each match's record is printed.
"""
import hashlib
import json
import subprocess
import sys
import tempfile

SEEDS = (11, 2027)
SECONDS = 181
# The stick held in each stretch of four seconds, walked round in turn.
STICKS = [(1, 0), (0.7, 0.7), (0, 1), (-0.6, 0.8), (-1, 0), (0, 0), (-0.7, -0.7), (0, -1),
          (0.5, -0.85), (0.3, 0.2)]


def requests():
    yield {"op": "frames", "n": 2}
    yield {"op": "load", "scene": "MainScene"}  # from the start screen, when the game starts there
    yield {"op": "frames", "n": 2}
    yield {"op": "find", "component": "Enemy_Control"}
    for second in range(SECONDS):
        x, y = STICKS[(second // 4) % len(STICKS)]
        yield {"op": "stick", "x": x, "y": y}
        yield {"op": "seconds", "s": 1}
        yield {"op": "state"}
        yield {"op": "get", "path": "Player", "component": "Player_Control"}
        yield {"op": "get", "path": "Player", "component": "Transform"}
        yield "rivals"
    yield {"op": "quit"}


def play(binary, seed):
    # A save folder of its own and a fixed date: nothing of an earlier run carries over.
    data = tempfile.TemporaryDirectory()
    proc = subprocess.Popen([binary, "--driver", "--seed", str(seed), "--data-dir", data.name,
                             "--today", "2026-03-14"], stdin=subprocess.PIPE,
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    lines = []
    rivals = []

    def ask(req):
        proc.stdin.write(json.dumps(req) + "\n")
        proc.stdin.flush()
        answer = proc.stdout.readline()
        if not answer:
            raise SystemExit(f"{binary}: the driver stopped answering at {req}")
        lines.append(answer.rstrip("\n"))
        return json.loads(answer)

    for req in requests():
        if req == "rivals":
            for path in rivals:
                ask({"op": "get", "path": path, "component": "Enemy_Control"})
                ask({"op": "get", "path": path, "component": "Transform"})
            continue
        answer = ask(req)
        if req.get("op") == "find":
            rivals = answer["paths"]
            if not rivals:
                raise SystemExit(f"{binary}: no rivals found: the match scene did not open")
    proc.wait()
    data.cleanup()
    return "\n".join(lines) + "\n"


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    digest = "--digest" in sys.argv
    binary = args[0] if args else "build/bin/tornado"
    for seed in SEEDS:
        record = play(binary, seed)
        if digest:
            print(f"seed {seed}: {hashlib.sha256(record.encode()).hexdigest()} ({record.count(chr(10))} lines)")
        else:
            sys.stdout.write(f"# seed {seed}\n{record}")


if __name__ == "__main__":
    main()
