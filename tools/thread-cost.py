#!/usr/bin/env python3
# What the drawing threads cost and give in a whole run of the renderer: a run of 41 dense
# frames (GridStep 0.1, LineStep 0.01, 0.8 M points each, unless told) on every processor the
# machine offers and on one (taskset), in interleaved rounds. Prints the CPU and wall times and their
# ratios, all processors against one; it judges nothing.
#
#     tools/thread-cost.py [--rounds N] [--frames N] [--grid STEP] [--line STEP] [--one CPU]
#                          [build/plot3d-render]
#
# --one names the processor of the one-processor runs. Unless told, each round takes the next
# processor offered: on a shared machine processors run at different speeds (one whose
# neighbour on the host is busy is slower), and the runs on all processors meet them all too.
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time


def one_run(command, cpus):
    start = time.perf_counter()
    child = subprocess.Popen(["taskset", "-c", cpus] + command, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"thread-cost: the renderer failed ({os.waitstatus_to_exitcode(status)})")
    return usage.ru_utime + usage.ru_stime, wall


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("renderer", nargs="?", default="build/plot3d-render")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--frames", type=int, default=41)
    parser.add_argument("--grid", default="0.1")
    parser.add_argument("--line", default="0.01")
    parser.add_argument("--one", type=int)
    args = parser.parse_args()
    offered = sorted(os.sched_getaffinity(0))
    every = ",".join(str(c) for c in offered)
    with tempfile.TemporaryDirectory() as folder:
        command = [os.path.abspath(args.renderer), "--raw", os.path.join(folder, "out"),
                   "sin x * cos z", "F2", "Space", "text:" + args.grid, "Enter", "Down",
                   "Space", "text:" + args.line, "Enter", "Esc"] + ["Star"] * (args.frames - 1)
        runs = {"one": [], "all": []}
        for r in range(args.rounds):
            one = offered[r % len(offered)] if args.one is None else args.one
            ways = {"one": str(one), "all": every}
            for name in (ways if r % 2 == 0 else reversed(list(ways))):
                runs[name].append(one_run(command, ways[name]))
    cpu = {name: statistics.median(c for c, _ in rows) for name, rows in runs.items()}
    wall = {name: statistics.median(w for _, w in rows) for name, rows in runs.items()}
    for name, rows in runs.items():
        print(f"{name:>3} ({1 if name == 'one' else len(offered)} processors): CPU {cpu[name] * 1e3:7.1f} ms, "
              f"wall {wall[name] * 1e3:7.1f} ms (medians of {len(rows)}: "
              + " ".join(f"{c * 1e3:.0f}/{w * 1e3:.0f}" for c, w in rows) + ")")
    print(f"all / one: CPU {cpu['all'] / cpu['one']:.2f}x, wall {wall['all'] / wall['one']:.2f}x")


if __name__ == "__main__":
    main()
