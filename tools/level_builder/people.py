"""Low-poly people: the prefabs "Passenger" and "PassengerB" and their placements.

A person's root stands on the ground and carries the shirt (the material the clothing components
replace); legs, arms and head are child objects so that the character rig can swing them.
"""
from scene import obj, comp, mesh, box, part, group

SKIN = ["#F1C27D", "#C68642", "#8D5524", "#E0AC69"]
SHIRTS = ["ShirtRed", "ShirtBlue", "ShirtGreen", "ShirtYellow", "ShirtPurple"]


def limb(name, pos, size, color, hang):
    return obj(name, pos=pos, comps=[mesh(group([part(box(size), (0, -hang, 0))]), color=color)])


def person_prefab(name, pants, hair, skin, skirt=False):
    legs = [limb("LegL", (-0.11, 0.9, 0), [0.17, 0.88, 0.19], pants, 0.44),
            limb("LegR", (0.11, 0.9, 0), [0.17, 0.88, 0.19], pants, 0.44)]
    arms = [limb("ArmL", (-0.3, 1.45, 0), [0.12, 0.6, 0.13], skin, 0.3),
            limb("ArmR", (0.3, 1.45, 0), [0.12, 0.6, 0.13], skin, 0.3)]
    head = obj("Head", pos=(0, 1.63, 0), comps=[mesh(group([
        part({"shape": "sphere", "radius": 0.14, "detail": 1}, (0, 0, 0), color=skin),
        part({"shape": "sphere", "radius": 0.145, "detail": 1}, (0, 0.05, -0.02), color=hair, scale=[1, 0.7, 1]),
    ]), color=skin)])
    torso = [part({"shape": "roundedBox", "size": [0.48, 0.62, 0.27], "radius": 0.06}, (0, 1.18, 0)),
             part(box([0.1, 0.08, 0.1]), (0, 1.52, 0), color=skin)]
    if skirt:
        torso.append(part({"shape": "cone", "radius": 0.3, "height": 0.4, "segments": 8, "topRadius": 0.2},
                          (0, 0.75, 0), color=pants))
    # Two clothing pickers: four shirts for one figure, five for the other.
    if skirt:
        dress = comp("changeDress4", **{"newMater%d" % (i + 1): SHIRTS[i] for i in range(5)})
    else:
        dress = comp("changeDress1", **{"newMater%d" % (i + 1): SHIRTS[i] for i in range(4)})
    comps = [
        mesh(group(torso), material=SHIRTS[0]),
        comp("Animator", controller="person"),
        comp("CharacterRig"),
        dress,
    ]
    return {"object": obj(name, comps=comps, children=legs + arms + [head])}


def prefabs():
    return {
        "Passenger": person_prefab("Passenger", "#34495E", "#3B2A1E", SKIN[0]),
        "PassengerB": person_prefab("PassengerB", "#5B3A6B", "#1E1A17", SKIN[2], skirt=True),
    }


def passenger(name, pos, heading, extra=None, seed=0, path=None, children=None, active=None, scene_path=None):
    """A placed person; `path` is a list of local points it walks when sent off, from where it
    stands (the follower reads them once, as world points, when it starts)."""
    kids = list(children or [])
    extra = list(extra or [])
    if path:
        points = [(0, 0, 0)] + list(path)
        kids.append(obj("Path", children=[obj("P%d" % i, pos=p) for i, p in enumerate(points)]))
        if scene_path:
            extra.append(comp("PathFollower", path=scene_path + "/Path", speed=1.4))
    prefab = "PassengerB" if int(seed) % 3 == 1 else "Passenger"
    o = obj(name, pos=pos, rot=(0, heading, 0), comps=extra, children=kids, prefab=prefab, active=active)
    return o
