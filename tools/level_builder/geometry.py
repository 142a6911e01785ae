"""Road centre lines: a polyline with rounded corners, sampled by distance along it."""
import math


def rounded(points, radius, step=3.0):
    """Replaces each inner corner by an arc of `radius` (smaller where the legs are short)."""
    if len(points) < 3:
        return [tuple(p) for p in points]
    out = [tuple(points[0])]
    for i in range(1, len(points) - 1):
        p0, p1, p2 = points[i - 1], points[i], points[i + 1]
        a = (p0[0] - p1[0], p0[1] - p1[1])
        b = (p2[0] - p1[0], p2[1] - p1[1])
        la, lb = math.hypot(*a), math.hypot(*b)
        ua, ub = (a[0] / la, a[1] / la), (b[0] / lb, b[1] / lb)
        cos_t = max(-1.0, min(1.0, ua[0] * ub[0] + ua[1] * ub[1]))
        theta = math.acos(cos_t)  # angle between the legs
        if theta > math.pi - 1e-3:
            out.append(tuple(p1))
            continue
        t = radius / math.tan(theta / 2)
        t = min(t, 0.45 * la, 0.45 * lb)
        r = t * math.tan(theta / 2)
        s = (p1[0] + ua[0] * t, p1[1] + ua[1] * t)
        e = (p1[0] + ub[0] * t, p1[1] + ub[1] * t)
        bis = (ua[0] + ub[0], ua[1] + ub[1])
        bl = math.hypot(*bis)
        c = (p1[0] + bis[0] / bl * r / math.sin(theta / 2), p1[1] + bis[1] / bl * r / math.sin(theta / 2))
        a0 = math.atan2(s[1] - c[1], s[0] - c[0])
        a1 = math.atan2(e[1] - c[1], e[0] - c[0])
        da = (a1 - a0 + math.pi) % (2 * math.pi) - math.pi
        n = max(2, int(abs(da) * r / step))
        for k in range(n + 1):
            ang = a0 + da * k / n
            out.append((c[0] + r * math.cos(ang), c[1] + r * math.sin(ang)))
    out.append(tuple(points[-1]))
    return out


class Path:
    """Distance along a polyline: position, heading (degrees, 0 along +z, 90 along +x) and the
    point a given offset to the right."""

    def __init__(self, pts):
        self.pts = pts
        self.cum = [0.0]
        for i in range(1, len(pts)):
            self.cum.append(self.cum[-1] + math.dist(pts[i - 1], pts[i]))
        self.length = self.cum[-1]

    def _seg(self, s):
        s = max(0.0, min(self.length, s))
        for i in range(1, len(self.pts)):
            if self.cum[i] >= s or i == len(self.pts) - 1:
                seg = self.cum[i] - self.cum[i - 1]
                f = 0 if seg == 0 else (s - self.cum[i - 1]) / seg
                return i, f

    def at(self, s, offset=0.0):
        i, f = self._seg(s)
        a, b = self.pts[i - 1], self.pts[i]
        dx, dz = b[0] - a[0], b[1] - a[1]
        l = math.hypot(dx, dz) or 1.0
        x, z = a[0] + dx * f, a[1] + dz * f
        # Right of a heading: (cos h, -sin h) for direction (sin h, cos h).
        rx, rz = dz / l, -dx / l
        return (x + rx * offset, z + rz * offset)

    def heading(self, s):
        i, _ = self._seg(s)
        a, b = self.pts[i - 1], self.pts[i]
        return math.degrees(math.atan2(b[0] - a[0], b[1] - a[1]))

    def offset_line(self, offset, s0=0.0, s1=None, step=4.0):
        s1 = self.length if s1 is None else s1
        n = max(1, int(abs(s1 - s0) / step))  # also when walked backwards, s1 < s0
        return [self.at(s0 + (s1 - s0) * k / n, offset) for k in range(n + 1)]


def to_local(world, origin, heading):
    """A world point (x, y, z) in the frame of an object at `origin` turned by `heading`."""
    h = math.radians(heading)
    dx, dy, dz = world[0] - origin[0], world[1] - origin[1], world[2] - origin[2]
    # Inverse of yaw h: x' = dx cos h - dz sin h, z' = dx sin h + dz cos h.
    return (dx * math.cos(h) - dz * math.sin(h), dy, dx * math.sin(h) + dz * math.cos(h))


def point_segment_distance(p, a, b):
    """Distance from the point p to the segment a-b, all (x, z)."""
    dx, dz = b[0] - a[0], b[1] - a[1]
    l2 = dx * dx + dz * dz
    t = 0.0 if l2 == 0 else max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dz) / l2))
    return math.hypot(p[0] - a[0] - t * dx, p[1] - a[1] - t * dz)


def segment_distance(a, b, c, d):
    """Shortest distance between the segments a-b and c-d (0 where they cross)."""
    def cross(o, p, q):
        return (p[0] - o[0]) * (q[1] - o[1]) - (p[1] - o[1]) * (q[0] - o[0])
    d1, d2, d3, d4 = cross(a, b, c), cross(a, b, d), cross(c, d, a), cross(c, d, b)
    if ((d1 > 0) != (d2 > 0)) and ((d3 > 0) != (d4 > 0)):
        return 0.0
    return min(point_segment_distance(a, c, d), point_segment_distance(b, c, d),
               point_segment_distance(c, a, b), point_segment_distance(d, a, b))


def exit_distance(p, u, x0, x1, z0, z1):
    """How far the ray from p (inside the box) along the unit direction u runs to the box's side."""
    t = math.inf
    if u[0] > 1e-9:
        t = min(t, (x1 - p[0]) / u[0])
    if u[0] < -1e-9:
        t = min(t, (x0 - p[0]) / u[0])
    if u[1] > 1e-9:
        t = min(t, (z1 - p[1]) / u[1])
    if u[1] < -1e-9:
        t = min(t, (z0 - p[1]) / u[1])
    return t
