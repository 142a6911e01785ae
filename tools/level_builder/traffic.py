"""Traffic cars: the traffic prefabs, written into the scene with their own route.

A prefab placed by name keeps the field values of its file, and each car needs its own waypoint
loop, so the car's object is copied from the prefab file with its inner paths moved to where it
stands in the scene.
"""
import copy
import json
import math
import os

from scene import note_unknown, r2

HERE = os.path.dirname(os.path.abspath(__file__))
PREFABS_DIR = os.path.normpath(os.path.join(HERE, "..", "..", "assets", "resources", "prefabs"))
TRAFFIC_PREFABS = ["TrafficCar", "TrafficCar2", "TrafficCar3"]


def _repath(node, old, new):
    if isinstance(node, str):
        if node == old or node.startswith(old + "/"):
            return new + node[len(old):]
        return node
    if isinstance(node, list):
        return [_repath(x, old, new) for x in node]
    if isinstance(node, dict):
        return {k: _repath(v, old, new) for k, v in node.items()}
    return node


def traffic_car(prefab, name, path, loop_path, at, towards):
    file = os.path.join(PREFABS_DIR, prefab + ".json")
    if not os.path.exists(file):
        note_unknown("prefab " + prefab)
        return None
    o = copy.deepcopy(json.load(open(file, encoding="utf-8"))["object"])
    o = _repath(o, "/" + o["name"], path)
    for c in o.get("components", []):
        if c.get("type") == "AICarScript":
            c["waypointContainer"] = loop_path
    o["name"] = name
    heading = math.degrees(math.atan2(towards[0] - at[0], towards[1] - at[1]))
    o["position"] = r2([at[0], 0.6, at[1]])
    o["rotation"] = r2([0, heading, 0])
    return o
