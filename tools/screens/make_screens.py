#!/usr/bin/env python3
"""Makes the pictures of docs/screens: each screen of the game as a player sees it, in a real window
under Xvfb, at the shapes a phone, a tablet and a desktop give.

    tools/screens/make_screens.py --busride build/busride [--out docs/screens] [--shapes 640x360,...]
                                  [--only menu,hud] [--jobs N] [--check]

Every picture is one windowed run of the game (`--screen WxH --screenshot FILE`) with a short script of
runner actions (docs/automation.md); pictures wider than 1600 px are halved, as a phone's picture
needs no more on a page. Some pictures need a finished run in the store first: the script drives
that level headless with the built-in driver into a scratch store before the window opens.

--check makes the pictures in a scratch folder instead and fails when one is missing, blank or of
the wrong size (CI runs it at one shape so that the recipes keep up with the game).

Needs xvfb-run (Debian's xvfb and xauth) and, for halving, nothing more than Python: the halving
is done by the game's own PNG (a box filter over 2x2 pixels, written with zlib).
"""
import argparse
import concurrent.futures
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import pngrows  # noqa: E402  (tools/pngrows.py)

ALL_SHAPES = ["2340x1080", "1280x800", "1024x768", "800x1280", "640x360"]
HALVE_ABOVE = 1600

QUIET_ADS = {"networks": {n: {"ready": False, "loadSeconds": -1, "showSeconds": 1} for n in ["A", "B", "C", "video"]}}

OPEN3 = {"at": 0, "prefs": {"TotalLevelsUnlocked": 3}}


def level(n, extra_prefs=None):
    prefs = {"CurrentLevel": n, "TotalLevelsUnlocked": max(3, n), "Score": 700}
    prefs.update(extra_prefs or {})
    return [{"at": 0, "prefs": prefs}, {"at": 1.5, "load": "MainLevel"}]


def gas(at, seconds):
    return {"at": at, "hold": "multitouch.GDrivee", "seconds": seconds}


# name -> (shapes, script, seconds, needs): `shapes` None means every shape; `needs` a level whose
# best run the built-in driver must have stored first.
RECIPES = {
    "menu": (None, [OPEN3], 6, None),
    "grid": (None, [OPEN3, {"at": 1.5, "load": "LevelSelection"}], 5, None),
    "themes": (None, [OPEN3, {"at": 1.5, "load": "LevelSelection"}, {"at": 4, "press": "MenuPages.Show:ThemePage"}], 6, None),
    "bus": (None, [OPEN3, {"at": 1.5, "load": "BusSelection"}], 6, None),
    "hud": (None, level(2) + [gas(3, 4)], 6.5, None),
    "help": (None, level(1), 4, None),
    # A window's first level frames are slow (its shaders are built then): presses wait for them.
    "pause": (None, level(2) + [{"at": 5.5, "press": "Pause"}], 7, None),
    "complete": (None, [OPEN3, {"at": 1.5, "load": "levelcomplete"}], 6, None),
    "controls": (["1280x800", "800x1280"], [OPEN3, {"at": 3, "press": "ControlsButton"},
                                            {"at": 4, "press": "ControlsNext0"},
                                            {"at": 4.5, "key": "Down", "down": True},
                                            {"at": 4.6, "key": "Down", "down": False}], 5.5, None),
    "controls-pause": (["1280x800"], level(2) + [gas(2.5, 2), {"at": 5, "press": "Pause"},
                                                              {"at": 6.5, "press": "ControlsButton"}], 8, None),
    "hud-buttons": (["1280x800"], level(2, {"Steering": "Buttons"}) + [gas(2.5, 4), {"at": 4, "hold": "SteerRight", "seconds": 3}], 6, None),
    "hud-pedals-left": (["1280x800"], level(2, {"Pedals": "Left"}) + [gas(2.5, 4)], 6, None),
    "hud-buttons-left": (["800x1280"], level(2, {"Steering": "Buttons", "Pedals": "Left"}) +
                         [gas(2.5, 4), {"at": 4, "hold": "SteerRight", "seconds": 3}], 6, None),
    "hud-wheel-turned": (["2340x1080", "1280x800", "1024x768"], level(2) +
                         [{"at": 3, "key": "Right", "down": True}], 5, None),
    "night-level-17": (["1280x800"], level(17) + [{"at": 2.5, "autopilot": True}], 7.5, None),
    "stop-approach": (["1280x800"], level(2) + [{"at": 2.5, "autopilot": True}], 14, None),
    "ghost-gap": (["1280x800"], level(2) + [{"at": 5.5, "autopilot": True}], 30, 2),
}


def shot_names(only, shapes_wanted):
    for name, (shapes, _, _, _) in RECIPES.items():
        if only and name not in only:
            continue
        for shape in shapes or ALL_SHAPES:
            if shapes_wanted and shape not in shapes_wanted:
                continue
            # Pictures made at one shape only keep the shape out of their name, but for the
            # portrait ones, which say so.
            single = shapes is not None and len(shapes) == 1 and shape == "1280x800"
            yield name, shape, (name if single else f"{name}-{shape}")


def run(cmd, **kw):
    return subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, **kw)


def store_best_run(busride, store, lvl, work):
    script = os.path.join(work, f"drive{lvl}.jsonl")
    with open(script, "w") as f:
        for a in [{"at": 0, "prefs": {"CurrentLevel": lvl}}, {"at": 1.5, "load": "MainLevel"},
                  {"at": 2.5, "autopilot": True}]:
            f.write(json.dumps(a) + "\n")
    r = run([busride, "--headless", "--prefs", store, "--ads", os.path.join(work, "ads.json"), "--script", script,
             "--exit-on-scene", "levelcomplete", "--exit-after", "900"])
    if r.returncode != 0:
        raise RuntimeError(f"level {lvl} headless: {r.stdout.strip()}")


def make(busride, name, shape, out_png, work):
    _, script, seconds, needs = RECIPES[name]
    w, h = (int(v) for v in shape.split("x"))
    tmp = tempfile.mkdtemp(dir=work)
    store = os.path.join(tmp, "progress.db")
    if isinstance(needs, int):
        store_best_run(busride, store, needs, work)
    script_path = os.path.join(tmp, "script.jsonl")
    with open(script_path, "w") as f:
        for a in script:
            f.write(json.dumps(a) + "\n")
    raw = os.path.join(tmp, "shot.png")
    cmd = ["xvfb-run", "-a", "-s", f"-screen 0 {w}x{h}x24", busride, "--screen", shape, "--prefs", store, "--ads",
           os.path.join(work, "ads.json"), "--script", script_path, "--exit-after", str(seconds),
           "--screenshot", raw]
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    r = run(cmd, env=env, timeout=600)
    if r.returncode != 0 or not os.path.exists(raw):
        raise RuntimeError(f"{name} {shape}: status {r.returncode}: {r.stdout.strip()[-400:]}")
    width, height, rows = read_png(raw)
    if (width, height) != (w, h):
        raise RuntimeError(f"{name} {shape}: picture is {width}x{height}")
    if len({bytes(r) for r in rows[:: max(1, height // 16)]}) < 4:
        raise RuntimeError(f"{name} {shape}: picture is blank")
    if width > HALVE_ABOVE:
        width, height, rows = halve(width, height, rows)
    write_png(out_png, width, height, rows)
    shutil.rmtree(tmp, ignore_errors=True)


# --- PNG reading (tools/pngrows.py) and a small writer for 8-bit RGB, enough for the game's own screenshots ---

def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    try:
        width, height, bpp, lines = pngrows.decode(data)
    except ValueError as e:
        raise RuntimeError(f"{path}: {e}") from None
    rows = [line if bpp == 3 else bytearray(v for i, v in enumerate(line) if i % 4 != 3) for line in lines]
    return width, height, rows


def halve(width, height, rows):
    w2, h2 = width // 2, height // 2
    out = []
    for y in range(h2):
        r0, r1 = rows[2 * y], rows[2 * y + 1]
        line = bytearray(w2 * 3)
        for x in range(w2):
            for c in range(3):
                i = 6 * x + c
                line[3 * x + c] = (r0[i] + r0[i + 3] + r1[i] + r1[i + 3] + 2) // 4
        out.append(line)
    return w2, h2, out


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(png)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--busride", required=True)
    ap.add_argument("--out", default=os.path.join(os.path.dirname(__file__), "..", "..", "docs", "screens"))
    ap.add_argument("--shapes", default="")
    ap.add_argument("--only", default="")
    ap.add_argument("--jobs", type=int, default=max(1, (os.cpu_count() or 2) // 2))
    ap.add_argument("--check", action="store_true")
    args = ap.parse_args()
    if not shutil.which("xvfb-run"):
        print("make_screens: xvfb-run is missing (bash scripts/install-deps.sh)", file=sys.stderr)
        return 1
    busride = os.path.abspath(args.busride)
    only = set(filter(None, args.only.split(",")))
    shapes = set(filter(None, args.shapes.split(",")))
    unknown = (only - set(RECIPES)) | (shapes - set(ALL_SHAPES))
    if unknown:
        print(f"make_screens: unknown {', '.join(sorted(unknown))}", file=sys.stderr)
        return 2
    work = tempfile.mkdtemp(prefix="busride-screens-")
    out = tempfile.mkdtemp(dir=work) if args.check else os.path.abspath(args.out)
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(work, "ads.json"), "w") as f:
        json.dump(QUIET_ADS, f)
    shots = list(shot_names(only, shapes))
    failed = 0
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        jobs = {pool.submit(make, busride, n, s, os.path.join(out, f"{file}.png"), work): file for n, s, file in shots}
        for job in concurrent.futures.as_completed(jobs):
            try:
                job.result()
                print(f"make_screens: {jobs[job]}.png")
            except Exception as e:  # one line per picture that failed, then on with the others
                failed += 1
                print(f"make_screens: {jobs[job]}: {e}", file=sys.stderr)
    shutil.rmtree(work, ignore_errors=True)
    print(f"make_screens: {len(shots) - failed} of {len(shots)} pictures" + (" (checked, not kept)" if args.check else f" in {out}"))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
