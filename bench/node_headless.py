#!/usr/bin/env python3
"""CPU time of a level played headless by the built-in driver, natively and under node, in one run.

    python3 bench/node_headless.py NATIVE_BUILD WEB_OUT [WEB_OUT ...] [--level 3] [--rounds 7]
                                   [--node-option=--no-liftoff ...]

Each round runs every build once, alternating, and once more with the run ending at its first
frame (the start-up: node reading and compiling the wasm, the data file, the game's first scene);
a build's figure is its CPU time (user + system, the process and its children) over the level
minus that start-up, so node's start-up stays outside it. Prints each round, the medians, and each
browser build's median over the native one.

node compiles the wasm lazily: its fast tier only for what has run a while, on the way, inside the
level's figure; a short level pays much of that. --node-option=--no-liftoff and
--node-option=--no-wasm-lazy-compilation move the whole compilation into the start-up (as a browser
that kept the compiled module from an earlier visit) and leave the running code alone in the figure.
"""

import argparse
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile


def cpu_seconds(command, cwd, env):
    """CPU seconds of one run of command (it must exit with status 0)."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    result = subprocess.run(command, cwd=cwd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if result.returncode != 0:
        sys.exit(f"node_headless: {' '.join(command)} exited with {result.returncode}: {result.stderr.decode()[-500:]}")
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("native", help="the native build folder (holds busride)")
    parser.add_argument("web", nargs="+", help="browser build folders (hold busride.js)")
    parser.add_argument("--level", type=int, default=3)
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--node-option", action="append", default=[], help="an option for node (repeatable)")
    args = parser.parse_args()

    env = dict(os.environ)
    env.setdefault("NODE_PATH", "/usr/share/nodejs")
    builds = [("native", [os.path.join(os.path.abspath(args.native), "busride")])]
    for folder in args.web:
        builds.append((folder, ["node", *args.node_option, "--no-experimental-fetch", os.path.join(os.path.abspath(folder), "busride.js")]))

    work = tempfile.mkdtemp(prefix="node-headless-")
    try:
        # The level straight away, the built-in driver once the bus stands, the end at the level's
        # end screen: what scripts/web-parity.sh plays.
        with open(os.path.join(work, "level.jsonl"), "w") as script:
            script.write(f'{{"at": 0, "prefs": {{"CurrentLevel": {args.level}}}}}\n')
            script.write('{"at": 1.5, "load": "MainLevel"}\n{"at": 2.5, "autopilot": true}\n')
        level = ["--headless", "--trace", "--seed", "7", "--script", "level.jsonl", "--exit-after", "600",
                 "--exit-on-scene", "levelcomplete"]
        start = ["--headless", "--trace", "--seed", "7", "--exit-after", "0"]
        figures = {name: [] for name, _ in builds}
        for round_ in range(args.rounds):
            line = []
            for name, command in builds:
                for path in ("level.db", "start.db"):
                    if os.path.exists(os.path.join(work, path)):
                        os.remove(os.path.join(work, path))
                played = cpu_seconds(command + level + ["--prefs", "level.db"], work, env)
                started = cpu_seconds(command + start + ["--prefs", "start.db"], work, env)
                figures[name].append(played - started)
                line.append(f"{name} {played:.3f} - {started:.3f} = {played - started:.3f} s")
            print(f"round {round_ + 1}: " + "; ".join(line), flush=True)
        native = statistics.median(figures["native"])
        print(f"median native: {native:.3f} CPU-s")
        for name, _ in builds[1:]:
            median = statistics.median(figures[name])
            print(f"median {name}: {median:.3f} CPU-s, {median / native:.2f}x native")
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
