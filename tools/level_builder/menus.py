"""The menu scenes' parts that only follow the catalogue: the level grid's tiles, locks and page
dots, the theme pages' tiles, the bus carousel with its buy buttons, and the buy buttons' pictures.

The rest of each menu scene is kept by hand in menus/<Scene>.json; this module adds the repeated
parts to a copy of it, one per level or bus of the catalogue the game prints.
"""
import copy
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))

INK, LOCKED_INK = "#2B2B2B", "#8C97A8"


def text(name, pos, words, size, box, color):
    return {"name": name, "position": [0, pos, 0], "components": [{
        "type": "UIText", "text": words, "fontSize": size, "bold": True, "color": color, "size": box,
        "outline": 0}]}


def lock_badge(pos, size):
    return {"name": "LockBadge", "position": [pos, pos, 0],
            "components": [{"type": "UIImage", "size": [size, size], "texture": "LockBadge"}]}


def grid_tile(n, per_page, page_x):
    """The tile of level n: its place on its page, the page's rest position (the panel's local x
    there, so the tile shows at the place when the panel rests at that page)."""
    p, i = divmod(n - 1, per_page)
    number, caption = str(n), "LEVEL"
    tile = {"name": "Level%d" % n, "position": [280 + 240 * i - int(page_x[p]), 400, 0], "components": [{
        "type": "UIButton", "size": [200, 200], "onClick": {"target": "/LevelSelection", "handler": "Levelbtns.Level%d" % n},
        "texture": "LevelTile"}], "children": [
        text("Number", 10, number, 96, [180, 130], INK),
        text("Caption", -62, caption, 26, [180, 40], INK)]}
    if n >= 2:
        tile["children"].append({"name": "Lock%d" % n, "components": [
            {"type": "UIImage", "size": [200, 200], "texture": "LevelLockTile"}], "children": [
            text("LockedNumber", 10, number, 96, [180, 130], LOCKED_INK),
            text("LockedCaption", -62, caption, 26, [180, 40], LOCKED_INK),
            lock_badge(68, 72)]})
    return tile


def theme_tile(t, l, n):
    caption = "LEVEL %d" % n
    return {"name": "Theme%dLevel%d" % (t, l), "position": [280 + 180 * (l - 1), 380, 0], "components": [{
        "type": "UIButton", "size": [170, 170],
        "onClick": {"target": "/ThemePage", "handler": "Levelselection.Theme%dLevel%d" % (t, l)}, "texture": "ThemeTile"}],
        "children": [
        text("Number", 8, str(l), 80, [160, 110], INK),
        text("Caption", -55, caption, 22, [160, 36], INK),
        {"name": "Th%dLock%d" % (t, l), "components": [
            {"type": "UIImage", "size": [170, 170], "texture": "ThemeLockTile"}], "children": [
            text("LockedNumber", 8, str(l), 80, [150, 110], LOCKED_INK),
            text("LockedCaption", -53, caption, 22, [150, 34], LOCKED_INK),
            lock_badge(58, 61)]}]}


def find(objects, path):
    """The object at a slash path ("GridPage/Levels") in a list of scene objects."""
    first, _, rest = path.partition("/")
    for o in objects:
        if o["name"] == first:
            return find(o.get("children", []), rest) if rest else o
    raise KeyError("menu template: no object " + path)


def component(o, kind):
    for c in o.get("components", []):
        if c["type"] == kind:
            return c
    raise KeyError("menu template: %s has no %s" % (o["name"], kind))


def template(name):
    with open(os.path.join(HERE, "menus", name + ".json"), encoding="utf-8") as f:
        return json.load(f)


def level_selection(catalog):
    scene = copy.deepcopy(template("LevelSelection"))
    objs = scene["objects"]
    levels, per_page = catalog["levels"], catalog["levelsPerPage"]
    pages = (levels + per_page - 1) // per_page
    find(objs, "GridPage/Levels")["children"] = [grid_tile(n, per_page, catalog["pageX"]) for n in range(1, levels + 1)]
    dots = find(objs, "GridPage/PageDots")
    left = 640 - 20 * (pages - 1)
    dots["children"] = [{"name": "Dot%d" % (i + 1), "position": [left + 40 * i, 235, 0], "components": [
        {"type": "UIImage", "size": [24, 24], "color": "#1F2A3A99", "cornerRadius": 12}]} for i in range(pages)]
    component(dots, "LevelPageDots")["dots"] = ["/GridPage/PageDots/Dot%d" % (i + 1) for i in range(pages)]
    locks = component(find(objs, "LevelSelection"), "levellocksnew")
    locks.update({"Lock%d" % n: "/GridPage/Levels/Level%d/Lock%d" % (n, n) for n in range(2, levels + 1)})
    themes = component(find(objs, "ThemePage"), "Levelselection")
    per_theme = catalog["levelsPerTheme"]
    for t in range(1, catalog["themes"] + 1):
        group = find(objs, "ThemePage/Theme%dGroup" % t)
        group["children"] += [theme_tile(t, l, per_theme * (t - 1) + l) for l in range(1, per_theme + 1)]
        themes["Theme%dGroup" % t] = "/ThemePage/Theme%dGroup" % t
        themes["levelLocks_Th%d" % t] = ["/ThemePage/Theme%dGroup/Theme%dLevel%d" % (t, t, l)
                                         for l in range(1, per_theme + 1)]
    return scene


def bus_selection(catalog):
    scene = copy.deepcopy(template("BusSelection"))
    objs = scene["objects"]
    buses = catalog["buses"]
    find(objs, "Turntable")["children"] = [
        {"prefab": b["prefab"] + "_model", "name": "Bus%d" % k, "position": [0, 0.15, 0], "active": k == 1}
        for k, b in enumerate(buses, 1)]
    buy = ["Buybtn%d" % k for k in range(1, len(buses))]
    play = [o["name"] for o in objs].index("TruckPlayBtn")
    objs[play + 1:play + 1] = [
        {"name": name, "position": [640, 110, 0], "components": [{
            "type": "UIButton", "size": [420, 120],
            "onClick": {"target": "/BusSelection", "handler": "MenuGUI_FT.TruckselPlayBtn"},
            "texture": "BusBuy%d" % (k + 1)}], "active": False} for k, name in enumerate(buy, 1)]
    screen = component(find(objs, "BusSelection"), "MenuGUI_FT")
    rest = {k: v for k, v in screen.items() if k not in ("type", "TruckPlayBtn")}
    screen.clear()
    screen.update({"type": "MenuGUI_FT", "Trucks": ["/Turntable/Bus%d" % k for k in range(1, len(buses) + 1)],
                   "TruckPlayBtn": "/TruckPlayBtn", **{name: "/" + name for name in buy}, **rest})
    # Held upright, the buy buttons stand where the play button does.
    upright = component(find(objs, "PortraitLayout"), "PortraitLayout")
    at = upright["objects"].index("/TruckPlayBtn") + 1
    upright["objects"][at:at] = ["/" + name for name in buy]
    upright["places"][at:at] = [copy.deepcopy(upright["places"][at - 1]) for _ in buy]
    return scene


def buy_pictures(catalog):
    """The buy buttons' pictures, each with its bus's price."""
    return {"BusBuy%d" % k: {"size": [420, 120], "draw": {
        "kind": "pill", "fill": "#4CAF50", "text": "BUY  $%d" % b["price"], "textColor": "#F2F2F2", "icon": "coin"}}
        for k, b in enumerate(catalog["buses"], 1) if k >= 2}
