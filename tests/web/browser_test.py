#!/usr/bin/env python3
"""The browser build in headless Chromium, driven by real touch events.

Serves the web build's folder on localhost through scripts/serve-web.py, opens the page and checks that
the game runs there as on a phone: a touch on the career button reaches the level grid (and takes the page
full screen), a finger held on the accelerator moves the bus, at phone shapes (a pixel ratio of 3, notch
strips) a finger along the drawn wheel's rim turns it as far as the finger went and the drawn accelerator
drives, an advertisement card lies over the pause page and takes its taps until it is closed, another
tab in front pauses the level and stops the sound, the progress store survives a reload of the page, a
tilt of the phone steers the bus once the controls page sets steering by tilt, a second tab is told that
another one owns the store, and the canvas shows a drawn frame. As an app: the manifest and its icons,
Chromium's installability verdict, a repeat visit with nothing of the game from the network and an
offline start, a drawing buffer capped on a phone at a pixel ratio of 3, a file that does not arrive
said in words with a Retry that works, one store owner without navigator.locks, and a new build taken
whole at the next start.

    browser_test.py BUILD_WEB_OUT [--screenshots DIR]

Chromium and chromedriver are found on PATH or through BUSRIDE_CHROMIUM and BUSRIDE_CHROMEDRIVER.
Without them, without python3-selenium or without the web build the test says SKIPPED and exits 77
(CTest's skip code): it never passes without having run. With BUSRIDE_REQUIRE_BROWSER_TEST=1 (CI) a
missing piece fails it instead.
"""

import argparse
import base64
import http.server
import importlib.util
import json
import math
import os
import shutil
import sys
import tempfile
import threading
import time

SKIP = 77
PAGE_FILES = ("index.html", "busride.js", "busride.wasm", "busride.data", "sw.js", "manifest.webmanifest",
              "icon-192.png", "icon-512.png", "icon-maskable-512.png", "favicon.svg")
# Seconds the game may take to download, compile and reach a scene under SwiftShader.
START_TIMEOUT = 180


def skip(why):
    # CI installs everything the test needs: there a test that cannot run is a failure.
    if os.environ.get("BUSRIDE_REQUIRE_BROWSER_TEST") == "1":
        print(f"FAILED: the browser test cannot run: {why}")
        sys.exit(1)
    print(f"SKIPPED: {why}")
    sys.exit(SKIP)


def find_program(setting, names):
    chosen = os.environ.get(setting)
    if chosen:
        return chosen if os.access(chosen, os.X_OK) else None
    for name in names:
        path = shutil.which(name)
        if path:
            return path
    return None


def import_webdriver(script):
    """Selenium's webdriver, or None. Debian's python3-selenium belongs to Debian's Python; another python3
    first on PATH (pyenv, a virtual environment) does not see it, so SCRIPT is started again under that one."""
    try:
        from selenium import webdriver
        return webdriver
    except ImportError:
        system = "/usr/bin/python3"
        if os.path.realpath(sys.executable) != os.path.realpath(system) and os.access(system, os.X_OK) \
                and not os.environ.get("BUSRIDE_BROWSER_TEST_REEXEC"):
            os.environ["BUSRIDE_BROWSER_TEST_REEXEC"] = "1"
            os.execv(system, [system, os.path.abspath(script)] + sys.argv[1:])
        return None


def project_module(name, *where):
    """A Python file of the project (its path from the repository's root) loaded as module `name`."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", *where)
    spec = importlib.util.spec_from_file_location(name, path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


class Served:
    """FOLDER on a localhost port through scripts/serve-web.py, counting what goes over the wire."""

    def __init__(self, folder):
        serve_web = project_module("serve_web", "scripts", "serve-web.py")
        self.sent = []  # [path, bytes of the body], in order
        record = self.sent

        class Counting(serve_web.Handler):
            def sent(self, path, body_bytes):
                record.append((path, body_bytes))

        Counting.folder = os.path.abspath(folder)
        Counting.quiet = True
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Counting)
        self.port = self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def url(self, page="index.html"):
        return f"http://127.0.0.1:{self.port}/{page}"

    def bytes_since(self, start):
        return sum(n for _, n in self.sent[start:])

    def stop(self):
        self.server.shutdown()
        self.server.server_close()


class Page:
    """One browser with the game's page, and the little the test needs to look at and touch it."""

    def __init__(self, webdriver, chromium, chromedriver, profile, url):
        from selenium.webdriver.chrome.options import Options
        from selenium.webdriver.chrome.service import Service

        options = Options()
        options.binary_location = chromium
        for flag in ("--headless", "--no-first-run", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync", "--disable-quic",
                     "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
                     "--window-size=1280,800", "--autoplay-policy=user-gesture-required",
                     f"--user-data-dir={profile}"):
            options.add_argument(flag)
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")  # Chromium's sandbox refuses to run as root
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        self.driver = webdriver.Chrome(service=Service(chromedriver), options=options)
        self.driver.set_script_timeout(30)
        # A phone's screen: touch points, so the page and SDL see a touch device.
        self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        self.url = url
        self.insets_set = False
        self.driver.get(url)

    def close(self):
        self.driver.quit()

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def js_async(self, script, *args):
        return self.driver.execute_async_script(script, *args)

    def console(self):
        try:
            return [e["message"] for e in self.driver.get_log("browser")]
        except Exception:  # not every driver keeps the log
            return []

    def snapshot(self, objects=()):
        text = self.js(
            "return window.Module && Module.calledRun && Module.ccall ? "
            "Module.ccall('busride_snapshot', 'string', ['string'], [arguments[0]]) : null;",
            json.dumps(list(objects)))
        return json.loads(text) if text else None

    def wait_for(self, what, check, timeout):
        end = time.monotonic() + timeout
        last = None
        while time.monotonic() < end:
            last = check()
            if last:
                return last
            time.sleep(0.25)
        raise AssertionError(f"timed out after {timeout} s waiting for {what}; console:\n" +
                             "\n".join(self.console()[-30:]))

    def wait_for_scene(self, scene, timeout=60):
        def seen():
            s = self.snapshot()
            return s if s and s.get("scene") == scene else None
        return self.wait_for(f"scene {scene}", seen, timeout)

    def locate(self, target):
        """CSS pixel of the centre of a game element (the runner's own lookup), or None."""
        text = self.js("return Module.ccall('busride_locate', 'string', ['string'], [arguments[0]]);", target)
        found = json.loads(text)
        if not isinstance(found, list):
            return None
        # The game counts drawable pixels from the bottom left; the page CSS pixels from the top left.
        rect = self.js("const r = Module.canvas.getBoundingClientRect();"
                       "return [r.left, r.top, r.width, r.height, Module.canvas.width, Module.canvas.height];")
        left, top, css_w, css_h, px_w, px_h = rect
        return left + found[0] * css_w / px_w, top + (px_h - found[1]) * css_h / px_h

    def to_css(self, x, y):
        """The CSS pixel of a game pixel (counted from the bottom left of the drawing buffer)."""
        left, top, css_w, css_h, px_w, px_h = self.js(
            "const r = Module.canvas.getBoundingClientRect();"
            "return [r.left, r.top, r.width, r.height, Module.canvas.width, Module.canvas.height];")
        return left + x * css_w / px_w, top + (px_h - y) * css_h / px_h

    def colour_at(self, point, size=6):
        """The mean colour of the page's pixels in a small square round a CSS pixel, as shown."""
        x, y = point
        shot = self.driver.execute_cdp_cmd("Page.captureScreenshot", {
            "format": "png", "clip": {"x": x - size / 2, "y": y - size / 2, "width": size, "height": size,
                                      "scale": 1}})
        pixels = [p for row in png_rows(base64.b64decode(shot["data"])) for p in row]
        return tuple(sum(p[i] for p in pixels) / len(pixels) for i in range(3))

    def touch(self, kind, points):
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {
            "type": kind,
            "touchPoints": [{"x": x, "y": y, "id": i, "radiusX": 4, "radiusY": 4, "force": 1}
                            for i, (x, y) in points],
        })

    def tap(self, target):
        point = self.wait_for(f"{target} on screen", lambda: self.locate(target), 30)
        self.touch("touchStart", [(0, point)])
        time.sleep(0.15)
        self.touch("touchEnd", [])
        return point

    def canvas_png(self):
        return base64.b64decode(self.driver.find_element("id", "canvas").screenshot_as_base64)


pngrows = project_module("pngrows", "tools", "pngrows.py")  # the project's small PNG reader


def png_rows(png, every=1):
    """The rows of a PNG as lists of (r, g, b), every `every`-th pixel, read without outside libraries."""
    width, _, bpp, lines = pngrows.decode(png)
    stride = width * bpp
    for line in lines:
        yield [(line[i], line[i + 1], line[i + 2]) for i in range(0, stride, bpp * every)]


def distinct_colours(png):
    """Colours (5 bits a channel) in a PNG."""
    return {(r >> 3, g >> 3, b >> 3) for row in png_rows(png, every=4) for r, g, b in row}


# Phone shapes and a desktop one, as CSS width, height and device pixel ratio, with a phone's notch and
# home-indicator strips (CSS px) where the browser can stand them in.
# The last one stays for the card over the pause page.
WHEEL_SHAPES = ((1280, 800, 1, None),
                (390, 844, 3, {"top": 47, "left": 0, "right": 0, "bottom": 34}),
                (844, 390, 3, {"top": 0, "left": 47, "right": 47, "bottom": 21}))


def set_shape(page, width, height, ratio, insets):
    """The window as a phone (or desktop) of that shape; returns whether the insets could be set."""
    insetting = False
    if insets is not None or page.insets_set:
        try:
            page.driver.execute_cdp_cmd("Emulation.setSafeAreaInsetsOverride",
                                        {"insets": insets or {"top": 0, "left": 0, "right": 0, "bottom": 0}})
            insetting = insets is not None
            page.insets_set = insetting
        except Exception:  # an older Chromium: the shape without its strips
            page.insets_set = False
    page.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": width, "height": height, "deviceScaleFactor": ratio, "mobile": ratio > 1})
    return insetting


def settled_rect(page, name):
    """The screen rectangle of a game element once the game has laid itself out at the page's size."""
    def settled():
        size = page.js("return [window.innerWidth, Module.canvas.clientWidth, Module.canvas.width];")
        first = page.snapshot([name])["objects"][name]
        time.sleep(0.5)
        again = page.snapshot([name])["objects"][name]
        if size[0] != size[1] or not first or not first.get("rect") or first["rect"] != again["rect"]:
            return None
        return again["rect"]
    return page.wait_for(f"{name} laid out at the new size", settled, 20)


def steady_wheel_angle(page):
    """The wheel's angle once two readings a few frames apart agree (the finger's last move taken in)."""
    first = page.snapshot()["state"].get("steerworking.wheelAngle")
    time.sleep(0.3)
    again = page.snapshot()["state"].get("steerworking.wheelAngle")
    return [again] if first is not None and first == again else None


def check_wheel_at_shapes(page, keep, figures):
    """At phone shapes in the browser, a finger dragged a quarter turn along the drawn wheel's rim turns
    the wheel a quarter turn, and a finger held on the drawn accelerator drives: the page's CSS pixels,
    the pixel ratio and the notch strips take the finger to where the game draws its controls."""
    # A video advertisement loading meanwhile would cover the controls in the middle of a drag.
    page.js("Module.ccall('busride_set_ad_ready', null, ['string', 'number'], ['video', 0]);")
    errors, strips = {}, []
    for width, height, ratio, insets in WHEEL_SHAPES:
        shape = f"{width}x{height} at {ratio}"
        insetting = set_shape(page, width, height, ratio, insets)
        if insetting:
            strips.append(shape)
        x, y, w, h = settled_rect(page, "SteeringWheel")
        buffer = page.js("return [Module.canvas.width, Module.canvas.height, Module.canvas.width / window.innerWidth];")
        assert 0 <= x and x + w <= buffer[0] + 0.5 and 0 <= y and y + h <= buffer[1] + 0.5, \
            f"{shape}: the wheel {[x, y, w, h]} is cut by the screen's edge {buffer[:2]}"
        if insetting:
            left, bottom = insets["left"] * buffer[2], insets["bottom"] * buffer[2]
            assert x >= left - 0.5 and y >= bottom - 0.5, \
                f"{shape}: the wheel {[x, y, w, h]} lies in the notch or home-indicator strip {insets}"
        # From the top of the rim a quarter turn clockwise, in steps of 10 degrees.
        cx, cy, radius = x + w / 2, y + h / 2, 0.4 * w
        rim = [page.to_css(cx + radius * math.sin(math.radians(a)), cy + radius * math.cos(math.radians(a)))
               for a in range(0, 91, 10)]
        page.touch("touchStart", [(0, rim[0])])
        for point in rim[1:]:
            time.sleep(0.08)
            page.touch("touchMove", [(0, point)])
        angle = page.wait_for("the wheel to follow the finger", lambda: steady_wheel_angle(page), 10)[0]
        keep(f"wheel-{width}x{height}.png", page.canvas_png())
        page.touch("touchEnd", [])
        errors[shape] = round(angle + 90, 1)
        assert abs(angle + 90) <= 3, f"{shape}: a quarter turn along the drawn rim turned the wheel {angle:.1f} degrees"
        page.wait_for("the wheel back at rest", lambda: abs(
            page.snapshot()["state"].get("steerworking.wheelAngle", 0)) < 1, 10)
        # The drawn accelerator drives; the drawn brake then stops the bus for the next shape.
        px, py, pw, ph = settled_rect(page, "GDrivee")
        before = page.snapshot(["truck5"])["objects"]["truck5"]["position"]
        page.touch("touchStart", [(0, page.to_css(px + pw / 2, py + ph / 2))])
        time.sleep(3.0)
        page.touch("touchEnd", [])
        after = page.snapshot(["truck5"])["objects"]["truck5"]["position"]
        moved = sum((a - b) ** 2 for a, b in zip(after, before)) ** 0.5
        assert moved > 1.0, f"{shape}: the bus moved {moved:.2f} m with the drawn accelerator held for 3 s"
        bx, by, bw, bh = settled_rect(page, "GReverse")
        page.touch("touchStart", [(0, page.to_css(bx + bw / 2, by + bh / 2))])
        time.sleep(2.0)
        page.touch("touchEnd", [])
    figures["wheel error in degrees after a quarter turn along the rim"] = errors
    figures["shapes with notch strips stood in"] = strips or "none (this Chromium cannot set them)"


def check_card_over_pause(page, keep):
    """A card of advertisement network B opens with the pause page and lies over it: the Resume button
    under it is hidden and takes no tap, the card's close mark closes it, and then Resume resumes."""
    def objects(*names):
        snap = page.snapshot(list(names))
        return snap, {n: snap["objects"][n] or {} for n in names}

    def colour_differs(a, b):
        return sum(abs(x - y) for x, y in zip(a, b)) > 60

    set_ad_ready = ("Module.ccall('busride_set_ad_ready', null, ['string', 'number'], "
                    "[arguments[0], arguments[1]]);")
    # The Resume button as it looks with no card: paused while no network has an advertisement. The
    # shipped networks load within a minute, which a slow machine reaches by now: all are held unready.
    for network in ("A", "B", "C", "video"):
        page.js(set_ad_ready, network, 0)
    time.sleep(0.3)
    page.tap("pausemenu.OnButtonClick:Pause")
    page.wait_for("the pause page", lambda: objects("PausePanel")[1]["PausePanel"].get("active"), 10)
    resume = page.wait_for("Resume on screen", lambda: page.locate("pausemenu.OnButtonClick:Resume"), 10)
    time.sleep(0.5)  # the page's entrance drawn
    bare = page.colour_at(resume)
    assert not objects("HouseAdCard")[1]["HouseAdCard"].get("active"), "a card opened with no network ready"
    page.tap("pausemenu.OnButtonClick:Resume")
    page.wait_for("play to resume", lambda: page.snapshot()["timescale"] == 1, 10)

    page.js(set_ad_ready, "B", 1)
    time.sleep(0.5)  # the network reports its load in the next frame
    page.tap("pausemenu.OnButtonClick:Pause")
    snap, shown = page.wait_for("the card with the pause page", lambda: (lambda s: s if s[1]["HouseAdCard"].get(
        "active") else None)(objects("HouseAdCard", "PausePanel")), 10)
    assert snap["timescale"] == 0 and shown["PausePanel"].get("active"), "the pause page is not open"
    time.sleep(0.5)  # the card drawn
    covered = page.colour_at(resume)
    keep("card-over-pause.png", page.canvas_png())
    assert colour_differs(covered, bare), \
        f"the Resume button shows through the card ({covered} with it, {bare} without): the card is not on top"
    page.tap("pausemenu.OnButtonClick:Resume")
    time.sleep(1.0)
    snap, still = objects("HouseAdCard", "PausePanel")
    assert snap["timescale"] == 0 and still["PausePanel"].get("active"), "Resume under the card resumed"
    assert still["HouseAdCard"].get("active"), "a tap on Resume under the card closed it"
    page.wait_for("the card's close mark", lambda: objects("AdClose")[1]["AdClose"].get("active"), 10)
    page.tap("AdClose")
    page.wait_for("the card closed", lambda: not objects("HouseAdCard")[1]["HouseAdCard"].get("active"), 10)
    time.sleep(0.5)
    keep("pause-after-card.png", page.canvas_png())
    after = page.colour_at(resume)
    assert not colour_differs(after, bare), f"Resume looks {after} after the card, {bare} before it"
    snap, left = objects("PausePanel")
    assert snap["timescale"] == 0 and left["PausePanel"].get("active"), "closing the card left the pause page"
    page.tap("pausemenu.OnButtonClick:Resume")
    page.wait_for("play to resume", lambda: page.snapshot()["timescale"] == 1, 10)
    page.js(set_ad_ready, "B", 0)


def check_app(page, server, figures):
    """Installable: the manifest as a phone's browser reads it, its icons, and Chromium's own verdict once
    the offline worker controls the page; and what the first visit cost."""
    page.wait_for("the offline worker to control the page",
                  lambda: page.js("return !!navigator.serviceWorker.controller;"), 60)
    build = page.js("return document.querySelector('link[rel=manifest]').href.split('v=')[1];")
    page.wait_for("the offline copy of the build", lambda: page.js_async(
        "const done = arguments[arguments.length - 1];"
        "caches.open('busride-' + arguments[0]).then((c) => c.keys()).then((k) => done(k.length), () => done(0));",
        build) >= 9, 60)
    figures["first visit bytes"] = server.bytes_since(0)
    manifest = page.js_async(
        "const done = arguments[arguments.length - 1];"
        "fetch(document.querySelector('link[rel=manifest]').href).then((r) => r.json()).then(done, (e) => done(String(e)));")
    assert isinstance(manifest, dict), manifest
    assert manifest["name"] == "Bus Ride" and manifest["short_name"] == "Bus Ride", manifest
    assert manifest["display"] in ("fullscreen", "standalone") and manifest["orientation"].startswith("landscape")
    assert manifest["theme_color"].upper() == "#1F2A3A", manifest
    icons = {(i["sizes"], i.get("purpose", "any")): i["src"] for i in manifest["icons"]}
    for want in (("192x192", "any"), ("512x512", "any"), ("512x512", "maskable")):
        assert want in icons, f"no {want} icon in {manifest['icons']}"
        size = page.js_async(
            "const done = arguments[arguments.length - 1]; const i = new Image();"
            "i.onload = () => done([i.naturalWidth, i.naturalHeight]); i.onerror = () => done(null); i.src = arguments[0];",
            icons[want])
        assert size == [int(n) for n in want[0].split("x")], f"icon {icons[want]} is {size}"
    assert page.js("return document.querySelector('link[rel=icon]') !== null;"), "no favicon"
    # The menu's full-screen button, where the browser has full screen.
    if page.js("return document.fullscreenEnabled;"):
        button = page.driver.find_element("id", "fullscreen")
        assert button.is_displayed(), "no full-screen button on the menu"
        button.click()
        page.wait_for("full screen", lambda: page.js("return document.fullscreenElement !== null;"), 5)
        button.click()
        page.wait_for("full screen left", lambda: page.js("return document.fullscreenElement === null;"), 5)
    errors = page.driver.execute_cdp_cmd("Page.getInstallabilityErrors", {}).get("installabilityErrors", [])
    assert not errors, f"Chromium would not install the game: {errors}"


def check_called_away(page, keep):
    """Another tab in front: the level in play pauses on its pause page and the sound stops; back on the
    game's tab it stays paused until the player resumes it."""
    game = page.driver.current_window_handle
    page.js("const c = Module.SDL2 && Module.SDL2.audioContext; window.busrideTestSound = [];"
            "if (c) c.addEventListener('statechange', () => window.busrideTestSound.push(c.state));")
    page.driver.switch_to.new_window("tab")
    page.driver.get("about:blank")
    time.sleep(1.0)
    page.driver.close()
    page.driver.switch_to.window(game)
    paused = page.wait_for("the level to pause", lambda: (lambda s: s if s["timescale"] == 0 else None)(
        page.snapshot(["PausePanel", "truck5"])), 10)
    assert paused["objects"]["PausePanel"]["active"], "the pause page is not shown"
    time.sleep(2.0)
    still = page.snapshot(["PausePanel", "truck5"])
    assert still["timescale"] == 0 and still["objects"]["PausePanel"]["active"], "the level resumed by itself"
    assert still["time"] == paused["time"], f"game time ran on while paused: {paused['time']} -> {still['time']}"
    page.wait_for("the screen let sleep on the pause page", lambda: page.js("return !busridePage.screenKeptOn();"), 5)
    sound = page.js("return Module.SDL2 && Module.SDL2.audioContext ? window.busrideTestSound : null;")
    assert sound is None or "suspended" in sound, f"the sound went on while away: {sound}"
    keep("called-away.png", page.canvas_png())
    page.tap("pausemenu.OnButtonClick:Resume")
    page.wait_for("play to resume", lambda: page.snapshot()["timescale"] == 1, 10)


def check_update(page, work):
    """A new build on the server: the visit under way and the next start are the old build's, whole;
    the start after that is the new build's, and only its cache is kept."""
    build = lambda: page.js("return document.querySelector('link[rel=manifest]').href.split('v=')[1];")
    caches = lambda: page.js_async("const done = arguments[arguments.length - 1];"
                                   "caches.keys().then(done, () => done(null));")
    page.wait_for("the offline copy", lambda: page.js("return !!navigator.serviceWorker.controller;"), 60)
    old = build()
    page.wait_for("the build's cache", lambda: caches() == ["busride-" + old], 60)
    new = "f" * len(old) if old != "f" * len(old) else "e" * len(old)
    for name in ("index.html", "sw.js", "manifest.webmanifest"):
        path = os.path.join(work, name)
        with open(path, encoding="utf-8") as f:
            text = f.read().replace(old, new)
        for suffix in ("", ".br", ".gz"):
            if os.path.lexists(path + suffix):
                os.remove(path + suffix)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    page.driver.get(page.driver.current_url)  # the worker in charge answers; the browser looks for a new one
    page.wait_for("the game to start", lambda: page.js("return !!(window.Module && Module.calledRun);"), START_TIMEOUT)
    assert build() == old, "the visit that found the update did not start as the build it had"
    page.wait_for("the new build fetched whole, the old cache gone", lambda: caches() == ["busride-" + new], 60)
    page.driver.get(page.driver.current_url)
    page.wait_for("the game to start", lambda: page.js("return !!(window.Module && Module.calledRun);"), START_TIMEOUT)
    assert build() == new, "the start after the update is not the new build"
    scripts = page.js("return [...document.scripts].map((s) => s.src).filter((s) => s.includes('busride.js'));")
    assert scripts and all(f"v={new}" in s for s in scripts), scripts


def check_failures_and_lockless_tabs(webdriver, chromium, chromedriver, folder, keep, figures):
    """A file that does not arrive is said in words with a Retry button, and Retry then starts the game;
    without navigator.locks (a page over plain http from another device) a second tab still never owns
    the store."""
    work = tempfile.mkdtemp(prefix="busride-web-")
    profile = tempfile.mkdtemp(prefix="busride-chromium-")
    for name in os.listdir(folder):
        os.symlink(os.path.abspath(os.path.join(folder, name)), os.path.join(work, name))
    server = Served(work)
    page = None
    try:
        # The page as a phone gets it from another machine: no navigator.locks.
        page = Page(webdriver, chromium, chromedriver, profile, "about:blank")
        no_locks = "delete Navigator.prototype.locks;"
        page.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": no_locks})
        for missing, words in (("busride.data", "the town"), ("busride.wasm", "the game itself")):
            for suffix in ("", ".br", ".gz"):
                os.rename(os.path.join(work, missing + suffix), os.path.join(work, missing + suffix + ".away"))
            # The other file of the pair came in the last round: from the network again, not the cache.
            page.driver.execute_cdp_cmd("Network.clearBrowserCache", {})
            page.driver.get(server.url())
            text = page.wait_for(f"the page to say that {missing} did not arrive", lambda: page.js(
                "const f = document.getElementById('failure'); return !f.hidden && f.textContent;"), 60)
            assert missing in text and words in text, text
            assert page.js("return !document.getElementById('retry').hidden;"), "no Retry button"
            keep(f"missing-{missing}.png", page.driver.get_screenshot_as_png())
            for suffix in ("", ".br", ".gz"):
                os.rename(os.path.join(work, missing + suffix + ".away"), os.path.join(work, missing + suffix))
        # Everything back: Retry starts the game.
        page.driver.find_element("id", "retry").click()
        page.wait_for("the game to start after Retry",
                      lambda: page.js("return !!(window.Module && Module.calledRun);"), START_TIMEOUT)
        assert page.js("return navigator.locks === undefined && Module.busrideOwnsStore === true;"), \
            "the only tab does not own the store"
        first = page.driver.current_window_handle
        page.driver.switch_to.new_window("tab")
        second = page.driver.current_window_handle
        page.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": no_locks})
        page.driver.get(server.url())
        page.wait_for("the second tab's notice", lambda: page.js(
            "const n = document.getElementById('notice'); return n && !n.hidden && n.textContent;"), 60)
        assert page.js("return navigator.locks === undefined && window.Module && Module.busrideOwnsStore === false;")
        page.driver.switch_to.window(first)
        assert page.js("return Module.busrideOwnsStore === true;"), "the first tab lost the store to the second"
        page.driver.switch_to.window(second)
        page.driver.close()
        page.driver.switch_to.window(first)
        check_update(page, work)
    finally:
        if page:
            page.close()
        server.stop()
        shutil.rmtree(work, ignore_errors=True)
        shutil.rmtree(profile, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder", help="the web build's output folder")
    parser.add_argument("--screenshots", help="keep the screenshots in this folder")
    args = parser.parse_args()

    missing = [f for f in PAGE_FILES if not os.path.isfile(os.path.join(args.folder, f))]
    if missing:
        skip(f"no web build in {args.folder} (missing {', '.join(missing)})")
    chromium = find_program("BUSRIDE_CHROMIUM", ("chromium", "chromium-browser", "google-chrome"))
    if not chromium:
        skip("no Chromium (install chromium or set BUSRIDE_CHROMIUM)")
    chromedriver = find_program("BUSRIDE_CHROMEDRIVER", ("chromedriver",))
    if not chromedriver:
        skip("no chromedriver (install chromium-driver or set BUSRIDE_CHROMEDRIVER)")
    webdriver = import_webdriver(__file__)
    if not webdriver:
        skip("no selenium for Python (install python3-selenium)")

    shots = args.screenshots
    if shots:
        os.makedirs(shots, exist_ok=True)

    def keep(name, png):
        if shots:
            with open(os.path.join(shots, name), "wb") as f:
                f.write(png)

    server = Served(args.folder)
    url = server.url()
    figures = {}
    profile = tempfile.mkdtemp(prefix="busride-chromium-")
    page = None
    try:
        page = Page(webdriver, chromium, chromedriver, profile, url)
        keep("loading.png", page.driver.get_screenshot_as_png())

        # The page runs the game: WebGL2 is there (no failure board) and the menu comes up.
        page.wait_for("the game to start", lambda: page.js("return !!(window.Module && Module.calledRun);"),
                      START_TIMEOUT)
        assert page.js("return document.getElementById('failure').hidden;"), \
            page.js("return document.getElementById('failure-text').textContent;")
        first = page.wait_for_scene("Menu", START_TIMEOUT)
        assert page.js("return document.getElementById('notice').hidden;"), "a single tab must own the store"
        # The canvas fills the window in device pixels, and the game draws at that size.
        size = page.js("return [Module.canvas.width, Module.canvas.height, window.innerWidth, "
                       "window.innerHeight, window.devicePixelRatio];")
        assert abs(size[0] - size[2] * size[4]) <= 1 and abs(size[1] - size[3] * size[4]) <= 1, size
        time.sleep(1.5)  # the menu's entrance tweens
        menu = page.canvas_png()
        keep("menu.png", menu)
        colours = len(distinct_colours(menu))
        assert colours > 50, f"the menu frame has only {colours} colours: nothing drawn"
        check_app(page, server, figures)

        audio = "const c = Module.SDL2 && Module.SDL2.audioContext; return c ? c.state : 'none';"
        # A real touch (not a click) on the career button: the level grid.
        page.tap("CareerButton")
        page.wait_for_scene("LevelSelection", 30)
        # The first touch that leaves the menu also takes the page full screen, where the browser can.
        if page.js("return document.fullscreenEnabled;"):
            page.wait_for("full screen after the first touch into the game",
                          lambda: page.js("return document.fullscreenElement !== null;"), 5)
            page.js("document.exitFullscreen();")
        # Sound plays once the player has touched the page (headless Chromium may allow it earlier).
        page.wait_for("the sound to start after the touch", lambda: page.js(audio) == "running", 10)
        time.sleep(1.0)
        keep("levels.png", page.canvas_png())

        # Level 1, then a finger held on the accelerator moves the bus.
        page.tap("Level1")
        level = page.wait_for_scene("MainLevel", 120)
        page.wait_for("the bus", lambda: page.snapshot(["truck5"])["objects"].get("truck5"), 30)
        # Level 1 waits on its help page.
        page.tap("HelpPlay")
        time.sleep(2.0)  # the camera swings in and the controls appear
        before = page.snapshot(["truck5"])["objects"]["truck5"]["position"]
        pedal = page.wait_for("the accelerator on screen", lambda: page.locate("GDrivee"), 30)
        page.touch("touchStart", [(0, pedal)])
        time.sleep(3.0)
        keep("driving.png", page.canvas_png())
        page.touch("touchEnd", [])
        after = page.snapshot(["truck5"])["objects"]["truck5"]["position"]
        moved = sum((a - b) ** 2 for a, b in zip(after, before)) ** 0.5
        assert moved > 1.0, f"the bus moved {moved:.2f} m with the accelerator held for 3 s ({before} -> {after})"
        # The screen stays on while the level is driven (the pause page lets it sleep: check_called_away).
        if page.js("return !!navigator.wakeLock;"):
            page.wait_for("the screen kept on while driving", lambda: page.js("return busridePage.screenKeptOn();"), 5)
        started = time.monotonic()
        check_wheel_at_shapes(page, keep, figures)
        check_card_over_pause(page, keep)
        set_shape(page, 1280, 800, 1, None)
        page.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
        figures["seconds for the wheel at three shapes and the card over the pause page"] = round(
            time.monotonic() - started, 1)
        check_called_away(page, keep)

        # What this visit stored is there after a reload (IndexedDB, not the page's memory).
        stored = level["prefs"]
        assert stored != first["prefs"], "choosing a level wrote nothing to the store"
        mark = len(server.sent)
        page.driver.get(url)
        page.wait_for("the game to start again", lambda: page.js("return !!(window.Module && Module.calledRun);"),
                      START_TIMEOUT)
        again = page.wait_for_scene("Menu", START_TIMEOUT)
        lost = {k: v for k, v in stored.items() if again["prefs"].get(k) != v}
        assert not lost, f"progress lost by the reload: {lost}"
        # The repeat visit came from the worker's copy: nothing of the game over the network.
        assert page.js("return !!navigator.serviceWorker.controller;"), "no service worker controls the page"
        fetched = [(path, n) for path, n in server.sent[mark:] if n and not path.startswith("/sw.js")]
        assert not fetched, f"the repeat visit downloaded {fetched}"
        figures["repeat visit bytes"] = server.bytes_since(mark)

        # Steering by tilting the phone: offered once the device reports its orientation, and then
        # the bus steers by the roll (the orientation sensor's gamma, the page held upright).
        def tilt(gamma):
            page.js("window.dispatchEvent(new DeviceOrientationEvent('deviceorientation', "
                    "{alpha: 10, beta: 0, gamma: arguments[0], absolute: false}));", gamma)

        tilt(0.5)
        time.sleep(0.3)
        page.tap("ControlsButton")
        page.tap("ControlsPage.Change:Steering+")
        page.tap("ControlsPage.Change:Steering+")
        page.wait_for("steering by tilt stored", lambda: page.snapshot()["prefs"].get("Steering") == "Tilt", 10)
        keep("controls.png", page.canvas_png())
        page.tap("ControlsBack")
        page.tap("CareerButton")
        page.wait_for_scene("LevelSelection", 30)
        page.tap("Level1")
        page.wait_for_scene("MainLevel", 120)
        page.wait_for("the bus", lambda: page.snapshot(["truck5"])["objects"].get("truck5"), 30)
        page.tap("HelpPlay")
        time.sleep(2.0)
        # 16 degrees: half of full lock past the dead zone, the wheel at half of its 360 degrees.
        tilt(16)
        page.wait_for("the wheel turned by the tilt", lambda: abs(
            page.snapshot()["state"].get("steerworking.wheelAngle", 0) + 180) < 2, 10)
        heading = page.snapshot(["truck5"])["objects"]["truck5"]["rotation"][1]
        tilt(30)
        pedal = page.wait_for("the accelerator on screen", lambda: page.locate("GDrivee"), 30)
        page.touch("touchStart", [(0, pedal)])
        time.sleep(3.0)
        keep("tilt-driving.png", page.canvas_png())
        page.touch("touchEnd", [])
        tilt(0)
        turned = (page.snapshot(["truck5"])["objects"]["truck5"]["rotation"][1] - heading + 180) % 360 - 180
        assert abs(turned) > 5, f"the bus turned {turned:.1f} degrees with the phone rolled right while driving"

        # A second tab plays, but says that the first one owns the store.
        page.driver.switch_to.new_window("tab")
        page.driver.get(url)
        page.wait_for("the second tab's notice", lambda: page.js(
            "const n = document.getElementById('notice'); return n && !n.hidden && n.textContent;"), 60)
        second = page.wait_for_scene("Menu", START_TIMEOUT)
        lost = {k: v for k, v in stored.items() if second["prefs"].get(k) != v}
        assert not lost, f"the second tab does not see the saved progress: {lost}"
        keep("second-tab.png", page.driver.get_screenshot_as_png())

        # Offline: the server gone and the network switched off, the game still starts to its menu.
        server.stop()
        page.driver.execute_cdp_cmd("Network.enable", {})
        page.driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        # ... on a phone at a pixel ratio of 3, which draws at twice its CSS pixels at most.
        page.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": 844, "height": 390, "deviceScaleFactor": 3, "mobile": True})
        started = time.monotonic()
        page.driver.get(url)
        page.wait_for_scene("Menu", START_TIMEOUT)
        figures["repeat visit offline, seconds to the menu"] = round(time.monotonic() - started, 2)
        assert page.js("return document.getElementById('failure').hidden;")
        drawn = page.js("return [Module.canvas.width, Module.canvas.height];")
        assert drawn == [1688, 780], f"the drawing buffer at 844x390 and a pixel ratio of 3 is {drawn}"
        keep("offline.png", page.driver.get_screenshot_as_png())
        page.close()
        page = None

        check_failures_and_lockless_tabs(webdriver, chromium, chromedriver, args.folder, keep, figures)
        for name, value in figures.items():
            print(f"browser test: {name}: {value}")
        print("browser test passed: menu, touch to the level grid, driving by touch, the wheel and the "
              "accelerator at phone shapes, a card over the pause page, paused when called away, "
              "store kept, installable, repeat visit from the worker, steering by tilt, second tab told, "
              "offline start, failed downloads said with a retry, one owner without navigator.locks, an update "
              "taken whole at the next start")
        return 0
    finally:
        if page:
            page.close()
        server.stop()
        shutil.rmtree(profile, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
