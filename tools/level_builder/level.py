"""One level object "LevelN": road, bus stops, passengers, fuel station, props, route."""
import math
import random
import sys

from scene import obj, comp, mesh, box, part, group, r2
from geometry import Path, rounded, to_local, exit_distance, point_segment_distance, segment_distance
from themes import THEMES, THEME_OF_LEVEL, ENVIRONMENTS, WALLS, ASPHALT, WHITE, YELLOW
import hud
import people
from traffic import TRAFFIC_PREFABS, traffic_car

LANE = 1.75        # centre of the right lane, metres right of the road's centre line
ROAD_W = 7.0
SIDEWALK = 2.0
KERB = ROAD_W / 2  # 3.5
CURB_H = 0.15  # the sidewalk's top above the road: where the people on it stand
ZONE = (3.8, 15.0)  # parking zone across x along
STOP_EDGE = 0.35  # width of the parking box's painted edge, metres
STOP_FILL = "#F2C94C8C"  # the box's tinted inside
# The stop marker's middle above the road and its bob: low enough to show below the top of the
# follow camera's view, its tip clear of the tallest bus's roof (4.05 m) all through the bob.
STOP_MARKER_Y, STOP_MARKER_BOB = 5.15, 0.25
# The fuel stretch is fenced on both sides from before the reminder to past the barrier: the
# station and the barrier reach from fence to fence, so a bus can neither miss the pumps nor drive
# round the barrier. Offsets from the road's centre line, metres (the forecourt lies on the right).
FUEL_FENCE_LEFT = -(KERB + SIDEWALK + 0.5)
FUEL_FENCE_RIGHT = KERB + 0.6 + 4 + 1.0
FUEL_FENCE_BEFORE, FUEL_FENCE_AFTER = 50, 8  # metres before the station, past the barrier
# From one end of each fence a cross wall runs out over open ground to the level's edge wall, so
# that a bus which leaves the road early cannot go round the fenced stretch on the grass either.
# It keeps clear of every other leg of the road, of the traffic loops and of the closed side roads.
CROSS_CLEAR_ROAD, CROSS_CLEAR_TRAFFIC, CROSS_CLEAR_SIDE_ROAD = 14.0, 6.0, 8.0
CROSS_PIECE = 30.0  # metres per wall piece
SIDE_ROAD_END = KERB + SIDEWALK + 26  # how far a closed side road reaches from the centre line
WALL_H, WALL_T = 1.3, 0.6
BOARD = [3, 2, 1, 0]
LEAVE = [1, 2, 2, 2]
FRONT_DOOR, BACK_DOOR = 3.0, -1.0  # along the bus from its centre, metres
POSES = ["talkingOnPhone", "girlTalking", "tellingSecret", "dancing", "sitOnRoad", "yelling", "JustIdle",
         "crouch", "SittingIdle"]


# Fixed scenery a bus can run into (houses, trunks, walls): slippery enough that a bus pressed
# against it slides along instead of sticking.
SCENERY_SURFACE = {"friction": 0.2, "bounciness": 0.2}


CONE_H = 1.1  # m


def loose_cone(name, p, tag=None, mass=5.0):
    """A traffic cone that a bus knocks over and pushes aside instead of stopping against it: light
    and loose, standing on a flat base plate 1 cm high. Resting straight on a ground box hundreds of
    metres across, a small box gets imprecise contacts and wobbles off on its own; on the plate it
    stands still until it is hit."""
    x, y, z = p
    # A full-size road-works cone, signal orange with two white bands: seen at a glance over the
    # bus's bonnet on a phone held either way. Its body is slimmer than its base: knocked over, it
    # lies lower than the bus's floor (0.5 m) and slips under it instead of riding on the bumper.
    cone = obj(name, pos=(x, y + 0.01, z), tag=tag, comps=[
        mesh({"shape": "trafficCone", "height": CONE_H, "bands": 2}, color="#FF5A1F"),
        comp("Rigidbody", mass=mass, drag=0.2, angularDrag=0.5),
        comp("BoxCollider", center=[0, CONE_H / 2, 0], size=[0.48, CONE_H, 0.48])])
    base = obj(name + "Base", pos=p, comps=[comp("BoxCollider", center=[0, -0.09, 0], size=[1.2, 0.2, 1.2])])
    return [cone, base]


def default_description(n, stops):
    """A plain level: a road with gentle bends and its stops, until a description is written."""
    theme = THEME_OF_LEVEL.get((n - 1) // 5 + 1, "town")  # a level past the four themes is in town
    rnd = random.Random(n)
    pts, x, z = [[0, 0]], 0.0, 0.0
    for _ in range(stops + 1):
        z += 160
        x += rnd.choice([-40, 0, 40])
        pts.append([x, z])
    return {"theme": theme, "road": {"points": pts, "radius": 30}, "spawn": 15,
            "stops": [{"s": 110 + 160 * i} for i in range(stops)], "props": {"density": 0.35, "seed": n}}


class Builder:
    def __init__(self, d, stop_count, tex):
        self.d, self.n, self.tex = d, d["level"], tex
        self.theme = THEMES[d.get("theme", "town")]
        self.path = Path(rounded([tuple(p) for p in d["road"]["points"]], d["road"].get("radius", 25)))
        self.stop_count = stop_count
        self.root = "/LevelRoot/Level%d" % self.n
        self.rnd = random.Random(d.get("props", {}).get("seed", self.n))
        self.busy = []  # (s0, s1) stretches kept free of roadside props
        self.walls_across = []  # ((x, z), (x, z)) cross walls over open ground, kept free of props

    # --- helpers ---
    def pose(self, s, offset, y=0.0):
        x, z = self.path.at(s, offset)
        return (x, y, z), self.path.heading(s)

    def free(self, s, pad=0.0):
        return all(not (a - pad <= s <= b + pad) for a, b in self.busy)

    def on_traffic_turn(self, s):
        """True where a traffic loop crosses the left-hand verge, at either end of its stretch."""
        for tr in self.d.get("traffic", []):
            s0, s1 = tr.get("from", 20), tr.get("to", self.path.length - 30)
            if s0 - 34 <= s <= s0 + 8 or s1 - 8 <= s <= s1 + 34:
                return True
        return False

    def clear(self, p, need):
        """True when the point (x, z) is at least `need` metres from the road's centre line
        everywhere: a prop set beside one leg must not stand on another leg or inside a corner."""
        x, z = p[0], p[-1]
        return all(math.hypot(x - q[0], z - q[1]) >= need for q in self.path.pts)

    def environment(self):
        """Sky, fog and sun of this level: the theme's, the sun turned a little per level."""
        env = dict(ENVIRONMENTS[self.d.get("theme", "town")])
        k = (self.n - 1) % 5
        a = math.radians(35 + 28 * k)
        elev = 0.8 - 0.07 * k if self.d.get("theme") != "night" else 0.6
        env["sunDirection"] = [round(-math.sin(a) * 0.6, 3), -round(elev, 3), round(math.cos(a) * 0.6, 3)]
        env.update(self.d.get("environment", {}))
        return comp("SceneEnvironment", environment=env)

    def ground_size(self):
        """Centre (x, z) and size (x, z) of the level's ground."""
        p = self.path.pts
        xs, zs = [q[0] for q in p], [q[1] for q in p]
        return ((min(xs) + max(xs)) / 2, (min(zs) + max(zs)) / 2), (max(xs) - min(xs) + 400, max(zs) - min(zs) + 400)

    def shore_x(self):
        """Where the beach meets the sea, or None away from the sea."""
        return min(q[0] for q in self.path.pts) - 48 if self.theme.get("water") else None

    def edge_lines(self):
        """West, east, south and north: the centre lines of the walls that close the ground."""
        (cx, cz), (sx, sz) = self.ground_size()
        x0, x1, z0, z1 = cx - sx / 2 + 1, cx + sx / 2 - 1, cz - sz / 2 + 1, cz + sz / 2 - 1
        shore = self.shore_x()
        return (shore - 0.5 if shore is not None else x0), x1, z0, z1

    # --- pieces ---
    def ground(self):
        p = self.path.pts
        xs, zs = [q[0] for q in p], [q[1] for q in p]
        (cx, cz), (sx, sz) = self.ground_size()
        kids = [obj("Grass", pos=(cx, 0, cz), comps=[
            mesh({"shape": "plane", "size": [sx, sz]}, color=self.theme["ground"], shadows=False),
            comp("BoxCollider", center=[0, -0.5, 0], size=[sx, 1, sz])])]
        if self.theme.get("water"):
            # The beach runs 45 m left of the westmost road; the traffic loops behind stay on sand.
            sea_x = self.shore_x()
            kids.append(obj("Sea", pos=(sea_x - 150, 0.03, cz), comps=[
                mesh({"shape": "plane", "size": [300, sz]}, color=self.theme["water"], shadows=False)]))
            z0, z1 = min(zs) - 60, max(zs) + 60
            planks = [part(box([5, 0.25, z1 - z0]), (0, 0.12, 0))]
            for k in range(int((z1 - z0) / 8) + 1):
                planks.append(part(box([0.2, 0.9, 0.2]), (-2.4, 0.6, -(z1 - z0) / 2 + 8 * k), color="#8A6642"))
            kids.append(obj("Boardwalk", pos=(sea_x + 6, 0, (z0 + z1) / 2), comps=[
                mesh(group(planks), color=self.theme["boardwalk"])]))
        kids += self.ground_edge()
        return obj("Ground", children=kids)

    def wall(self, name, a, b, height=WALL_H, thick=WALL_T):
        """A low wall from a to b (x, z) in the theme's look, with its collider."""
        wall_c, cap_c = WALLS[self.d.get("theme", "town")]
        length = math.dist(a, b)
        mid = ((a[0] + b[0]) / 2, 0, (a[1] + b[1]) / 2)
        h = math.degrees(math.atan2(b[0] - a[0], b[1] - a[1]))
        look = group([part({"shape": "roundedBox", "size": [thick, height, length], "radius": 0.12},
                           (0, height / 2, 0), color=wall_c),
                      part(box([thick + 0.12, 0.12, length]), (0, height + 0.02, 0), color=cap_c)])
        return obj(name, pos=mid, rot=(0, h, 0), comps=[
            mesh(look, color=wall_c),
            comp("BoxCollider", center=[0, height / 2, 0], size=[thick, height, length], **SCENERY_SURFACE)])

    def ground_edge(self):
        """Four walls just inside the ground's edge, so nothing drives off the map; by the sea the
        west wall stands on the shore line."""
        west, x1, z0, z1 = self.edge_lines()
        return [self.wall("EdgeSouth", (west, z0), (x1, z0), 1.6, 1.0),
                self.wall("EdgeNorth", (west, z1), (x1, z1), 1.6, 1.0),
                self.wall("EdgeWest", (west, z0), (west, z1), 1.6, 1.0),
                self.wall("EdgeEast", (x1, z0), (x1, z1), 1.6, 1.0)]

    def road(self):
        pts = [[round(x, 2), round(z, 2)] for x, z in self.path.pts]
        return obj("Road", pos=(0, 0.02, 0), comps=[
            mesh({"shape": "road", "points": pts, "width": ROAD_W, "sidewalk": SIDEWALK, "curbHeight": CURB_H,
                  "centerLine": "dashed", "edgeLines": True}, color=ASPHALT, shadows=False)])

    def route(self, extra):
        """Waypoints on the lane centre in driving order, through every stop and station."""
        end = self.path.length - 8
        marks = sorted(set([round(s, 2) for s in extra] +
                           [round(self.d["spawn"] + 10 * k, 2) for k in range(int((end - self.d["spawn"]) / 10) + 1)]))
        kids = []
        for i, s in enumerate(marks):
            p, h = self.pose(s, LANE, 0.3)
            kids.append(obj("WP%03d" % i, pos=p))
        return obj("Route", children=kids)

    def bus_stop_set(self, k):
        """'BusStop_k' with its parking zone and the stop pose 'Positionk'."""
        used = k <= len(self.d["stops"]) and k <= self.stop_count
        if used:
            p, h = self.pose(self.d["stops"][k - 1]["s"], LANE, 0.0)
        else:
            # A set the level does not use: far below the map, where nothing reaches it.
            p, h = (-2000.0 - 60 * k, -200.0, -2000.0), 0.0
        w, l = ZONE
        # A bold box: its edges (and the bar the front must stop at) show round a bus that fills
        # it, the tinted inside shows where it lies from far off.
        t = STOP_EDGE
        marking = group([part(box([w, 0.02, t]), (0, 0.035, l / 2 - t / 2)),
                         part(box([w, 0.02, t]), (0, 0.035, -l / 2 + t / 2)),
                         part(box([t, 0.02, l]), (w / 2 - t / 2, 0.035, 0)),
                         part(box([t, 0.02, l]), (-w / 2 + t / 2, 0.035, 0)),
                         part(box([w - 2 * t, 0.02, 0.3]), (0, 0.035, l / 2 - 0.9))])
        fill = obj("ParkingFill", pos=(0, 0.03, 0), comps=[
            mesh({"shape": "plane", "size": [w - 2 * t, l - 2 * t]}, shadows=False,
                 material={"color": STOP_FILL, "emission": 0.45})])
        zone = obj("ParkingZone", rot=(0, h, 0), comps=[
            comp("BoxCollider", isTrigger=True, center=[0, 1.2, 0], size=[w, 2.4, l]),
            comp("ParkingTrigger"),
            mesh(marking, color=YELLOW, shadows=False)],
            # An unused set is shown after the level's last stop: it carries nothing to look for.
            children=[fill, self.stop_marker(k), self.stop_post()] if used else None)
        return obj("BusStop_%d" % k, pos=p, children=[zone, obj("Position%d" % k, rot=(0, h, 0))])

    def stop_post(self):
        """A tall stop sign on the kerb beside the front of the box: it stands beside a bus that
        covers the box, so the player can line the bus up with it."""
        w, l = ZONE
        look = group([part({"shape": "cylinder", "radius": 0.07, "height": 4.0, "segments": 8}, (0, 2.0, 0),
                            color="#9AA3AD"),
                      part({"shape": "cylinder", "radius": 0.66, "height": 0.06, "segments": 20}, (0, 3.6, 0),
                           rot=(90, 0, 0), color="#1A2230"),
                      part({"shape": "cylinder", "radius": 0.58, "height": 0.1, "segments": 20}, (0, 3.6, 0),
                           rot=(90, 0, 0)),
                      part(box([0.5, 0.12, 0.11]), (0, 3.6, 0), color="#1A2230")])
        return obj("StopPost", pos=(w / 2 + 0.35, 0, l / 2 - 2.5), comps=[
            mesh(look, shadows=True, material={"color": "#F2B33D", "emission": 0.4})])

    def stop_marker(self, k):
        """A big arrow over the middle of the box, pointing down at it: above the roof of any bus,
        so it stays in sight from the follow camera while the bus covers the box."""
        look = group([part({"shape": "cone", "radius": 0.85, "height": 1.0, "segments": 16}, (0, 0, 0), rot=(180, 0, 0)),
                      part({"shape": "cylinder", "radius": 0.32, "height": 0.9, "segments": 12}, (0, 0.95, 0)),
                      part({"shape": "cylinder", "radius": 0.89, "height": 0.1, "segments": 16}, (0, 0.5, 0),
                           color="#D98E1E")])
        return obj("StopMarker%d" % k, pos=(0, STOP_MARKER_Y, 0), comps=[
            mesh(look, shadows=False, material={"color": "#F2B33D", "emission": 0.6}),
            comp("StopMarker", bobHeight=STOP_MARKER_BOB)])

    def stop_scenery(self, k, s):
        """Shelter, sign, arrow and the people of stop k."""
        self.busy.append((s - 14, s + 14))
        base = "%s/Stop%d" % (self.root, k)
        kids = []
        sp, h = self.pose(s - 2, KERB + 1.3)
        kids.append(obj("Shelter", pos=sp, rot=(0, h - 90, 0),
                        comps=[mesh({"shape": "busShelter", "size": [4, 2.5, 1.5]}, color="#5B6C80")]))
        ap, _ = self.pose(s - 24, LANE, 0.03)
        kids.append(obj("StopArrow", pos=ap, rot=(0, h, 0), comps=[
            mesh({"shape": "plane", "size": [1.6, 3.2]}, shadows=False,
                 material={"color": "#F2F2F2", "texture": self.tex["RoadArrow"]}),
            comp("arrowBlink", blinkTime=0.5)]))
        board, leave = [], []
        if k <= self.stop_count:
            # The waiting people's talk, heard from the shelter as the bus comes near.
            cp, _ = self.pose(s - 2, KERB + 1.3, 1.4)
            kids.append(obj("StopChatter", pos=cp, comps=[comp(
                "AudioSource", clip="chatter", loop=True, volume=0.7, playOnAwake=True, spatial=True,
                minDistance=4, maxDistance=45)]))
            for i in range(BOARD[k - 1]):
                pp, ph = self.pose(s - 3.5 + 1.4 * i, KERB + 1.1 + 0.5 * (i % 2), CURB_H)
                face = ph + 90 + (i - 1) * 20
                door = [self.pose(s + FRONT_DOOR, KERB + 0.4, CURB_H)[0], self.pose(s + FRONT_DOOR, LANE + 1.6)[0],
                        self.pose(s + FRONT_DOOR - 0.8, LANE + 0.3)[0]]
                name = "U%d_%d" % (k, i)
                board.append(base + "/" + name)
                kids.append(people.passenger(name, pp, face, seed=k * 5 + i, scene_path=base + "/" + name,
                                             extra=[comp("CharacterAnimator")],
                                             path=[r2(to_local(q, pp, face)) for q in door]))
            for i in range(LEAVE[k - 1]):
                pp, ph = self.pose(s + BACK_DOOR - 0.6 * i, LANE + 0.4)
                out = [self.pose(s + BACK_DOOR - 0.6 * i, KERB + 1.0, CURB_H)[0],
                       self.pose(s + BACK_DOOR - 6 - 2 * i, KERB + 1.2 + 0.5 * i, CURB_H)[0],
                       self.pose(s + BACK_DOOR - 30 - 3 * i, KERB + 1.4, CURB_H)[0]]
                name = "D%d_%d" % (k, i)
                leave.append(base + "/" + name)
                kids.append(people.passenger(name, pp, ph + 90, seed=k * 7 + i + 1, scene_path=base + "/" + name,
                                             extra=[comp("CharacterAnimator")],
                                             path=[r2(to_local(q, pp, ph + 90)) for q in out]))
        return obj("Stop%d" % k, children=kids), board, leave

    def passengers(self, groups):
        fields = {}
        for k in range(1, 5):
            b, l = groups.get(k, ([], []))
            fields["CharacterAnimU%d" % k] = b
            fields["CharacterAnimD%d" % k] = l
        return obj("Passengers", comps=[comp("LevelCharController", **fields)])

    def corners(self):
        """(start, end, turn in degrees) of each bend: the rounded centre line draws a bend as a
        run of short chords between the long straight legs."""
        out, pts, cum = [], self.path.pts, self.path.cum
        seg = [cum[i + 1] - cum[i] for i in range(len(pts) - 1)]
        heading = lambda i: math.atan2(pts[i + 1][0] - pts[i][0], pts[i + 1][1] - pts[i][1])
        i = 0
        while i < len(seg):
            if seg[i] > 8:
                i += 1
                continue
            j = i
            while j + 1 < len(seg) and seg[j + 1] <= 8:
                j += 1
            if i > 0 and j + 1 < len(seg):
                turn = math.degrees((heading(j + 1) - heading(i - 1) + math.pi) % (2 * math.pi) - math.pi)
                out.append((cum[i], cum[j + 1], turn))
            i = j + 1
        return out

    def route_arrows(self):
        """Blinking arrows on the lane ahead of each bend, pointing the way the road goes."""
        kids = []
        for i, (a, b, turn) in enumerate(self.corners()):
            s = a - 16
            if s < self.d["spawn"] + 10 or not self.free(s, 2):
                continue
            p, h = self.pose(s, LANE, 0.03)
            kids.append(obj("TurnArrow%d" % i, pos=p, rot=(0, h + turn / 2, 0), comps=[
                mesh({"shape": "plane", "size": [1.6, 3.2]}, shadows=False,
                     material={"color": "#F2F2F2", "texture": self.tex["RoadArrow"]}),
                comp("arrowBlink", blinkTime=0.5)]))
        return obj("RouteArrows", children=kids)

    def fuel(self, f):
        s = f["s"]
        self.busy.append((s - 60, s + f.get("barrierAfter", 40) + 5))
        base = self.root + "/Fuel"
        kids = []
        across = FUEL_FENCE_RIGHT - FUEL_FENCE_LEFT - WALL_T  # fence face to fence face
        mid = (FUEL_FENCE_RIGHT + FUEL_FENCE_LEFT) / 2
        rp, h = self.pose(s - f.get("reminderBefore", 45), mid, 0)
        kids.append(obj("FuelReminder", pos=rp, rot=(0, h, 0), comps=[
            comp("BoxCollider", isTrigger=True, center=[0, 1.5, 0], size=[across, 3, 2]),
            comp("petrolhelp", petrolhelppopup=base + "/PetrolReminder")]))
        sp, h = self.pose(s, mid, 0)
        kids.append(obj("FuelStation", pos=sp, rot=(0, h, 0), comps=[
            comp("BoxCollider", isTrigger=True, center=[0, 1.5, 0], size=[across, 3, 6]),
            comp("petrolfill", failcollider=base + "/EmptyTankBarrier", petrolfullhelp=base + "/PetrolFilling",
                 Statustext=base + "/PetrolFilling/Statustext", pumpSound=base + "/FuelStation/PumpSound")],
            children=[obj("PumpSound", pos=(3.0, 1.0, 0), comps=[
                comp("AudioSource", clip="fuel_pump", volume=1.0, spatial=True, minDistance=14, maxDistance=70)])]))
        # Canopy 12 x 8 over the kerb lane and the forecourt, two pump islands, a price sign.
        cp, h = self.pose(s, KERB + 0.6, 0)
        canopy = [part(box([8, 0.5, 12]), (0, 5.6, 0), color="#F2F2F2"),
                  part(box([8.05, 0.18, 12.05]), (0, 5.3, 0), color="#D94F4F")]
        # The road-side pillars stand on the centre line, clear of a bus in the fuel lane.
        for px in (-(KERB + 0.6), 3.3):
            for pz in (-4.5, 4.5):
                canopy.append(part(box([0.3, 5.3, 0.3]), (px, 2.65, pz), color="#C9C2B8"))
        for pz in (-2.5, 2.5):
            canopy.append(part(box([1.2, 0.2, 3.6]), (3.0, 0.1, pz), color="#B8B8B0"))
            canopy.append(part({"shape": "roundedBox", "size": [0.7, 1.5, 0.9], "radius": 0.08},
                               (3.0, 0.95, pz), color="#D94F4F"))
            canopy.append(part(box([0.5, 0.35, 0.05]), (2.6, 1.3, pz), color="#1B2340"))
        canopy.append(part(box([0.3, 6.5, 0.3]), (6.5, 3.25, -7), color="#5B6C80"))
        canopy.append(part(box([2.2, 1.6, 0.3]), (6.5, 6.3, -7), color="#4CAF50"))
        # Only the roof is solid, high above any bus: it keeps the follow camera out of it.
        kids.append(obj("Canopy", pos=cp, rot=(0, h, 0), comps=[
            mesh(group(canopy), color="#F2F2F2"), comp("BoxCollider", center=[0, 5.53, 0], size=[8.05, 0.64, 12.05])]))
        bp, h = self.pose(s + f.get("barrierAfter", 40), mid, 0)
        # Red and white boards from fence to fence, on posts at the kerbs and the ends.
        parts = [part(box([across, 0.35, 0.3]), (0, 1.1, 0), color="#D94F4F")]
        k, w = 0, 1.5
        while (2 * k + 1.5) * w <= across:
            parts.append(part(box([w, 0.36, 0.31]), (-across / 2 + (2 * k + 1.5) * w, 1.1, 0), color="#F2F2F2"))
            k += 1
        for x in (-across / 2 + 0.2, -KERB - mid, KERB - mid, across / 2 - 0.2):
            parts.append(part(box([0.25, 1.2, 0.25]), (x, 0.6, 0), color="#5B6C80"))
        barrier = group(parts)
        kids.append(obj("EmptyTankBarrier", pos=bp, rot=(0, h, 0), comps=[
            comp("BoxCollider", center=[0, 1.0, 0], size=[across, 2.0, 0.6]),
            comp("PetrolEmptytag", levelfail="/levelfailpage"),
            mesh(barrier, color="#D94F4F")]))
        end = s + f.get("barrierAfter", 40) + FUEL_FENCE_AFTER
        for side, off in (("Left", FUEL_FENCE_LEFT), ("Right", FUEL_FENCE_RIGHT)):
            line = self.path.offset_line(off, s - FUEL_FENCE_BEFORE, end, 12)
            for j in range(len(line) - 1):
                # A little longer than the chord so that the pieces close up on a bend.
                a, b = line[j], line[j + 1]
                d = math.dist(a, b) or 1.0
                ext = (0.3 * (b[0] - a[0]) / d, 0.3 * (b[1] - a[1]) / d)
                kids.append(self.wall("Fence%s%02d" % (side, j), (a[0] - ext[0], a[1] - ext[1]),
                                      (b[0] + ext[0], b[1] + ext[1])))
        for side, off in (("Left", FUEL_FENCE_LEFT), ("Right", FUEL_FENCE_RIGHT)):
            line = self.cross_wall_line(off, s - FUEL_FENCE_BEFORE, end)
            if line is None:
                print("level %d: no way for a cross wall from the %s fence of the fuel stretch to the edge"
                      % (self.n, side.lower()), file=sys.stderr)
                continue
            self.walls_across.append(line)
            a, b = line
            pieces = max(1, math.ceil(math.dist(a, b) / CROSS_PIECE))
            for j in range(pieces):
                p0 = (a[0] + (b[0] - a[0]) * j / pieces, a[1] + (b[1] - a[1]) * j / pieces)
                p1 = (a[0] + (b[0] - a[0]) * (j + 1) / pieces, a[1] + (b[1] - a[1]) * (j + 1) / pieces)
                kids.append(self.wall("FenceAcross%s%02d" % (side, j), p0, p1))
        kids.append(hud.fuel_reminder(base + "/FuelReminder"))
        kids.append(hud.fuel_page())
        return obj("Fuel", children=kids), [s - f.get("reminderBefore", 45), s]

    def cross_wall_line(self, off, *ends):
        """The best straight line from the fence end at `off` (one of `ends`, distances along the
        road) out to the level's edge wall that keeps clear of the other legs of the road, the
        traffic loops and the closed side roads: ((x, z), (x, z)), or None where none is clear.
        Short and square to the road wins."""
        pts, cum = self.path.pts, self.path.cum
        segs = [(pts[i], pts[i + 1], (cum[i] + cum[i + 1]) / 2) for i in range(len(pts) - 1)]
        loops = []
        for tr in self.d.get("traffic", []):
            lp = self.loop_points(tr.get("from", 20), tr.get("to", self.path.length - 30))
            loops += [(lp[i], lp[(i + 1) % len(lp)]) for i in range(len(lp))]
        side_roads = [(self.path.at(c["s"], c.get("side", -1) * KERB),
                       self.path.at(c["s"], c.get("side", -1) * SIDE_ROAD_END)) for c in self.d.get("closed", [])]
        box = self.edge_lines()
        side = 1 if off > 0 else -1
        best = None
        for s_at in ends:
            o = self.path.at(s_at, off)
            h = math.radians(self.path.heading(s_at))
            out, fwd = (side * math.cos(h), -side * math.sin(h)), (math.sin(h), math.cos(h))
            near = [(a, b) for a, b, sm in segs if abs(sm - s_at) < 60]
            far = [(a, b) for a, b, sm in segs if abs(sm - s_at) >= 60]
            for deg in range(-70, 71, 5):
                c, sn = math.cos(math.radians(deg)), math.sin(math.radians(deg))
                u = (out[0] * c + fwd[0] * sn, out[1] * c + fwd[1] * sn)
                length = exit_distance(o, u, *box)
                score = length + 2.0 * abs(deg)
                if best is not None and score >= best[0]:
                    continue
                e = (o[0] + u[0] * length, o[1] + u[1] * length)
                if any(segment_distance(o, e, a, b) < CROSS_CLEAR_ROAD for a, b in far):
                    continue
                if any(segment_distance(o, e, a, b) < CROSS_CLEAR_TRAFFIC for a, b in loops):
                    continue
                if any(segment_distance(o, e, a, b) < CROSS_CLEAR_SIDE_ROAD for a, b in side_roads):
                    continue
                # Next to the fuel stretch the line starts at the fence: it must move away from the
                # road (beyond 100 m from the fence, these legs of the road lie far behind).
                ok, t = True, 0.0
                while ok and t <= min(length, 100.0):
                    q = (o[0] + u[0] * t, o[1] + u[1] * t)
                    need = min(CROSS_CLEAR_ROAD, abs(off) - 0.5 + 0.3 * t)
                    ok = all(point_segment_distance(q, a, b) >= need for a, b in near)
                    t += 1.0
                if ok:
                    best = (score, (o, e))
        return best[1] if best else None

    def across(self, p, need):
        """True when the point (x, z) is at least `need` metres from every cross wall."""
        return all(point_segment_distance((p[0], p[-1]), a, b) >= need for a, b in self.walls_across)

    def destination(self):
        s = self.path.length - 20
        p, h = self.pose(s, 0, 0)
        arch = group([part(box([0.4, 6, 0.4]), (-5.8, 3, 0), color="#5B6C80"),
                      part(box([0.4, 6, 0.4]), (5.8, 3, 0), color="#5B6C80"),
                      part(box([12, 1.1, 0.3]), (0, 6, 0), color="#4CAF50"),
                      part(box([9, 0.5, 0.32]), (0, 6, 0), color="#F2F2F2")])
        return obj("Destination", pos=p, rot=(0, h, 0), comps=[
            comp("BoxCollider", isTrigger=True, center=[0, 2, 0], size=[ROAD_W, 4, 4]),
            mesh(arch, color="#4CAF50")]), s

    def roadside(self):
        """Houses, trees, lamps, benches and people along both sides, kept clear of stops."""
        props = self.d.get("props", {})
        density = props.get("density", 1.0)
        th = self.theme
        kids = []
        s = 8.0
        i = 0
        while s < self.path.length - 8:
            for side in (1, -1):
                r = self.rnd.random()
                if r > density:
                    continue
                if side < 0 and th.get("water"):
                    continue
                if side > 0 and not self.free(s, 10):
                    continue  # the stop camera stands on the kerb side
                if side < 0 and self.on_traffic_turn(s):
                    continue  # traffic turns between the lane and its way back here
                if self.rnd.random() < th.get("houses_share", 0.55):
                    size = [8 + self.rnd.randint(0, 4), 5 + self.rnd.randint(0, 2) * 3, 8 + self.rnd.randint(0, 3)]
                    if th.get("tall"):
                        size[1] = size[1] + 4 + (i % 3) * 3  # city blocks at night
                    # Turned to face the road, its depth runs across: keep its front off the sidewalk.
                    off = KERB + SIDEWALK + 2.5 + size[2] / 2 + self.rnd.random() * 2
                    p, h = self.pose(s, side * off)
                    roof, roof_c, colour = (self.rnd.choice(["gable", "flat"]), self.rnd.choice(th["roofs"]),
                                            self.rnd.choice(th["houses"]))
                    if not self.clear(p, off - 0.5) or not self.across(p, math.hypot(size[0], size[2]) / 2 + 1):
                        i += 1
                        continue
                    kids.append(obj("House%03d" % i, pos=p, rot=(0, h + (90 if side > 0 else -90), 0), comps=[
                        mesh({"shape": "house", "size": size, "floors": max(1, size[1] // 3),
                              "roof": "flat" if th.get("tall") else roof,
                              "roofColor": roof_c, "lit": th["lit"]},
                             color=colour),
                        comp("BoxCollider", center=[0, size[1] / 2, 0], size=size, **SCENERY_SURFACE)]))
                else:
                    off = KERB + SIDEWALK + 2.5 + self.rnd.random() * 2
                    tp, _ = self.pose(s, side * off)
                    height, colour = 4.5 + self.rnd.random() * 2.5, self.rnd.choice(th["trees"])
                    if not self.clear(tp, off - 0.5) or not self.across(tp, 2.5):
                        i += 1
                        continue
                    kids.append(obj("Tree%03d" % i, pos=tp, comps=[
                        mesh({"shape": "tree", "height": height, "radius": 1.6,
                              "style": th["tree_style"]}, color=colour),
                        comp("CapsuleCollider", center=[0, 1.5, 0], radius=0.3, height=3, **SCENERY_SURFACE)]))
                i += 1
            s += 14 + self.rnd.random() * 6
        # Street lights every 36 m on the right-hand sidewalk.
        s = 20.0
        j = 0
        while s < self.path.length - 10:
            if self.free(s, 2):
                p, h = self.pose(s, KERB + SIDEWALK - 0.35)
                if self.clear(p, KERB + SIDEWALK - 0.85):
                    kids.append(obj("Lamp%02d" % j, pos=p, rot=(0, h - 90, 0), comps=[
                        mesh({"shape": "streetLight", "height": 6}, color="#5B6C80")]))
                    j += 1
            if th.get("lamps_both"):
                p, h = self.pose(s + 18, -(KERB + SIDEWALK - 0.35))
                if self.clear(p, KERB + SIDEWALK - 0.85) and s + 18 < self.path.length - 10:
                    kids.append(obj("Lamp%02d" % j, pos=p, rot=(0, h + 90, 0), comps=[
                        mesh({"shape": "streetLight", "height": 7}, color="#3F4A5A")]))
                    j += 1
            s += 36
        kids += self.theme_props()
        return obj("Roadside", children=kids)

    def theme_props(self):
        """What makes a theme's land: beach umbrellas, hills and rocks, nothing extra in town."""
        th, out = self.theme, []
        rnd = random.Random(self.n * 101)
        if th.get("umbrellas"):
            s, k = 25.0, 0
            while s < self.path.length - 20:
                off = -(KERB + SIDEWALK + 6 + rnd.random() * 14)
                p, _ = self.pose(s, off)
                if self.clear(p, -off - 0.5) and self.free(s, 4) and self.across(p, 3):
                    c = rnd.choice(th["umbrellas"])
                    out.append(obj("Umbrella%02d" % k, pos=p, comps=[mesh(group([
                        part({"shape": "cylinder", "radius": 0.05, "height": 2.4, "segments": 6}, (0, 1.2, 0),
                             color="#F4F1EA"),
                        part({"shape": "cone", "radius": 1.4, "height": 0.6, "segments": 8}, (0, 2.5, 0), color=c),
                        part(box([0.7, 0.05, 1.8]), (0.9, 0.05, 0.2), color=rnd.choice(th["umbrellas"]))]),
                        color=c)]))
                    k += 1
                s += 22 + rnd.random() * 18
        if th.get("hills"):
            p = self.path.pts
            xs, zs = [q[0] for q in p], [q[1] for q in p]
            k = 0
            for _ in range(160):
                x = rnd.uniform(min(xs) - 170, max(xs) + 170)
                z = rnd.uniform(min(zs) - 170, max(zs) + 170)
                r = rnd.uniform(40, 85)
                # Sunk to 45 % of its radius: its foot (0.9 r across) stays 22 m off every road.
                if not self.clear((x, z), r * 0.9 + 22):
                    continue
                out.append(obj("Hill%02d" % k, pos=(x, -r * 0.45, z), scale=(1, 0.7, 1), comps=[
                    mesh({"shape": "sphere", "radius": r, "detail": 2}, color=rnd.choice(th["hills"]),
                         shadows=False)]))
                k += 1
                if k >= 40:
                    break
            s, k = 15.0, 0
            while s < self.path.length - 15:
                side = rnd.choice([1, -1])
                off = side * (KERB + SIDEWALK + 3 + rnd.random() * 8)
                q, _ = self.pose(s, off)
                if self.clear(q, abs(off) - 0.5) and self.free(s, 6) and self.across(q, 3.5):
                    r = 0.6 + rnd.random() * 1.4
                    out.append(obj("Rock%02d" % k, pos=(q[0], r * 0.3, q[2]), rot=(0, rnd.random() * 360, 0),
                                   scale=(1.3, 0.75, 1), comps=[
                                       mesh({"shape": "sphere", "radius": r, "detail": 0}, color=th["rocks"])]))
                    k += 1
                s += 16 + rnd.random() * 14
            # Dirt shoulders along the road.
            s, k = 30.0, 0
            while s < self.path.length - 30:
                side = 1 if k % 2 == 0 else -1
                q, h = self.pose(s, side * (KERB + SIDEWALK + 1.6))
                if self.clear(q, KERB + SIDEWALK + 1.0) and self.across(q, 14):
                    out.append(obj("Dirt%02d" % k, pos=(q[0], 0.012, q[2]), rot=(0, h, 0), comps=[
                        mesh({"shape": "plane", "size": [2.4, 16 + rnd.random() * 10]}, color=th["dirt"],
                             shadows=False)]))
                    k += 1
                s += 45 + rnd.random() * 30
        return out

    def closed_roads(self):
        """Side roads closed by a barrier: touching the barrier ends the level. They branch off
        the route, so only a bus that leaves the road reaches them."""
        kids = []
        for i, c in enumerate(self.d.get("closed", [])):
            s, side = c["s"], c.get("side", -1)
            self.busy.append((s - 10, s + 10))
            a, h = self.pose(s, side * (KERB + 0.2))
            b, _ = self.pose(s, side * SIDE_ROAD_END)
            kids.append(obj("SideRoad%d" % i, pos=(0, 0.012, 0), comps=[
                mesh({"shape": "road", "points": [[round(a[0], 2), round(a[2], 2)], [round(b[0], 2), round(b[2], 2)]],
                      "width": ROAD_W, "sidewalk": SIDEWALK, "curbHeight": CURB_H, "centerLine": "none",
                      "edgeLines": True}, color=ASPHALT, shadows=False)]))
            bp, _ = self.pose(s, side * (KERB + SIDEWALK + 7))
            bar = group([part(box([0.3, 0.4, ROAD_W + 1]), (0, 1.0, 0), color="#D94F4F"),
                         part(box([0.31, 0.41, 1.4]), (0, 1.0, -1.8), color="#F2F2F2"),
                         part(box([0.31, 0.41, 1.4]), (0, 1.0, 1.8), color="#F2F2F2"),
                         part(box([0.25, 1.2, 0.25]), (0, 0.6, -ROAD_W / 2 - 0.3), color="#5B6C80"),
                         part(box([0.25, 1.2, 0.25]), (0, 0.6, ROAD_W / 2 + 0.3), color="#5B6C80")])
            kids.append(obj("ObstacleTrig", tag="ObstacleTrig", pos=bp, rot=(0, h, 0), comps=[
                comp("BoxCollider", center=[0, 0.9, 0], size=[0.6, 1.8, ROAD_W + 1]),
                mesh(bar, color="#D94F4F")]))
            for j, dz in enumerate((-2.4, 0, 2.4)):
                cp, _ = self.pose(s + dz, side * (KERB + SIDEWALK + 5))
                kids += loose_cone("RoadWorksCone%d_%d" % (i, j), cp)
        return obj("ClosedRoads", children=kids)

    def townsfolk(self):
        kids = []
        pose_i = self.n
        s = 40.0
        k = 0
        # Longer levels get more people: one every 110 m or so, at least eight.
        most = max(8, int(self.path.length / 110))
        while s < self.path.length - 30 and k < most:
            if self.free(s, 4):
                side = 1 if k % 2 == 0 else -1
                if k % 3 == 2:
                    # A pedestrian walking the sidewalk between two marks.
                    a, h = self.pose(s, side * (KERB + 1.2), CURB_H)
                    b, _ = self.pose(s + 12, side * (KERB + 1.2), CURB_H)
                    name = "Walker%d" % k
                    kids.append(obj(name + "From", pos=a))
                    kids.append(obj(name + "To", pos=b))
                    kids.append(people.passenger(name, a, h, seed=k + self.n, extra=[
                        comp("walkingChar", place1="%s/Townsfolk/%sFrom" % (self.root, name),
                             place2="%s/Townsfolk/%sTo" % (self.root, name), timeFront=8.5, timeBack=11),
                        comp("CharacterAnimSelector", walk=True, _changeState=True)]))
                else:
                    p, h = self.pose(s, side * (KERB + 1.3), CURB_H)
                    flag = POSES[pose_i % len(POSES)]
                    pose_i += 1
                    kids.append(people.passenger("Local%d" % k, p, h - 90 * side, seed=k + 2 * self.n, extra=[
                        comp("CharacterAnimSelector", **{flag: True, "_changeState": True})]))
                k += 1
            s += 45
        return obj("Townsfolk", children=kids)

    def obstacles(self):
        kids = []
        for i, o in enumerate(self.d.get("obstacles", [])):
            # Road works on the kerb side of the sidewalk: a bus that mounts the kerb hits them.
            p, h = self.pose(o["s"], o.get("offset", KERB + 0.7))
            kids += loose_cone("Cone%d" % i, p, tag="obstacle")
        return obj("Obstacles", children=kids)

    def traffic_loop(self, name, s0, s1, start_frac):
        """Oncoming traffic: down the left lane, then back behind the left-hand houses. The cars
        move on to their next waypoint 20 m before reaching it, so the turns at both ends are
        wide loops on the left verge with waypoints more than 20 m apart, turning away from the
        bus's lane. The list starts part-way round so that cars sharing a stretch do not start
        on top of each other."""
        pts = self.loop_points(s0, s1)
        k = int(len(pts) * start_frac) % len(pts)
        pts = pts[k:] + pts[:k]
        wps = [obj("TW%02d" % j, pos=(x, 0.4, z), comps=[
            mesh(box([0.4, 0.4, 0.4]), color="#F2C94C", shadows=False), comp("WayPointRendereroff")])
            for j, (x, z) in enumerate(pts)]
        return obj(name, children=wps), pts

    def loop_points(self, s0, s1):
        """The closed loop (x, z) of a traffic stretch: down the left lane, back behind the houses."""
        lane = -LANE - 0.3
        behind = -(KERB + SIDEWALK + 24)
        pts = self.path.offset_line(lane, s1, s0, 26)
        pts += [self.path.at(s0 - 24, -14), self.path.at(s0 + 2, behind)]
        pts += self.path.offset_line(behind, s0 + 2, s1 - 2, 40)[1:]
        pts += [self.path.at(s1 + 24, -14)]
        return pts

    def traffic(self):
        """Waypoint loops and the cars that drive them (when the traffic prefabs exist)."""
        kids = []
        base = self.root + "/Traffic"
        n = 0
        for i, t in enumerate(self.d.get("traffic", [])):
            s0, s1 = t.get("from", 20), t.get("to", self.path.length - 30)
            for j in range(t.get("cars", 2)):
                n += 1
                loop_name = "TrafficLoop%d" % n
                loop, pts = self.traffic_loop(loop_name, s0, s1, j / max(1, t.get("cars", 2)))
                kids.append(loop)
                prefab = TRAFFIC_PREFABS[(n - 1) % len(TRAFFIC_PREFABS)]
                # A car blocked for long is taken out by deactivating its parent: each car has a
                # parent of its own, so the rest of the traffic drives on.
                slot = "Car%dSlot" % n
                car = traffic_car(prefab, "Car%d" % n, "%s/%s/Car%d" % (base, slot, n), base + "/" + loop_name,
                                  pts[-1], pts[0])
                if car:
                    kids.append(obj(slot, children=[car]))
        return obj("Traffic", children=kids)

    def build(self):
        d = self.d
        kids = [self.ground(), self.road()]
        sp, h = self.pose(d["spawn"], LANE, 0.3)
        kids.append(obj("Playerpos", pos=sp, rot=(0, h, 0)))
        extra = []
        groups = {}
        for k in range(1, 5):
            kids.append(self.bus_stop_set(k))
        for k, st in enumerate(d["stops"][:self.stop_count], start=1):
            scenery, board, leave = self.stop_scenery(k, st["s"])
            kids.append(scenery)
            groups[k] = (board, leave)
            extra.append(st["s"])
        kids.append(self.passengers(groups))
        if "fuel" in d:
            f, marks = self.fuel(d["fuel"])
            kids.append(f)
            extra += marks
        dest, ds = self.destination()
        kids.append(dest)
        extra.append(ds)
        kids.append(self.route(extra))
        kids.append(self.route_arrows())
        kids.append(self.obstacles())
        if self.d.get("closed"):
            kids.append(self.closed_roads())
        kids.append(self.traffic())
        kids.append(self.roadside())
        kids.append(self.townsfolk())
        if d.get("help"):
            kids.append(obj("HelpController", comps=[comp("helpnew", Help=self.root + "/Help")]))
            kids.append(hud.help_page(self.root + "/HelpController"))
        return obj("Level%d" % self.n, active=(self.n == 1), comps=[self.environment()], children=kids)


def build(d, stop_count, tex):
    return Builder(d, stop_count, tex).build()
