#!/usr/bin/env python3
"""The menus' generated parts follow the catalogue, also one the game does not ship: the game's
catalogue with one more level (on a new page when the last is full) and one more bus with its buy
button and picture.

    python3 tools/level_builder/test_menus.py --busride build/busride
"""
import argparse
import copy
import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import buses  # noqa: E402
import menus  # noqa: E402
from registry import Registry  # noqa: E402

BUSRIDE = os.path.join(HERE, "..", "..", "build", "busride")


def variant(catalog):
    """The game's catalogue with one level and one bus more."""
    v = copy.deepcopy(catalog)
    v["levels"] += 1
    v["stops"].append(3)
    if (v["levels"] - 1) % v["levelsPerPage"] == 0:  # the new level opens a page
        v["pageX"].append(v["pageX"][-1] - 2500)
    v["buses"].append({"prefab": "truck%d" % (len(v["buses"]) + 1), "price": 30000, "caption": "NIGHT OWL", "seats": 40,
                       "doors": [{"leaf": "frontDoor1", "shut": 0, "open": 90},
                                 {"leaf": "backDoor1", "shut": 0, "open": 90}]})
    return v


def named(objects, name):
    for o in objects:
        if o["name"] == name:
            return o
    raise AssertionError("no object " + name)


class MenusFollowTheCatalogue(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.shipped = Registry.from_game(BUSRIDE).catalog
        cls.v = variant(cls.shipped)
        cls.n = cls.v["levels"]  # the new level
        cls.k = len(cls.v["buses"])  # the new bus

    def test_a_new_level_gets_a_tile_a_lock_and_a_page(self):
        scene = menus.level_selection(self.v)
        grid = menus.find(scene["objects"], "GridPage/Levels")["children"]
        n = self.n
        self.assertEqual([t["name"] for t in grid], ["Level%d" % m for m in range(1, n + 1)])
        # The new level stands in its place on its page, shown when the panel rests there.
        page, place = divmod(n - 1, self.v["levelsPerPage"])
        tile = named(grid, "Level%d" % n)
        self.assertEqual(tile["position"], [280 + 240 * place - int(self.v["pageX"][page]), 400, 0])
        self.assertEqual(tile["components"][0]["onClick"]["handler"], "Levelbtns.Level%d" % n)
        self.assertEqual(named(tile["children"], "Lock%d" % n)["children"][0]["components"][0]["text"], str(n))
        locks = menus.component(menus.find(scene["objects"], "LevelSelection"), "levellocksnew")
        self.assertEqual(locks["Lock%d" % n], "/GridPage/Levels/Level%d/Lock%d" % (n, n))
        self.assertNotIn("Lock1", locks)
        dots = menus.find(scene["objects"], "GridPage/PageDots")
        xs = [d["position"][0] for d in dots["children"]]
        self.assertEqual(len(xs), len(self.v["pageX"]))
        self.assertEqual(xs[0] + xs[-1], 2 * 640, "the dots are centred")
        self.assertEqual(menus.component(dots, "LevelPageDots")["dots"][-1], "/GridPage/PageDots/Dot%d" % len(xs))
        # The theme pages keep their four themes of five.
        for t in range(1, 5):
            group = menus.find(scene["objects"], "ThemePage/Theme%dGroup" % t)["children"]
            self.assertEqual([o["name"] for o in group][1:], ["Theme%dLevel%d" % (t, l) for l in range(1, 6)])

    def test_a_new_bus_gets_the_carousel_a_buy_button_and_its_price(self):
        scene = menus.bus_selection(self.v)
        objs = scene["objects"]
        carousel = named(objs, "Turntable")["children"]
        k = self.k
        self.assertEqual([(b["name"], b["prefab"], b["active"]) for b in carousel][-1],
                         ("Bus%d" % k, "truck%d_model" % k, False))
        self.assertEqual(sum(b["active"] for b in carousel), 1)
        buy = named(objs, "Buybtn%d" % (k - 1))
        self.assertEqual(buy["components"][0]["texture"], "BusBuy%d" % k)
        self.assertFalse(buy["active"])
        screen = menus.component(named(objs, "BusSelection"), "MenuGUI_FT")
        self.assertEqual(screen["Trucks"][-1], "/Turntable/Bus%d" % k)
        self.assertEqual(screen["Buybtn%d" % (k - 1)], "/Buybtn%d" % (k - 1))
        upright = menus.component(named(objs, "PortraitLayout"), "PortraitLayout")
        at = upright["objects"].index("/Buybtn%d" % (k - 1))
        self.assertEqual(upright["places"][at], upright["places"][upright["objects"].index("/TruckPlayBtn")])
        self.assertEqual(len(upright["objects"]), len(upright["places"]))
        pictures = menus.buy_pictures(self.v)
        self.assertEqual(pictures["BusBuy%d" % k]["draw"]["text"], "BUY  $30000")
        self.assertNotIn("BusBuy1", pictures, "the first bus is never sold")

    def test_a_bus_without_a_shape_is_named(self):
        shapes = buses.load_shapes(os.path.join(HERE, "buses.json"))
        with self.assertRaisesRegex(KeyError, "truck%d" % self.k):
            buses.rows(self.v, shapes)
        rows = buses.rows(self.shipped, shapes)
        self.assertEqual([r["name"] for r in rows], [b["prefab"] for b in self.shipped["buses"]])
        # The second bus's front door rests at 180 in the catalogue: the model draws it so.
        self.assertEqual(rows[1]["front"], "single180")


if __name__ == "__main__":
    ap = argparse.ArgumentParser()
    ap.add_argument("--busride", default=BUSRIDE)
    args, rest = ap.parse_known_args()
    BUSRIDE = args.busride
    unittest.main(argv=[sys.argv[0]] + rest)
