"""Small helpers that write scene objects as plain dicts, checked against the registry."""
import math

REG = None  # set by the builder


def r2(v):
    """Rounds numbers so the file stays small and diffs stay quiet."""
    if isinstance(v, float):
        v = round(v, 3)
        return int(v) if v == int(v) else v
    if isinstance(v, (list, tuple)):
        return [r2(x) for x in v]
    if isinstance(v, dict):
        return {k: r2(x) for k, x in v.items()}
    return v


def note_unknown(what):
    """Something the builder would write that the game does not have: the build fails."""
    REG.note(what)


def binding_ok(value):
    spec = value if isinstance(value, str) else value.get("handler", "")
    cls, _, op = spec.partition(".")
    op = op.split(":")[0]
    return REG.has_op(cls, op)


def comp(cls, **fields):
    """A component. A class, field or button handler the game does not register is noted as
    unknown, and the builder then fails instead of writing a scene that would not load."""
    if not REG.has(cls):
        REG.note("component " + cls)
        return None
    out = {"type": cls}
    for k, v in fields.items():
        if v is None:
            continue
        if not REG.has_field(cls, k):
            REG.note("field %s.%s" % (cls, k))
        elif k == "onClick" and not binding_ok(v):
            REG.note("button handler " + (v if isinstance(v, str) else v["handler"]))
        out[k] = v
    return out


def obj(name, pos=None, rot=None, scale=None, comps=None, children=None, tag=None, active=None, prefab=None):
    o = {}
    if prefab:
        o["prefab"] = prefab
    o["name"] = name
    if tag:
        o["tag"] = tag
    if active is not None:
        o["active"] = active
    if pos is not None and any(abs(x) > 1e-6 for x in pos):
        o["position"] = r2(list(pos))
    if rot is not None and any(abs(x) > 1e-6 for x in rot):
        o["rotation"] = r2(list(rot))
    if scale is not None:
        o["scale"] = r2(list(scale))
    cs = [c for c in (comps or []) if c]
    if cs:
        o["components"] = r2(cs)
    if children:
        o["children"] = children
    return o


def mesh(m, color=None, shadows=None, material=None):
    """A MeshRenderer: inline colour, or a named material."""
    mat = material if material is not None else {"color": color or "#FFFFFF"}
    return comp("MeshRenderer", mesh=m, material=mat, castShadows=shadows)


def box(size):
    return {"shape": "box", "size": list(size)}


def part(m, pos=(0, 0, 0), rot=None, color=None, scale=None):
    p = dict(m)
    p["position"] = r2(list(pos))
    if rot:
        p["rotation"] = r2(list(rot))
    if scale:
        p["scale"] = r2(list(scale))
    if color:
        p["color"] = color
    return p


def group(parts):
    return {"shape": "group", "parts": parts}


def heading_of(dx, dz):
    return math.degrees(math.atan2(dx, dz))
