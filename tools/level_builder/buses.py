"""The buses: the driveable prefab truckN and its visual body truckN_model.

Which buses there are, their seats and their door leaves come from the game's catalogue (the
registry's "catalog"); each one's shape from buses.json; this file keeps how each one is built.
"""
import json

from scene import obj, comp, mesh, box, part, group, r2
import people

GLASS = "#2E4257"
DARK = "#2B2B2B"
OPENING = "#1B232D"

# Each bus's shape is data, one row per prefab in buses.json beside this file (or in the builder's
# --data folder): name, body colour, stripe colour, length, height, axles (z of each axle, front
# first), top speed km/h, pull-away m/s², mass, colour of the destination sign.
# Each dearer bus is quicker: top speed and pull-away grow with the price, from 0-40 km/h in about
# 13.5 s (truck1) to about 10.5 s (truck5), the pace of a loaded city bus. The midi truck3 steers
# tightest; the coach truck5 is the fastest and the longest to place at a stop.
SHAPE_KEYS = ("name", "color", "stripe", "length", "height", "axles", "top", "pull", "mass", "sign")


def load_shapes(path):
    """The shapes of buses.json at `path`, by prefab name."""
    with open(path, encoding="utf-8") as f:
        rows = json.load(f)
    out = {}
    for r in rows:
        missing = [k for k in SHAPE_KEYS if k not in r]
        if missing or set(r) - set(SHAPE_KEYS):
            raise KeyError("%s: the shape %s needs exactly the keys %s" % (path, r.get("name"), ", ".join(SHAPE_KEYS)))
        out[r["name"]] = r
    return out


def rows(catalog, shapes):
    """One row per catalogue bus: its shape (`shapes`, by prefab) with the catalogue's seats and front door."""
    out = []
    for c in catalog["buses"]:
        if c["prefab"] not in shapes:
            raise KeyError("the catalogue's bus %s has no shape in buses.json" % c["prefab"])
        leaves = {d["leaf"]: d for d in c["doors"]}
        if "frontDoor2" in leaves:
            front = "double"
        elif leaves.get("frontDoor1", {}).get("shut") == 180:
            front = "single180"
        else:
            front = "single"
        out.append(dict(shapes[c["prefab"]], seats=c["seats"], front=front))
    return out


# Service braking of a city bus, m/s²: firm, well short of an emergency stop.
BRAKING = 3.6
WIDTH = 2.55
WHEEL_R = 0.5
WHEEL_TOP = 0.65


def front_opening(b):
    """(z of the rear edge, width) of the front door opening."""
    w = 1.2
    return b["length"] / 2 - 0.55 - w, w


def back_opening(b):
    w = 1.3
    return -0.2 - w / 2 if b["length"] > 10 else -0.6 - w / 2, w


def model(b):
    L, H, W = b["length"], b["height"], WIDTH
    parts = []
    body_h = H - 0.35
    parts.append(part({"shape": "roundedBox", "size": [W, body_h, L], "radius": 0.12}, (0, 0.35 + body_h / 2, 0)))
    # Window band with pillars in the body colour.
    band_y, band_h = 1.55 + (H - 3.05) / 2 + 0.45, 0.95
    parts.append(part(box([W + 0.03, band_h, L - 1.4]), (0, band_y, -0.3), color=GLASS))
    n = max(4, int((L - 1.6) / 1.7))
    for i in range(n + 1):
        z = -L / 2 + 0.4 + i * (L - 1.6) / n
        parts.append(part(box([W + 0.05, band_h, 0.12]), (0, band_y, z), color=b["color"]))
    parts.append(part(box([W - 0.25, 1.55, 0.06]), (0, band_y - 0.2, L / 2 + 0.005), color=GLASS))
    parts.append(part(box([W - 0.5, 0.75, 0.06]), (0, band_y + 0.1, -L / 2 - 0.005), color=GLASS))
    # Stripe, skirt and bumpers.
    parts.append(part(box([W + 0.04, 0.22, L - 0.3]), (0, band_y - band_h / 2 - 0.25, 0), color=b["stripe"]))
    parts.append(part(box([W + 0.02, 0.16, L - 0.2]), (0, 0.45, 0), color=DARK))
    for s in (1, -1):
        parts.append(part({"shape": "roundedBox", "size": [W - 0.05, 0.32, 0.22], "radius": 0.06},
                          (0, 0.5, s * (L / 2 + 0.08)), color=DARK))
    # Lights, the destination sign, mirrors and the roof unit.
    for x in (-0.85, 0.85):
        parts.append(part(box([0.4, 0.18, 0.05]), (x, 0.85, L / 2 + 0.02), color="#FFF4C8"))
        parts.append(part(box([0.3, 0.25, 0.05]), (x, 0.95, -L / 2 - 0.02), color="#D94F4F"))
    parts.append(part(box([1.9, 0.32, 0.06]), (0, H - 0.3, L / 2 + 0.01), color="#161A1F"))
    parts.append(part(box([1.6, 0.16, 0.07]), (0, H - 0.3, L / 2 + 0.012), color=b["sign"]))
    for s in (1, -1):
        parts.append(part(box([0.08, 0.35, 0.12]), (s * (W / 2 + 0.22), band_y + 0.1, L / 2 - 0.25), color=DARK))
    parts.append(part({"shape": "roundedBox", "size": [1.6, 0.3, 2.4], "radius": 0.1}, (0, H + 0.14, -0.6),
                      color="#D6D9DC"))
    # Door openings on the right (kerb) side, dark so that open doors read at a glance.
    for z0, w in (front_opening(b), back_opening(b)):
        parts.append(part(box([0.04, 2.2, w]), (W / 2 + 0.005, 0.35 + 1.1, z0 + w / 2), color=OPENING))
    # Wheels with hub caps and dark arches.
    for z in b["axles"]:
        for s in (1, -1):
            x = s * (W / 2 - 0.16)
            parts.append(part({"shape": "cylinder", "radius": WHEEL_R, "height": 0.32, "segments": 14},
                              (x, WHEEL_R, z), rot=[0, 0, 90], color="#202226"))
            parts.append(part({"shape": "cylinder", "radius": 0.26, "height": 0.34, "segments": 10},
                              (x, WHEEL_R, z), rot=[0, 0, 90], color="#B8B8B0"))
            parts.append(part(box([0.05, 0.6, 1.25]), (s * (W / 2 + 0.005), 0.85, z), color="#1E1E1E"))
    return {"object": obj(b["name"] + "_model", comps=[mesh(group(r2(parts)), color=b["color"])])}


def door(name, hinge_z, width, rest, extend_backwards):
    """A door leaf turning about a vertical hinge on the right side of the body."""
    off = -width / 2 if extend_backwards else width / 2
    leaf = group([part(box([0.05, 2.1, width - 0.04]), (0, 1.05, off), color=GLASS),
                  part(box([0.07, 2.14, 0.06]), (0, 1.05, off * 2 - (0.03 if off > 0 else -0.03)), color=DARK),
                  part(box([0.07, 0.12, width]), (0, 0.06, off), color=DARK),
                  part(box([0.07, 0.12, width]), (0, 2.1, off), color=DARK)])
    return obj(name, pos=(WIDTH / 2 + 0.04, 0.4, hinge_z), rot=(0, rest, 0), comps=[mesh(leaf, color=DARK)])


def doors(b):
    z0, w = front_opening(b)
    bz, bw = back_opening(b)
    out = []
    if b["front"] == "double":
        out.append(door("frontDoor1", z0, w / 2, 0, False))
        out.append(door("frontDoor2", z0 + w, w / 2, 0, True))
    elif b["front"] == "single180":
        # Rests at 180 and opens the other way: the leaf is drawn along its local -z.
        out.append(door("frontDoor1", z0, w, 180, True))
    else:
        out.append(door("frontDoor1", z0, w, 0, False))
    out.append(door("backDoor1", bz, bw / 2, 0, False))
    out.append(door("backDoor2", bz + bw / 2, bw / 2, 0, False))
    return out


def bus(b):
    name, L, H = b["name"], b["length"], b["height"]
    root = "/" + name
    wheels = []
    wheel_names = []
    for i, z in enumerate(b["axles"]):
        axle = "F" if i == 0 else ("R" if i == 1 else "R2")
        for side, s in (("L", -1), ("R", 1)):
            wn = "Wheel" + axle + side
            wheel_names.append(wn)
            # The collider's position is the top of its travel: this height puts the drawn wheels
            # on the road when the springs carry the bus.
            wheels.append(obj(wn, pos=(s * (WIDTH / 2 - 0.2), WHEEL_TOP, z),
                              comps=[comp("WheelCollider", radius=WHEEL_R, suspensionDistance=0.25)]))
    door_objs = doors(b)
    door_paths = {d["name"]: root + "/" + d["name"] for d in door_objs}
    seated = []
    seats = [(-0.55, L / 2 - 3.2), (0.55, L / 2 - 4.6), (-0.55, -1.8), (0.55, -3.2), (-0.55, -L / 2 + 1.6)]
    for i, (x, z) in enumerate(seats):
        seated.append(people.passenger("Seated%d" % (i + 1), (x, 0.35, z), 0,
                                       extra=[comp("CharacterAnimator", sit=True, changeState=True)], seed=i * 7 + L))
    trig = lambda n, z: obj(n, pos=(0, 1.2, z), tag=n,
                             comps=[comp("BoxCollider", isTrigger=True, size=[1.2, 1.0, 0.8])])
    children = [
        {"prefab": name + "_model", "name": "Model"},
        *wheels,
        *door_objs,
        # The body's solid box sits on a child tagged "mainBus": that tag is what a traffic car's look
        # ahead gives way to. Collisions on it still reach the bus's own components.
        obj("mainBus", tag="mainBus",
            comps=[comp("BoxCollider", center=[0, 0.5 + (H - 0.5) / 2, 0], size=[WIDTH, H - 0.5, L])]),
        trig("BusTrigger1", L / 2 - 1.5),
        trig("BusTrigger2", -(L / 2 - 1.5)),
        obj("CharactersInBus", children=seated),
        obj("CubeCamara", pos=(0, 6, -14)),
        obj("BackViewCamara", pos=(0, 4.5, L / 2 + 12)),
        obj("topviewcamera", pos=(0, 30, -7)),
        obj("levelCompCam", pos=(8.5, 3.6, L / 2 + 3.5)),
    ]
    # The wheels' torque caps the pull-away at (driven wheels x torque) / (wheel radius x mass); the
    # rear axles drive.
    driven = 2 * (len(b["axles"]) - 1)
    motor = round(b["pull"] * b["mass"] * WHEEL_R / driven)
    comps = [
        comp("JControlledCar", CharactersInBus=root + "/CharactersInBus", camsymbol=None),
        comp("openDoors", **door_paths, openSound=root + "/DoorOpenSound", closeSound=root + "/DoorCloseSound",
             servedSound=root + "/StopServedSound"),
        comp("Rigidbody", mass=b["mass"], drag=0.05, angularDrag=0.5),
        comp("VehicleController", wheels=[root + "/" + w for w in wheel_names], motorTorque=motor,
             brakeTorque=7000, brakeDecel=BRAKING, maxSteerAngle=34 if L < 12 else 30, topSpeedKmh=b["top"],
             centerOfMass=[0, 0.9, 0]),
        comp("AudioSource", clip="engine_idle", loop=True, volume=0.5, playOnAwake=True),
        comp("EngineSound", load=root + "/EngineLoad", idleVolume=0.5, loadVolume=0.55, topPitch=2.6),
    ]
    # The bus's own sounds play centred: the driver sits in it.
    children += [
        obj("EngineLoad", comps=[comp("AudioSource", clip="engine_accel", loop=True, volume=0, playOnAwake=True)]),
        obj("DoorOpenSound", comps=[comp("AudioSource", clip="doors_open", volume=0.8)]),
        obj("DoorCloseSound", comps=[comp("AudioSource", clip="doors_close", volume=0.8)]),
        obj("StopServedSound", comps=[comp("AudioSource", clip="stop_bell", volume=0.7)]),
    ]
    # Figures the game shows but does not drive with (the bus selection screen's seat count).
    return {"object": obj(name, tag="Player", comps=comps, children=children), "figures": {"seats": b["seats"]}}


def set_camsymbol(prefab, texture):
    for c in prefab["object"]["components"]:
        if c["type"] == "JControlledCar":
            c["camsymbol"] = texture
