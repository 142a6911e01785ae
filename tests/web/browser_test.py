#!/usr/bin/env python3
"""The browser build in headless Chromium, driven by real touch events.

Serves the web build's folder on localhost, opens the page and checks that the game runs there as on a
phone: a touch on the career button reaches the level grid, a finger held on the accelerator moves the
bus, the progress store survives a reload of the page, a tilt of the phone steers the bus once the
controls page sets steering by tilt, a second tab is told that another one owns the store, and the canvas
shows a drawn frame.

    browser_test.py BUILD_WEB_OUT [--screenshots DIR]

Chromium and chromedriver are found on PATH or through BUSRIDE_CHROMIUM and BUSRIDE_CHROMEDRIVER.
Without them, without python3-selenium or without the web build the test says SKIPPED and exits 77
(CTest's skip code): it never passes without having run. With BUSRIDE_REQUIRE_BROWSER_TEST=1 (CI) a
missing piece fails it instead.
"""

import argparse
import base64
import functools
import http.server
import io
import json
import os
import shutil
import sys
import tempfile
import threading
import time

SKIP = 77
PAGE_FILES = ("index.html", "busride.js", "busride.wasm", "busride.data")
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


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream"}

    def log_message(self, *args):
        pass


def serve(folder):
    handler = functools.partial(QuietHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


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
        self.driver.get(url)

    def close(self):
        self.driver.quit()

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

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


def distinct_colours(png):
    """Colours (5 bits a channel) in a PNG, read without outside libraries."""
    import struct
    import zlib

    data = io.BytesIO(png)
    assert data.read(8) == b"\x89PNG\r\n\x1a\n"
    width = height = depth = ctype = None
    raw = b""
    while True:
        length, kind = struct.unpack(">I4s", data.read(8))
        body = data.read(length)
        data.read(4)
        if kind == b"IHDR":
            width, height, depth, ctype = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            raw += body
        elif kind == b"IEND":
            break
    assert depth == 8 and ctype in (2, 6), (depth, ctype)
    bpp = 3 if ctype == 2 else 4
    pixels = zlib.decompress(raw)
    stride = width * bpp
    prev = bytearray(stride)
    colours = set()
    pos = 0
    for _ in range(height):
        f = pixels[pos]
        line = bytearray(pixels[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        for i in range(0, stride, bpp * 4):  # every fourth pixel is plenty
            colours.add((line[i] >> 3, line[i + 1] >> 3, line[i + 2] >> 3))
        prev = line
    return colours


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
    try:
        from selenium import webdriver
    except ImportError:
        # Debian's python3-selenium belongs to Debian's Python; another python3 first on PATH (pyenv, a
        # virtual environment) does not see it.
        system = "/usr/bin/python3"
        if os.path.realpath(sys.executable) != os.path.realpath(system) and os.access(system, os.X_OK) \
                and not os.environ.get("BUSRIDE_BROWSER_TEST_REEXEC"):
            os.environ["BUSRIDE_BROWSER_TEST_REEXEC"] = "1"
            os.execv(system, [system, os.path.abspath(__file__)] + sys.argv[1:])
        skip("no selenium for Python (install python3-selenium)")

    shots = args.screenshots
    if shots:
        os.makedirs(shots, exist_ok=True)

    def keep(name, png):
        if shots:
            with open(os.path.join(shots, name), "wb") as f:
                f.write(png)

    server = serve(args.folder)
    url = f"http://127.0.0.1:{server.server_address[1]}/index.html"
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

        audio = "const c = Module.SDL2 && Module.SDL2.audioContext; return c ? c.state : 'none';"
        # A real touch (not a click) on the career button: the level grid.
        page.tap("CareerButton")
        page.wait_for_scene("LevelSelection", 30)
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

        # What this visit stored is there after a reload (IndexedDB, not the page's memory).
        stored = level["prefs"]
        assert stored != first["prefs"], "choosing a level wrote nothing to the store"
        page.driver.get(url)
        page.wait_for("the game to start again", lambda: page.js("return !!(window.Module && Module.calledRun);"),
                      START_TIMEOUT)
        again = page.wait_for_scene("Menu", START_TIMEOUT)
        lost = {k: v for k, v in stored.items() if again["prefs"].get(k) != v}
        assert not lost, f"progress lost by the reload: {lost}"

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
        print("browser test passed: menu, touch to the level grid, driving by touch, store kept, steering by "
              "tilt, second tab told")
        return 0
    finally:
        if page:
            page.close()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
