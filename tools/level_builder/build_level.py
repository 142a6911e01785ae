#!/usr/bin/env python3
"""Builds the level scene "MainLevel", the bus and passenger prefabs and the menus' catalogue parts.

    python3 tools/level_builder/build_level.py            # writes the files
    python3 tools/level_builder/build_level.py --check    # fails if the committed files differ
    python3 tools/level_builder/build_level.py --out DIR --data DIR2   # another game's assets (tests)

What the scene may name comes from the game itself: `busride --registry --assets OUT/assets`, run
from ./build/busride (or --busride PATH), or read from a file printed earlier (--registry FILE). A
component, field or button handler the game does not register is an error (exit 1), nothing is
written. How many levels and buses there are, each level's stops and each bus's price, caption,
seats and doors come from the catalogue the registry carries ("catalog"): the game's reading of
OUT/assets/catalog.json.

Inputs: in the data folder (--data, default tools/level_builder) levels/levelNN.json (one per level;
a level without a file gets a plain road with its bus stops) and buses.json (each bus's shape);
tools/level_builder/menus/{LevelSelection,BusSelection}.json (the hand-kept parts of those menus).
Outputs under the output root (--out, default the repository), always byte-identical for the same
inputs and code: assets/scenes/MainLevel.json with each level's objects in assets/scenes/MainLevel/LevelN.json,
assets/resources/prefabs/{truckN, truckN_model for every bus, Passenger,
PassengerB}.json, assets/resources/textures_level.json, assets/resources/materials_level.json,
assets/scenes/{LevelSelection,BusSelection}.json, assets/resources/textures_buses.json.
"""
import argparse
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import scene  # noqa: E402
from registry import Registry, RegistryError  # noqa: E402
import buses  # noqa: E402
import people  # noqa: E402
import hud  # noqa: E402
import level  # noqa: E402
import menus  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))

# Pictures this scene needs: the shared name when the shared texture file has it, else our own.
PICTURES = {
    "AccelUp": {"size": [150, 220], "draw": {"kind": "pedal", "pedal": "gas"}},
    "AccelDown": {"size": [150, 220], "draw": {"kind": "pedal", "pedal": "gas", "pressed": True}},
    "BreakUp": {"size": [150, 170], "draw": {"kind": "pedal", "pedal": "brake"}},
    "BreakDown": {"size": [150, 170], "draw": {"kind": "pedal", "pedal": "brake", "pressed": True}},
    "ReverseUp": {"size": [130, 130], "draw": {"kind": "pedal", "pedal": "reverse"}},
    "ReverseDown": {"size": [130, 130], "draw": {"kind": "pedal", "pedal": "reverse", "pressed": True}},
    "SteeringWheel": {"size": [284, 284], "draw": {"kind": "steeringWheel"}},
    "Handbrake": {"size": [120, 120], "draw": {"kind": "handbrake"}},
    "CamSymbol": {"size": [96, 96], "draw": {"kind": "icon", "icon": "camera", "fill": "#2B2B2B",
                                               "background": "#F2B33D"}},
    "PauseIcon": {"size": [104, 104], "draw": {"kind": "icon", "icon": "pause", "fill": "#2B2B2B",
                                                 "background": "#F2B33D"}},
    "HealthBar0": {"size": [260, 84], "draw": {"kind": "healthBar", "crashes": 0, "of": 3}},
    "HealthBar1": {"size": [260, 84], "draw": {"kind": "healthBar", "crashes": 1, "of": 3}},
    "HealthBar2": {"size": [260, 84], "draw": {"kind": "healthBar", "crashes": 2, "of": 3}},
    "HeartPop": {"size": [72, 72], "draw": {"kind": "icon", "icon": "heart", "fill": "#D94F4F"}},
    "RoadArrow": {"size": [128, 256], "draw": {"kind": "arrow", "fill": "#F2F2F2", "outline": "#3C4048"}},
    "Speedometer": {"size": [168, 168], "draw": {"kind": "speedometer", "top": hud.SPEED_FULL_SCALE,
                                                   "sweep": hud.SPEED_SWEEP}},
    "SpeedNeedle": {"size": [168, 168], "draw": {"kind": "speedNeedle"}},
    "StopPointer": {"size": [46, 46], "draw": {"kind": "stopPointer"}},
}

MATERIALS = {
    "ShirtRed": {"color": "#D94F4F"}, "ShirtBlue": {"color": "#3F7FBF"}, "ShirtGreen": {"color": "#4CAF7A"},
    "ShirtYellow": {"color": "#F2C94C"}, "ShirtPurple": {"color": "#8E6BBF"},
    "LvlAsphalt": {"color": "#3C4048"}, "LvlCurb": {"color": "#B8B8B0"}, "LvlMarkingYellow": {"color": "#F2C94C"},
}


def shared_textures(root):
    out = {}
    res = os.path.join(root, "assets", "resources")
    for f in sorted(os.listdir(res)):
        if f.startswith("textures") and f.endswith(".json") and f != "textures_level.json":
            out.update(json.load(open(os.path.join(res, f), encoding="utf-8")))
    return out


class Pictures(dict):
    """Picture name by role, and each picture's size in page pixels."""

    def __init__(self, root):
        super().__init__()
        self.sizes, self.own = {}, {}
        shared = shared_textures(root)
        for k, v in PICTURES.items():
            name = k if k in shared else "Lvl" + k
            self[k] = name
            self.sizes[name] = (shared[k] if k in shared else v)["size"]
            if name not in shared:
                self.own[name] = v

    def size(self, role):
        return self.sizes[self[role]]


def pictures(root):
    p = Pictures(root)
    return p, p.own


def load_descriptions(catalog, data):
    out = []
    for n in range(1, catalog["levels"] + 1):
        path = os.path.join(data, "levels", "level%02d.json" % n)
        if os.path.exists(path):
            d = json.load(open(path, encoding="utf-8"))
        else:
            d = level.default_description(n, catalog["stops"][n - 1])
        d["level"] = n
        out.append(d)
    return out


def split_levels(levels):
    """Moves each level's children into a file of its own (scenes/MainLevel/LevelN.json), which the game
    reads and builds only when that level is shown or looked into."""
    parts = {}
    for lv in levels:
        parts["assets/scenes/MainLevel/%s.json" % lv["name"]] = {"children": lv.pop("children")}
        lv["childrenFile"] = lv["name"]
    return parts


def main_scene(descs, tex, reg, parts):
    levels = [level.build(d, reg.catalog["stops"][d["level"] - 1], tex) for d in descs]
    parts.update(split_levels(levels))
    layout = scene.comp("LevelsActivate", **{"Level%d" % n: "/LevelRoot/Level%d" % n for n in range(1, len(descs) + 1)})
    objects = [
        scene.obj("LevelRoot", comps=[layout], children=levels),
        scene.obj("Main Camera", tag="MainCamera", pos=(0, 8, -20), comps=[
            scene.comp("Camera", fieldOfView=55, farClipPlane=600, nearClipPlane=0.3),
            scene.comp("AudioSource", clip="music_level", loop=True, volume=0.12, playOnAwake=True),
            scene.comp("newsmoothfollow", timertext="/Clock/TimerText"),
            scene.comp("CameraShake"),
        ]),
        scene.obj("Sound_LevalFail", comps=[scene.comp("AudioSource", clip="level_fail")]),
        scene.obj("StationSound", comps=[scene.comp("AudioSource", clip="station_chime")]),
        scene.obj("ButtonSound", comps=[scene.comp("AudioSource", clip="click", volume=0.6, ignorePause=True)]),
        scene.obj("ScrapeSound", comps=[scene.comp("AudioSource", clip="scrape", volume=0.8)]),
        # Every UI button of the level clicks, the pause page's too (it plays while the game stands still).
        scene.obj("UiClick", comps=[scene.comp("AudioSource", clip="click", volume=0.6, ignorePause=True),
                                    scene.comp("UIClickSound")]),
        scene.obj("SoundController", comps=[scene.comp(
            "SoundController", Sound_LF="/SoundController/Sound_LF", Sound_BusAcel="/SoundController/Sound_BusAcel",
            Sound_BusIdle="/SoundController/Sound_BusIdle", Sound_PlayArea="/SoundController/Sound_PlayArea",
            Sound_PlayAreaAmb="/SoundController/Sound_PlayAreaAmb")], children=[
            scene.obj("Sound_LF", comps=[scene.comp("AudioSource", clip="crash")]),
            scene.obj("Sound_BusAcel", comps=[scene.comp("AudioSource", clip="engine_accel", loop=True, volume=0.5)]),
            scene.obj("Sound_BusIdle", comps=[scene.comp("AudioSource", clip="engine_idle", loop=True, volume=0.4)]),
            scene.obj("Sound_PlayArea", comps=[scene.comp("AudioSource", clip="music_level", loop=True, volume=0.1)]),
            scene.obj("Sound_PlayAreaAmb", comps=[scene.comp("LevelAmbience"),
                                                  scene.comp("AudioSource", clip="ambience_town", loop=True,
                                                             volume=0.4, playOnAwake=True)]),
        ]),
        hud.controls(tex),
        hud.health(tex),
        hud.heart_pop(tex),
        hud.clock(),
        hud.stop_notice(),
        hud.pause(tex),
        hud.resume_panel(tex),
        hud.fail_page(tex),
        hud.controls_page(),
    ]
    objects.append(scene.obj("PauseMenu", comps=[scene.comp(
        "pausemenu", Pausemenu="/Pause", ResumeMenuParent="/PausePanel")]))
    objects.append(hud.turn_phone())
    env = {"sunDirection": [-0.45, -0.8, 0.35], "sunColor": "#FFF4E0", "sunIntensity": 1.05,
           "ambient": "#9FB4C8", "groundAmbient": "#6C7A5A", "skyTop": "#5B9BD5", "skyHorizon": "#DCEBF5",
           "fogDensity": 0.0, "fogStart": 160, "fogEnd": 560, "shadows": True, "shadowDistance": 120}
    return {"environment": env, "objects": objects}


def dump(data):
    return json.dumps(data, indent=None, separators=(",", ":"), sort_keys=False) + "\n"


def outputs(reg, root=ROOT, data=HERE):
    scene.REG = reg
    tex, own_textures = pictures(root)
    files = {}
    for b in buses.rows(reg.catalog, buses.load_shapes(os.path.join(data, "buses.json"))):
        files["assets/resources/prefabs/%s_model.json" % b["name"]] = buses.model(b)
        prefab = buses.bus(b)
        buses.set_camsymbol(prefab, tex["CamSymbol"])
        files["assets/resources/prefabs/%s.json" % b["name"]] = prefab
    for name, p in people.prefabs().items():
        files["assets/resources/prefabs/%s.json" % name] = p
    parts = {}
    files["assets/scenes/MainLevel.json"] = main_scene(load_descriptions(reg.catalog, data), tex, reg, parts)
    files.update(parts)
    files["assets/resources/textures_level.json"] = dict(sorted({**own_textures, **hud.LABELS}.items()))
    files["assets/resources/materials_level.json"] = MATERIALS
    files["assets/resources/textures_buses.json"] = menus.buy_pictures(reg.catalog)
    compact = set(files)
    files["assets/scenes/LevelSelection.json"] = menus.level_selection(reg.catalog)
    files["assets/scenes/BusSelection.json"] = menus.bus_selection(reg.catalog)
    # The level's scenes are written compactly; the menus and small resource files stay readable.
    text = {k: (dump(v) if k.startswith("assets/scenes/") and k in compact
                else json.dumps(v, indent=1, ensure_ascii=False) + "\n") for k, v in files.items()}
    return text


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--check", action="store_true", help="compare with the files on disk instead of writing")
    ap.add_argument("--registry", metavar="FILE", help="the game's registry as printed by busride --registry")
    ap.add_argument("--busride", metavar="PATH", default=os.path.join(ROOT, "build", "busride"),
                    help="the game to ask for its registry (default: build/busride); ignored with --registry")
    ap.add_argument("--out", metavar="DIR", default=ROOT,
                    help="the output root: writes DIR/assets/..., whose catalog.json the game reads "
                         "(default: the repository)")
    ap.add_argument("--data", metavar="DIR", default=HERE,
                    help="the folder of levels/levelNN.json and buses.json (default: beside this script)")
    args = ap.parse_args()
    root, data = os.path.abspath(args.out), os.path.abspath(args.data)
    try:
        reg = (Registry.from_file(args.registry) if args.registry
               else Registry.from_game(args.busride, os.path.join(root, "assets")))
    except RegistryError as e:
        print("build_level: %s" % e, file=sys.stderr)
        return 2
    try:
        text = outputs(reg, root, data)
    except (OSError, ValueError, KeyError) as e:
        print("build_level: %s" % e, file=sys.stderr)
        return 2
    if reg.unknown:
        for what in sorted(reg.unknown):
            print("build_level: unknown to the game: " + what, file=sys.stderr)
        print("build_level: nothing written; the scene would not load", file=sys.stderr)
        return 1
    stale = []
    for rel, body in sorted(text.items()):
        path = os.path.join(root, rel)
        old = open(path, encoding="utf-8").read() if os.path.exists(path) else None
        if old != body:
            stale.append(rel)
            if not args.check:
                os.makedirs(os.path.dirname(path), exist_ok=True)
                if os.path.islink(path):
                    os.remove(path)  # a link into another folder's assets is replaced, not written through
                with open(path, "w", encoding="utf-8") as f:
                    f.write(body)
    if args.check and stale:
        print("out of date: " + ", ".join(stale), file=sys.stderr)
        return 1
    for rel in stale:
        print("wrote " + rel)
    return 0


if __name__ == "__main__":
    sys.exit(main())
