"""Times the site in headless chromium through the DevTools protocol, each figure against a
floor page in the same run, the two alternating. Prints one sample a line, "figure kind
value", for bench/run.sh to tabulate (kind: program, floor).

Usage: web_bench.py --site DIR --source DIR --djpeg PATH [--startup N] [--press N] [--slow N]

How a frame is told: a script given to the page before its own (the same for the program
and its floor) runs a requestAnimationFrame loop that resizes a 1-pixel element each
frame; a ResizeObserver on it runs in that frame's rendering step, after every animation-
frame callback and layout, just before paint. What it finds there (the controls laid
out and visible, the canvas's pixel holding the new card) goes into that frame, which it stamps with
performance.now() at that moment: the frame's contents are final, its painting and
showing, the same work for the program and its floor, follow. (The frame's own timestamp,
its start, can come before an input event handled within it.)
- start-up: from the navigation's start (time origin 0) to the first frame in which
  Button1 to Button3 and StaticText4 are laid out;
- press to screen: from the key event's timeStamp (when the browser made the event that
  Input.dispatchKeyEvent sent) to the first frame in which the canvas holds the new
  card's pixel, one picked where the new card differs from what showed before, as far
  down and right in its uncovered part as can be, where a card put in bands is put last.
Frames come at 60 Hz in headless chromium: a press waits for the next one, so each press is
sent at a random point of a frame.
"""

import argparse
import gzip
import json
import os
import random
import shutil
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "tests", "web"))
import cdp  # noqa: E402
import web_test  # noqa: E402

PROBE = r"""
(() => {
  const t = window.__bench = {controls: null, key: null, card: null, probe: null, longtasks: []};
  try {
    new PerformanceObserver(list => { for (const e of list.getEntries()) t.longtasks.push([e.startTime, e.duration]); })
      .observe({type: 'longtask', buffered: true});
  } catch (e) {}
  addEventListener('keydown', e => { t.key = e.timeStamp; }, true);
  const ids = ['Button1', 'Button2', 'Button3', 'StaticText4'];
  const laidOut = () => ids.every(id => { const e = document.getElementById(id);
                                          return e && !e.hidden && e.getClientRects().length > 0 &&
                                                 getComputedStyle(e).visibility === 'visible'; });
  let flip = false, context = null;
  const marker = document.createElement('div');
  marker.style.cssText = 'position:absolute;left:0;top:0;height:1px;width:1px;visibility:hidden;pointer-events:none';
  new ResizeObserver(() => {
    if (t.controls === null && laidOut()) t.controls = performance.now();
    const p = t.probe;
    if (p) {
      const canvas = document.getElementById('Pictures');
      if (canvas && canvas.width) {
        context = context || canvas.getContext('2d');
        const d = context.getImageData(p[0], p[1], 1, 1).data;
        if (d[0] === p[2] && d[1] === p[3] && d[2] === p[4]) {
          t.card = performance.now(); t.probe = null;
          // What the page had fetched by then: the page, the program and the pictures.
          t.bytes = performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'))
                      .reduce((sum, e) => sum + (e.transferSize || 0), 0);
        }
      }
    }
  }).observe(marker);
  const frame = () => {
    if (!marker.isConnected) document.documentElement.appendChild(marker);
    flip = !flip;
    marker.style.width = flip ? '2px' : '1px';
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
})();
"""


class Pages:
    """One browser; each load a page in a browser context of its own (its own cache and
    storage, no service worker from the last one)."""

    def __init__(self):
        self.browser = cdp.Browser()
        self.network = None  # the conditions every target gets, the service worker's too
        # Each new target (a service worker) waits for the network's conditions before it runs.
        self.browser.on("Target.attachedToTarget", self.attached)
        self.browser.send("Target.setAutoAttach", autoAttach=True, waitForDebuggerOnStart=True, flatten=True)

    def attached(self, _, params):
        session, b = params["sessionId"], self.browser
        try:
            if self.network and params["targetInfo"]["type"] != "page":
                b.send("Network.enable", session=session, timeout=10)
                b.send("Network.emulateNetworkConditions", session=session, timeout=10, offline=False,
                       **self.network)
        except cdp.Failure:
            pass  # gone with its browser context
        finally:
            if params.get("waitingForDebugger"):
                try:
                    b.send("Runtime.runIfWaitingForDebugger", session=session, timeout=10)
                except cdp.Failure:
                    pass

    def open(self, url, network=None, cpu=1, probe=None, viewport=(800, 600, 1, False)):
        b = self.browser
        context = b.send("Target.createBrowserContext", disposeOnDetach=True)["browserContextId"]
        target = b.send("Target.createTarget", url="about:blank", browserContextId=context)["targetId"]
        session = b.send("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
        page = cdp.Page(b, target, session)
        page.context = context
        page.viewport(*viewport)
        page.send("Page.enable")
        page.send("Page.addScriptToEvaluateOnNewDocument", source=PROBE)
        if probe:
            page.send("Page.addScriptToEvaluateOnNewDocument", source=f"__bench.probe = {json.dumps(probe)}")
        self.network = network
        if network:
            page.send("Network.enable")
            page.send("Network.emulateNetworkConditions", offline=False, **network)
        if cpu != 1:
            page.send("Emulation.setCPUThrottlingRate", rate=cpu)
        start = page.mark()
        page.send("Page.navigate", url=url)
        return page, start

    def close(self, page):
        self.browser.send("Target.closeTarget", targetId=page.target)
        self.browser.send("Target.disposeBrowserContext", browserContextId=page.context)


def bench_value(page, name):
    return page.evaluate(f"window.__bench && window.__bench.{name}")


def startup(pages, url):
    page, _ = pages.open(url)
    value = cdp.poll(lambda: bench_value(page, "controls"), what="the controls' frame")
    pages.close(page)
    return value


def probe_pixel(refs, design, before, k, scale=1):
    """A device pixel (at `scale`, with the pictures `refs` of that ratio's set) of card k's
    uncovered part where it differs from what showed before (card `before`, or the
    background), as low and far right as can be."""
    def area(k):
        left, top, width, height = design.area(k)
        at = [web_test.device(v, scale) for v in (left, top, left + width, top + height)]
        return at[0], at[1], at[2] - at[0], at[3] - at[1]

    left, top, width, height = area(k)
    ref = refs[k]
    right, bottom = min(left + width, left + ref.width), min(top + height, top + ref.height)
    covered = [[v * scale for v in design.rect[i]] for i in ("Button1", "Button2", "Button3", "StaticText3", "StaticText4")]
    margin = 4 * scale

    def free(x, y):
        return not any(cl - margin <= x < cl + cw + margin and ct - margin <= y < ct + ch + margin
                       for cl, ct, cw, ch in covered)

    for y in range(bottom - 1, top - 1, -1):
        for x in range(right - 1, left - 1, -1):
            if not free(x, y):
                continue
            new = ref.pixel(x - left, y - top)
            if before:
                bl, bt, bw, bh = area(before)
                b = refs[before]
                inside = bl <= x < min(bl + bw, bl + b.width) and bt <= y < min(bt + bh, bt + b.height)
                old = b.pixel(x - bl, y - bt) if inside else None
            else:
                old = None
            # Over the background: a dark pixel, which no window background is.
            if old != new and (old is not None or sum(new) < 200):
                return [x, y, *new]
    raise cdp.Failure(f"no pixel tells card {k} from card {before}")


def presses(pages, url, refs, design, program, cycles, samples, scale=1):
    """One load at ratio `scale` (`refs`: that ratio's set): a first round of the stack (the
    program decodes each card then), not timed, then `cycles` timed rounds."""
    page, _ = pages.open(url, viewport=(800, 600, scale, False))
    page.wait_for("document.activeElement && document.activeElement.id === 'Button1'"
                  + ("" if program else " && window.floorReady"), what="suivant focused")
    shown = 0
    for cycle in range(cycles + 1):
        for k in range(1, 33):
            probe = probe_pixel(refs, design, shown, k, scale)
            page.evaluate(f"__bench.card = null; __bench.probe = {json.dumps(probe)}")
            # At a random point of a frame, as a person presses.
            time.sleep(random.uniform(0.02, 0.037))
            page.key("Enter")
            cdp.poll(lambda: bench_value(page, "card") is not None, what=f"card {k} on the canvas")
            if cycle:
                samples.append(page.evaluate("__bench.card - __bench.key"))
            shown = k
        if program:
            page.key("Enter")  # the 33rd press shows nothing new
            page.settle()
    pages.close(page)


SLOW = dict(latency=150, downloadThroughput=1.6e6 / 8, uploadThroughput=750e3 / 8)


# The slow loads: a phone at ratio 3, and a screen at ratio 1.
SLOW_VIEWPORTS = {3: (390, 844, 3, True), 1: (800, 600, 1, False)}


def slow_load(pages, url, probe, viewport):
    """A first load on a slow phone network with the CPU 4 times slower: the frame with
    the controls; the first frame with card 1, Enter pressed once as soon as the controls
    show (the page keeps a press made before the program runs, and hands it on); the
    longest task until then; and the bytes the page had fetched by that frame."""
    page, start = pages.open(url, network=SLOW, cpu=4, probe=probe, viewport=viewport)
    page.wait_event("Page.frameNavigated", start=start)
    cdp.poll(lambda: bench_value(page, "controls"), timeout=60, interval=0.01, what="the controls on the slow network")
    page.key("Enter")
    first = cdp.poll(lambda: bench_value(page, "card"), timeout=60, what="card 1 on the slow network")
    controls = bench_value(page, "controls")
    longest = max([d for s, d in bench_value(page, "longtasks") if s < first] or [0])
    fetched = bench_value(page, "bytes")
    pages.close(page)
    return controls, first, longest, fetched


FLOOR_SPAN = 2000  # ms: about as long as a slow load takes to its first card


def slow_floor_load(pages, url, viewport):
    """The start-up floor (the window as plain HTML, no script) loaded as slow_load loads
    the program: its longest task over the first FLOOR_SPAN ms, the browser's own work for
    such a page on that profile."""
    page, start = pages.open(url, network=SLOW, cpu=4, viewport=viewport)
    page.wait_event("Page.frameNavigated", start=start)
    cdp.poll(lambda: page.evaluate(f"performance.now() > {FLOOR_SPAN}"), timeout=60, interval=0.05,
             what="the floor page's first seconds")
    longest = max([d for s, d in bench_value(page, "longtasks") if s < FLOOR_SPAN] or [0])
    pages.close(page)
    return longest


def site_size(folder, picture_set=None):
    """The site's files, each gzipped as a server sends it, with of its pictures the set
    `picture_set` ("1x" ...) alone, or only that set where "pictures" is set: megabytes."""
    total = 0
    for d, _, names in os.walk(folder):
        rel = os.path.relpath(d, folder).split(os.sep)
        if rel[0] == "pictures" and (len(rel) < 2 or rel[1] != picture_set):
            continue
        for n in names:
            with open(os.path.join(d, n), "rb") as f:
                total += len(gzip.compress(f.read(), 9))
    return total / 1e6


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--djpeg", default="/usr/bin/djpeg")
    parser.add_argument("--startup", type=int, default=31)
    parser.add_argument("--press", type=int, default=3)
    parser.add_argument("--slow", type=int, default=5)
    parser.add_argument("--press-ratio", type=float, default=1)
    args = parser.parse_args()
    design = web_test.Design(args.source)
    sets = cdp.ReferenceSets(args.djpeg, os.path.join(args.source, "cards"))
    # The press and its floor at one ratio, the floor with the page's set there.
    refs = sets.at(args.press_ratio)
    out = []

    work = tempfile.mkdtemp(prefix="morvelin-bench-")
    try:
        floor = os.path.join(work, "floor")
        os.mkdir(floor)
        shutil.copy(os.path.join(here, "bare.html"), os.path.join(floor, "bare.html"))
        shutil.copy(os.path.join(here, "card_floor.html"), os.path.join(floor, "card_floor.html"))
        cards = []
        for k in range(1, 33):
            left, top, width, height = design.area(k)
            ref = refs[k]
            # The area in design pixels, the picture in device pixels at the press's ratio.
            cards.append(dict(left=left, top=top, right=left + width, bottom=top + height,
                              width=ref.width, height=ref.height))
            rgba = bytearray(ref.width * ref.height * 4)
            rgba[0::4], rgba[1::4], rgba[2::4] = ref.rgb[0::3], ref.rgb[1::3], ref.rgb[2::3]
            rgba[3::4] = b"\xff" * (ref.width * ref.height)
            with open(os.path.join(floor, f"{k:02d}.rgba"), "wb") as f:
                f.write(rgba)
        with open(os.path.join(floor, "cards.json"), "w") as f:
            json.dump(cards, f)

        # One ratio's whole site: the program with the set of that ratio.
        for scale in cdp.PICTURE_SETS:
            out.append(f"web_size_{scale:g}x program {site_size(args.site, f'{scale:g}x'):.6f}")
        # Both gzipped, as a static host sends them.
        with cdp.Server(args.site, gzip=True) as site, cdp.Server(floor, gzip=True) as floors:
            program_url = site.origin + "/index.html"
            pages = Pages()
            try:
                print(f"Web start-up to first frame, {args.startup} loads each ...", file=sys.stderr)
                for i in range(args.startup + 2):
                    p = startup(pages, program_url)
                    f = startup(pages, floors.origin + "/bare.html")
                    if i >= 2:
                        out += [f"web_startup program {p:.3f}", f"web_startup floor {f:.3f}"]
                print(f"Web press to screen, {args.press} loads of 2 x 32 presses each ...", file=sys.stderr)
                for i in range(args.press):
                    for program, url in ((True, program_url), (False, floors.origin + "/card_floor.html")):
                        samples = []
                        presses(pages, url, refs, design, program, 2, samples, args.press_ratio)
                        kind = "program" if program else "floor"
                        out += [f"web_press {kind} {s:.3f}" for s in samples]
                print(f"Web first load on a slow network, {args.slow} loads ...", file=sys.stderr)
                for i in range(args.slow):
                    for scale, viewport in SLOW_VIEWPORTS.items():
                        probe = probe_pixel(sets.at(scale), design, 0, 1, scale)
                        controls, card, longest, fetched = slow_load(pages, program_url, probe, viewport)
                        floor_longest = slow_floor_load(pages, floors.origin + "/bare.html", viewport)
                        out += [f"web_slow{scale}_window program {controls:.3f}",
                                f"web_slow{scale}_card program {card:.3f}",
                                f"web_slow{scale}_bytes program {fetched / 1e3:.1f}",
                                f"web_slow_longtask program {longest:.3f}",
                                f"web_slow_floor_longtask program {floor_longest:.3f}"]
            finally:
                pages.browser.close()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("\n".join(out))


if __name__ == "__main__":
    main()
