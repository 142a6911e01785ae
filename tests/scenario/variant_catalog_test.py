#!/usr/bin/env python3
"""A sixth bus and a 21st level are added from data alone, and the game plays them.

In a scratch folder: the shipped assets and the level builder's data (levels/, buses.json), edited as
a maintainer adding a bus and a level would edit them (a row in catalog.json and a shape in
buses.json for the bus; a stop count in catalog.json for the level, which then gets the builder's
plain road). The level builder writes the scenes and prefabs into the scratch folder; the game, not
rebuilt, starts on those assets, and a headless run buys the sixth bus on the bus selection screen
through its buttons, picks level 21 on the level grid and lets the built-in driver play it to the end.
Nothing shipped is written. The edited places (changed stretches of hand-kept files; the builder's
output excluded) are counted and printed, and must stay few.

    python3 tests/scenario/variant_catalog_test.py --busride build/busride
"""
import argparse
import difflib
import fnmatch
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
BUILDER = os.path.join(ROOT, "tools", "level_builder")
BUSRIDE = os.path.join(ROOT, "build", "busride")

# The most places a bus and a level may take (README of the level builder: 2 and 1).
MAX_BUS_PLACES, MAX_LEVEL_PLACES = 2, 1

NEW_BUS = ('  {"prefab": "truck6", "price": 30000, "caption": "NIGHT OWL", "seats": 40,\n'
           '   "doors": [{"leaf": "frontDoor1"}, {"leaf": "backDoor1"}]}')
NEW_SHAPE = (' {"name": "truck6", "color": "#6B4FA0", "stripe": "#F2C94C", "length": 11.0, "height": 3.1, '
             '"axles": [3.5, -2.5], "top": 62, "pull": 1.12, "mass": 11500, "sign": "#FFB000"}')
NEW_LEVEL_STOPS = 3


# The edits, as text changes to the shipped files (relative to the scratch folder).
def add_bus(files):
    cat = files["assets/catalog.json"]
    at = cat.rindex("}\n ]\n}")  # after the last bus row
    files["assets/catalog.json"] = cat[:at + 1] + ",\n" + NEW_BUS + cat[at + 1:]
    shapes = files["data/buses.json"]
    at = shapes.rindex("}\n]")
    files["data/buses.json"] = shapes[:at + 1] + ",\n" + NEW_SHAPE + shapes[at + 1:]


def add_level(files):
    files["assets/catalog.json"] = re.sub(r'("stops": \[[^\]]*)\]', r'\1, %d]' % NEW_LEVEL_STOPS,
                                          files["assets/catalog.json"], count=1)


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def generated_patterns():
    """The builder's outputs, as .gitattributes marks them."""
    out = []
    for line in read(os.path.join(ROOT, ".gitattributes")).splitlines():
        parts = line.split()
        if parts and not line.startswith("#") and "linguist-generated=true" in parts[1:]:
            out.append(parts[0])
    return out


def hand_kept(rel):
    return not any(fnmatch.fnmatch(rel, p) for p in generated_patterns())


def places(before, after):
    """Edited stretches: each run of changed lines in a file, a new file one place."""
    n, touched = 0, []
    for rel in sorted(set(before) | set(after)):
        a, b = before.get(rel), after.get(rel)
        if a == b:
            continue
        touched.append(rel)
        if a is None or b is None:
            n += 1
            continue
        ops = difflib.SequenceMatcher(None, a.splitlines(), b.splitlines(), autojunk=False).get_opcodes()
        n += sum(1 for op in ops if op[0] != "equal")
    return n, touched


def tree_texts(folder, prefix, keep=lambda rel: True):
    out = {}
    for base, _, names in os.walk(folder):
        for name in names:
            rel = prefix + os.path.relpath(os.path.join(base, name), folder).replace(os.sep, "/")
            if keep(rel) and name.endswith(".json"):
                out[rel] = read(os.path.join(base, name))
    return out


def digest(folder):
    h = hashlib.sha256()
    for base, dirs, names in sorted(os.walk(folder)):
        dirs.sort()
        for name in sorted(names):
            p = os.path.join(base, name)
            h.update(p.encode())
            with open(p, "rb") as f:
                h.update(f.read())
    return h.hexdigest()


class VariantCatalogue(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="busride-variant-")
        cls.shipped_before = digest(os.path.join(ROOT, "assets")) + digest(BUILDER)
        scratch = cls.scratch = cls.tmp
        t0 = time.monotonic()
        shutil.copytree(os.path.join(ROOT, "assets"), os.path.join(scratch, "assets"), symlinks=False)
        os.makedirs(os.path.join(scratch, "data"))
        shutil.copytree(os.path.join(BUILDER, "levels"), os.path.join(scratch, "data", "levels"))
        shutil.copy(os.path.join(BUILDER, "buses.json"), os.path.join(scratch, "data", "buses.json"))
        # The hand-kept files as shipped, then with the edits.
        cls.before = dict(tree_texts(os.path.join(scratch, "assets"), "assets/", hand_kept),
                          **tree_texts(os.path.join(scratch, "data"), "data/"))
        bus_only, level_only, both = dict(cls.before), dict(cls.before), dict(cls.before)
        add_bus(bus_only)
        add_level(level_only)
        add_bus(both)
        add_level(both)
        cls.bus_places = places(cls.before, bus_only)
        cls.level_places = places(cls.before, level_only)
        for rel, text in both.items():
            if cls.before.get(rel) != text:
                with open(os.path.join(scratch, rel), "w", encoding="utf-8") as f:
                    f.write(text)
        t1 = time.monotonic()
        cls.builder = subprocess.run(
            [sys.executable, os.path.join(BUILDER, "build_level.py"), "--busride", BUSRIDE, "--out", scratch,
             "--data", os.path.join(scratch, "data")], capture_output=True, text=True)
        t2 = time.monotonic()
        # What the maintainer's edits come to once built: the whole diff of the scratch folder.
        after = dict(tree_texts(os.path.join(scratch, "assets"), "assets/", hand_kept),
                     **tree_texts(os.path.join(scratch, "data"), "data/"))
        cls.all_places = places(cls.before, after)
        cls.registry = subprocess.run([BUSRIDE, "--registry", "--assets", os.path.join(scratch, "assets")],
                                      capture_output=True, text=True)
        cls.game = cls.play()
        t3 = time.monotonic()
        cls.timings = (t1 - t0, t2 - t1, t3 - t2)

    @classmethod
    def play(cls):
        """Buys the sixth bus, then level 21 from the grid, driven by the built-in driver."""
        d = cls.scratch
        with open(os.path.join(d, "ads.json"), "w") as f:
            json.dump({"networks": {n: {"ready": False, "loadSeconds": -1} for n in ("A", "B", "C", "video")}}, f)
        lines = [{"at": 0, "prefs": {"Score": 30000, "TotalLevelsUnlocked": 21}},
                 {"at": 1.5, "load": "BusSelection"}]
        at = 3.5
        for _ in range(5):  # the carousel to bus 6
            lines.append({"at": at, "press": "MenuGUI_FT.BtnNextTs"})
            at += 0.2
        lines += [{"at": at, "dump": d + "/carousel.json", "objects": ["Bus6", "Buybtn5", "TruckPlayBtn"]},
                  {"at": at + 0.1, "press": "Buybtn5"},            # its buy button opens the dialog
                  {"at": at + 0.8, "press": "MenuGUI_FT.Areyousureyes"},
                  {"at": at + 1.2, "press": "TruckPlayBtn"},       # now owned: play with it
                  # The grid opens on the page of the newest open level, level 21's.
                  {"at": at + 6.0, "press": "Levelbtns.Level21"},
                  {"at": at + 12.0, "autopilot": True},
                  {"at": at + 20.0, "dump": d + "/level.json", "objects": ["truck6"]}]
        with open(os.path.join(d, "script.jsonl"), "w") as f:
            f.write("".join(json.dumps(line) + "\n" for line in lines))
        return subprocess.run(
            [BUSRIDE, "--headless", "--trace", "--seed", "7", "--assets", os.path.join(d, "assets"), "--prefs",
             os.path.join(d, "progress.db"), "--ads", os.path.join(d, "ads.json"), "--script",
             os.path.join(d, "script.jsonl"), "--exit-on-scene", "levelcomplete", "--exit-after", "600", "--dump",
             os.path.join(d, "end.json")], capture_output=True, text=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def trace(self):
        return [json.loads(line) for line in self.game.stdout.splitlines() if line.strip()]

    def test_a_bus_and_a_level_take_few_places(self):
        (bus, bus_files), (level, level_files) = self.bus_places, self.level_places
        total, files = self.all_places
        print("\nplaces: a bus %d (%s), a level %d (%s); both, after the builder ran: %d in %s"
              % (bus, ", ".join(bus_files), level, ", ".join(level_files), total, ", ".join(files)))
        print("seconds: scratch copy %.1f, builder %.1f, registry and game %.1f" % self.timings)
        self.assertLessEqual(bus, MAX_BUS_PLACES)
        self.assertLessEqual(level, MAX_LEVEL_PLACES)
        self.assertEqual(total, bus + level, "the builder wrote a hand-kept file: %s" % files)

    def test_the_builder_writes_the_variant_into_the_scratch_folder_only(self):
        self.assertEqual(self.builder.returncode, 0, self.builder.stderr)
        for rel in ("assets/resources/prefabs/truck6.json", "assets/resources/prefabs/truck6_model.json",
                    "assets/scenes/MainLevel/Level21.json"):
            self.assertIn("wrote " + rel, self.builder.stdout)
        self.assertEqual(digest(os.path.join(ROOT, "assets")) + digest(BUILDER), self.shipped_before,
                         "a shipped file changed")

    def test_the_game_reads_the_variant_catalogue(self):
        self.assertEqual(self.registry.returncode, 0, self.registry.stderr)
        reg = json.loads(self.registry.stdout)
        self.assertEqual(reg["catalog"]["levels"], 21)
        self.assertEqual([b["prefab"] for b in reg["catalog"]["buses"]][-1], "truck6")
        ops = reg["classes"]
        self.assertIn("Level21", ops["Levelbtns"]["operations"])
        self.assertIn("Lock21", [f["name"] for f in ops["levellocksnew"]["fields"]])
        self.assertIn("Buybtn5", [f["name"] for f in ops["MenuGUI_FT"]["fields"]])

    def test_the_sixth_bus_is_bought_and_level_21_played_to_its_end(self):
        self.assertEqual(self.game.returncode, 0, self.game.stderr)
        trace = self.trace()
        prefs = [(e["key"], e["value"]) for e in trace if e["event"] == "pref"]
        self.assertIn(("truck6_83", "true"), prefs, "the sixth bus was not bought")
        self.assertIn(("Score", 0), prefs, "the sixth bus cost its 30000 dollars")
        self.assertIn(("CurrentLevel", 21), prefs, "the grid did not start level 21")
        scenes = [e["name"] for e in trace if e["event"] == "scene"]
        self.assertIn("MainLevel", scenes)
        self.assertEqual(scenes[-1], "levelcomplete", "level 21 was not finished: %s" % scenes)
        carousel = json.loads(read(os.path.join(self.scratch, "carousel.json")))
        self.assertTrue(carousel["objects"]["Bus6"]["active"])
        self.assertTrue(carousel["objects"]["Buybtn5"]["active"])
        level = json.loads(read(os.path.join(self.scratch, "level.json")))
        self.assertEqual(level["state"]["JControlledCar.selectedbike"], "truck6")
        self.assertIsNotNone(level["objects"]["truck6"], "the level has no truck6")
        end = json.loads(read(os.path.join(self.scratch, "end.json")))
        # One fare per stop of level 21.
        self.assertEqual(end["prefs"]["Score"], 1000 * NEW_LEVEL_STOPS)


if __name__ == "__main__":
    ap = argparse.ArgumentParser()
    ap.add_argument("--busride", default=BUSRIDE)
    args, rest = ap.parse_known_args()
    BUSRIDE = os.path.abspath(args.busride)
    unittest.main(argv=[sys.argv[0]] + rest)
