#!/usr/bin/env python3
"""Frames per second of the browser build on an emulated phone, at each picture quality, in one run.

    python3 bench/web_frame_rate.py BUILD_WEB_OUT [--size 844x390] [--ratio 3] [--seconds 8]

Headless Chromium (SwiftShader, as the browser test) shows level 1 at the phone's size and pixel
ratio; the frames drawn over a few seconds are counted with the bus standing at the start, with the
drawing buffer at the full pixel ratio and the scene at every pixel (the game before its render
scale) and with the page's capped drawing buffer at "Auto", alternated over a few rounds in the same
browser; then the other "Quality" choices (set on the controls page over the pause page, as a player
does). Prints each round and the medians.
"""

import argparse
import importlib.util
import os
import shutil
import sys
import tempfile
import time


def load_browser_test():
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web", "browser_test.py")
    spec = importlib.util.spec_from_file_location("browser_test", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder")
    parser.add_argument("--size", default="844x390")
    parser.add_argument("--ratio", type=float, default=3.0)
    parser.add_argument("--seconds", type=float, default=6.0)
    parser.add_argument("--rounds", type=int, default=3)
    args = parser.parse_args()
    width, height = (int(n) for n in args.size.split("x"))

    bt = load_browser_test()
    webdriver = bt.import_webdriver(__file__)
    if not webdriver:
        raise ImportError("no selenium for Python (install python3-selenium)")
    chromium = bt.find_program("BUSRIDE_CHROMIUM", ("chromium", "chromium-browser", "google-chrome"))
    chromedriver = bt.find_program("BUSRIDE_CHROMEDRIVER", ("chromedriver",))
    server = bt.Served(args.folder)
    profile = tempfile.mkdtemp(prefix="busride-chromium-")
    page = None

    def press(target, until, tries=6):
        # Slow frames (a few a second at a high pixel ratio) need a touch held over more than one.
        for _ in range(tries):
            point = page.wait_for(f"{target} on screen", lambda: page.locate(target), 30)
            page.touch("touchStart", [(0, point)])
            time.sleep(0.6)
            page.touch("touchEnd", [])
            time.sleep(0.6)
            if until():
                return
        raise AssertionError(f"pressing {target} did nothing")

    def pause():
        # The pause button, or the back key where a touch on it is lost between two slow frames.
        for _ in range(4):
            try:
                return press("Pause", lambda: page.snapshot()["timescale"] == 0, tries=2)
            except AssertionError:
                for kind in ("keyDown", "keyUp"):
                    page.driver.execute_cdp_cmd("Input.dispatchKeyEvent", {
                        "type": kind, "key": "Escape", "code": "Escape", "windowsVirtualKeyCode": 27})
                time.sleep(1.0)
                if page.snapshot()["timescale"] == 0:
                    return None
        raise AssertionError("the level does not pause")

    try:
        page = bt.Page(webdriver, chromium, chromedriver, profile, "about:blank")
        page.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": args.ratio, "mobile": True})
        def frame_rate():
            frames = page.js_async(
                "const done = arguments[arguments.length - 1], end = performance.now() + arguments[0] * 1000;"
                "let n = 0; const tick = (t) => { n++; if (t < end) requestAnimationFrame(tick); else done(n); };"
                "requestAnimationFrame(tick);", args.seconds)
            return frames / args.seconds

        prefs = lambda: page.snapshot()["prefs"].get("Quality", "Auto")

        def choose(choice):
            if prefs() == choice:
                return
            pause()
            press("ControlsButton", lambda: isinstance(page.locate("ControlsPage.Change:Quality+"), tuple))
            while prefs() != choice:
                before = prefs()
                press("ControlsPage.Change:Quality+", lambda: prefs() != before)
            press("ControlsBack", lambda: isinstance(page.locate("pausemenu.OnButtonClick:Resume"), tuple))
            press("pausemenu.OnButtonClick:Resume", lambda: page.snapshot()["timescale"] == 1)
            time.sleep(2.0)

        def start_level(full_ratio):
            ids = []
            if full_ratio:
                # The page's cap cannot take over a ratio that is fixed before it runs.
                ids.append(page.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {
                    "source": f"Object.defineProperty(window, 'devicePixelRatio', "
                              f"{{value: {args.ratio}, configurable: false, writable: false}});"})["identifier"])
            page.driver.get(server.url())
            for i in ids:
                page.driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument", {"identifier": i})
            page.wait_for_scene("Menu", bt.START_TIMEOUT)
            page.tap("CareerButton")
            page.wait_for_scene("LevelSelection", 30)
            page.tap("Level1")
            page.wait_for_scene("MainLevel", 120)
            press("HelpPlay", lambda: page.snapshot()["timescale"] == 1)
            time.sleep(3.0)
            return page.js("return Module.canvas.width + 'x' + Module.canvas.height;")

        # Before: every pixel of the full pixel ratio (Sharp); after: the page's capped drawing buffer,
        # where Auto draws every pixel too. Alternated, so that the machine's other load falls on both.
        figures = {"before": [], "after": []}
        sizes = {}
        for _ in range(args.rounds):
            for case in ("before", "after"):
                sizes[case] = start_level(case == "before")
                choose("Sharp" if case == "before" else "Auto")
                figures[case].append(frame_rate())
                print(f"web frame rate: {case} ({sizes[case]}): {figures[case][-1]:.2f} fps", flush=True)
        median = lambda v: sorted(v)[len(v) // 2]
        for case in ("before", "after"):
            print(f"web frame rate: {width}x{height} at DPR {args.ratio:g}, {case}, drawing buffer {sizes[case]}: "
                  f"median {median(figures[case]):.2f} fps of {len(figures[case])}", flush=True)
        print(f"web frame rate: after / before {median(figures['after']) / median(figures['before']):.2f}x")
        for choice in ("Medium", "Fast"):
            choose(choice)
            print(f"web frame rate: after, Quality {choice}: {frame_rate():.2f} fps", flush=True)
        return 0
    finally:
        if page:
            page.close()
        server.stop()
        shutil.rmtree(profile, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
