#!/usr/bin/env python3
"""Runs two builds' benchmarks side by side, turn about, and prints the medians.

    tools/bench_compare.py BEFORE/tornado-bench AFTER/tornado-bench 'FILTER' [ROUNDS] [-- ARGS]

Each round runs the filter once in each build, alternating which goes first, so that a busy
machine slows both alike. The table gives, per benchmark, the median of the rounds' real times
in each build, the best (the least disturbed by a busy machine), and their ratios (after / before).
"""
import json
import statistics
import subprocess
import sys


def run(binary, filt, extra):
    out = subprocess.run([binary, f"--benchmark_filter={filt}", "--benchmark_format=json"] + extra,
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, check=True).stdout
    times = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        name = b.get("run_name", b["name"])
        times[name] = (b["real_time"], b["time_unit"])
    return times


def main():
    args = sys.argv[1:]
    extra = []
    if "--" in args:
        extra = args[args.index("--") + 1:]
        args = args[:args.index("--")]
    before, after, filt = args[0], args[1], args[2]
    rounds = int(args[3]) if len(args) > 3 else 5
    samples = {}
    for r in range(rounds):
        order = [(0, before), (1, after)] if r % 2 == 0 else [(1, after), (0, before)]
        for which, binary in order:
            for name, (t, unit) in run(binary, filt, extra).items():
                samples.setdefault(name, ([], [], unit))[which].append(t)
    print(f"| benchmark | before (median / best) | after (median / best) | after/before (median / best) |"
          f"  {rounds} rounds")
    print("|---|---|---|---|")
    for name, (b, a, unit) in samples.items():
        mb, ma = statistics.median(b), statistics.median(a)
        bb, ba = min(b), min(a)
        print(f"| {name} | {mb:.3g} / {bb:.3g} {unit} | {ma:.3g} / {ba:.3g} {unit} | {ma / mb:.3f} / {ba / bb:.3f} |")


if __name__ == "__main__":
    main()
