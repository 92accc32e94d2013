"""The site in a browser, driven with real input: Chromium through its DevTools protocol
(cdp.py), Firefox through its WebDriver BiDi (bidi.py), WebKit through WebKitWebDriver
(webkit.py), each behind the same page.

Usage: web_test.py --site DIR --source DIR --djpeg PATH [--jpeg-include DIR] [--axe DIR]
                   [--engine chromium|firefox|webkit] TEST
  TEST: one of the names in TESTS below; each starts its own server and browser (a fresh
  profile) for each of its rows. A TEST that the engine cannot make (CANNOT) skips (77),
  saying why; so does a row whose name says which engines it is not made in.
The screen is checked pixel for pixel against the reference decoder (djpeg with libjpeg-
turbo's plain C float IDCT, which the wasm build runs), at the places the design table of
src/Unit1.cpp gives, scaled by the device pixel ratio.
"""

import argparse
import contextlib
import glob
import json
import os
import re
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
try:
    import bidi  # noqa: E402
    import cdp  # noqa: E402
    import webkit  # noqa: E402
    from cdp import Failure, poll  # noqa: E402
except ImportError as e:
    # A missing package skips the test (status 77), except in CI, where it fails.
    print(f"missing: {e.name} (scripts/deps.sh test installs python3-websocket)")
    sys.exit(1 if os.environ.get("CI") else 77)

SUIT_LINE = "PI COE TRE CAR"
VALUE_LINE = "10 8 ROI N9 VAL pAS 7 DAME"
CODE_ANNOUNCED = f"{SUIT_LINE}, {VALUE_LINE}"
BUTTONS = [("Button1", "suivant"), ("Button2", "Code"), ("Button3", "Alea")]
# A folder of a host that a site may be put in, as the README says it may.
SUB_PATH = "/some/folder/"


# ---------------------------------------------------------------------------------------
# What the program is made of: the design table and the cards' names.


class Design:
    def __init__(self, source):
        with open(os.path.join(source, "src", "Unit1.cpp"), encoding="utf-8") as f:
            text = f.read()
        rows = re.findall(r'\{"(\w+)", (\d+), (\d+), (\d+), (\d+)(?:, ("[^"]*"|[\w:.()]+))?', text)
        self.rect = {name: tuple(int(v) for v in (l, t, w, h)) for name, l, t, w, h, _ in rows}
        self.caption = {name: c.strip('"') for name, *_, c in rows if c.startswith('"')}
        # The window's row: its caption is the string before the position and client size.
        window = re.search(r"WindowDesign = \{([^}]*)\}", text).group(1)
        tokens = re.findall(r'"[^"]*"|\d+', window)
        first = next(i for i, t in enumerate(tokens) if t.isdigit())
        self.title = tokens[first - 1].strip('"')
        self.client = (int(tokens[first + 2]), int(tokens[first + 3]))
        if len([n for n in self.rect if n.startswith("Image")]) != 32:
            raise Failure("the design table of src/Unit1.cpp was not read")
        self.names = {}
        for name in sorted(os.listdir(os.path.join(source, "cards"))):
            if name.endswith(".jpg"):
                # 01-dix-de-pique.jpg: the file names spell the French names without accents.
                self.names[int(name[:2])] = name[3:-4].replace("-", " ")
        # The names as said carry their accents.
        self.names = {k: v.replace("coeur", "cœur").replace("trefle", "trèfle") for k, v in self.names.items()}

    def area(self, k):
        return self.rect[f"Image{k}"]


def card_at_second(n):
    """The card "Alea" shows n whole seconds after the timer started: the counter is 0
    before the first tick, then runs 1 to 32."""
    return 0 if n < 1 else (n - 1) % 32 + 1


def device(v, scale):
    # As the form scales the design: rounded to the nearest device pixel.
    return int(v * scale + 0.5)


# ---------------------------------------------------------------------------------------
# A running page


class Site:
    """The site served from its own server into a browser of its own, one page open on
    it, loaded and running."""

    def __init__(self, args, width=800, height=600, scale=1, mobile=False, folder=None,
                 before_load=None, wait=True, prefix="/", no_store=False):
        self.args = args
        self.design = args.design
        self.stack = contextlib.ExitStack()
        self.server = self.stack.enter_context(cdp.Server(folder or args.site, prefix=prefix,
                                                          no_store=no_store))
        try:
            # Firefox's and WebKit's ratio is a real scale, set as they start.
            engine = {"chromium": lambda: cdp.Browser(), "firefox": lambda: bidi.Firefox(scale),
                      "webkit": lambda: webkit.WebKit(scale)}[args.engine]
            self.browser = self.stack.enter_context(engine())
            if getattr(self.browser, "scripts_from_server", False):
                self.server.head_scripts.append(webkit.PAGE_ERRORS)
            self.page = self.browser.new_page(width, height, scale, mobile)
            if mobile:
                self.page.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
            if before_load:
                before_load(self)
            if wait:
                self.load()
            else:
                self.before = time.monotonic()
                self.page.navigate(self.server.url + "index.html")
        except BaseException:
            self.stack.close()
            raise

    def load(self, reload=False):
        self.before = time.monotonic()
        if reload:
            self.page.reload()
        else:
            self.page.navigate(self.server.url + "index.html")
        self.wait_ready()
        self.ready = time.monotonic()

    def wait_ready(self):
        # The program has shown its window: the last controls of the design show, and the
        # window is no longer busy (the page shows it before the program runs).
        self.page.wait_for(
            "['Form1', 'Button3', 'StaticText4'].every(id => { const e = document.getElementById(id);"
            " return e && e.getClientRects().length > 0 && getComputedStyle(e).visibility === 'visible'; })"
            " && !document.getElementById('Form1').hasAttribute('aria-busy')",
            what="the page's window shown by the program (Form1, Button3, StaticText4, not busy)",
        )
        self.page.settle()

    def console_errors(self):
        """The errors the page's console showed (and exceptions it did not catch) so far."""
        return self.browser.console_errors()

    def init_script(self, source):
        """Runs `source` in each page loaded from now on, before the page's own scripts:
        put there by the browser, or else by the server into each HTML page it serves."""
        if not self.page.add_init_script(source):
            self.server.head_scripts.append(source)

    def close(self):
        self.stack.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # Reading the page.

    def js(self, expression, await_promise=False):
        return self.page.evaluate(expression, await_promise)

    def rect(self, ident):
        """The element's CSS rectangle in page coordinates, or None where it does not
        show."""
        return self.js(
            f"(() => {{ const e = document.getElementById({json.dumps(ident)});"
            " if (!e || e.hidden || !e.getClientRects().length || getComputedStyle(e).visibility !== 'visible')"
            " return null;"
            " const r = e.getBoundingClientRect();"
            " return [r.left + scrollX, r.top + scrollY, r.width, r.height]; })()"
        )

    def shown(self, ident):
        return self.rect(ident) is not None

    def focused(self):
        return self.js("document.activeElement ? document.activeElement.id : ''")

    def background(self):
        """The window's colour: the engine's own ButtonFace (#EFEFEF in Chromium, #E9E9ED in
        Firefox, #C0C0C0 in WebKitGTK), as the engine reports it for an element of the test's own."""
        if getattr(self, "button_face", None) is None:
            colour = self.js("(e => { e.style.background = 'ButtonFace'; document.body.append(e);"
                             " const c = getComputedStyle(e).backgroundColor; e.remove(); return c; })"
                             "(document.createElement('div'))")
            values = [int(float(v)) for v in re.findall(r"[\d.]+", colour)]
            if len(values) == 4 and values[3] != 1:
                raise Failure(f"the engine's ButtonFace is not opaque: {colour}")
            self.button_face = bytes(values[:3])
        return self.button_face

    def centre(self, ident):
        r = self.rect(ident)
        if r is None:
            raise Failure(f"{ident} does not show")
        scroll = self.js("[scrollX, scrollY]")
        return r[0] + r[2] / 2 - scroll[0], r[1] + r[3] / 2 - scroll[1]

    # Pressing.

    def click(self, ident):
        self.page.click(*self.centre(ident))

    def tap(self, ident):
        self.page.tap(*self.centre(ident))

    # The screen.

    def cards_differ(self, visible, shot=None):
        """Compares the card area on screen with the pictures `visible` (positions, lowest
        first) drawn as the design places them; the window's background elsewhere. Where a
        button or label shows (and 3 px around it, for a focus ring) nothing is compared.
        Returns None when every pixel matches, else what differs."""
        scale = self.page.scale
        refs = self.args.references.at(scale)
        areas = [self.design.area(k) for k in range(1, 33)]
        zone = (min(a[0] for a in areas), min(a[1] for a in areas),
                max(a[0] + a[2] for a in areas), max(a[1] + a[3] for a in areas))
        x0, y0, x1, y1 = (device(v, scale) for v in zone)
        if shot is None:
            scroll = self.js("[scrollX, scrollY]")
            if scroll != [0, 0]:
                raise Failure("the card area is compared unscrolled")
            # A CSS pixel more: an engine may round a clip's device edge down.
            shot = self.page.screenshot((0, 0, zone[2] + 1, zone[3] + 1))
        if shot.width < x1 or shot.height < y1:
            raise Failure(f"a screenshot of {shot.width} x {shot.height} device pixels")
        excluded = []
        for ident in ("Button1", "Button2", "Button3", "StaticText1", "StaticText2", "StaticText3", "StaticText4"):
            r = self.rect(ident)
            if r:
                excluded.append((int((r[0] - 3) * scale), int((r[1] - 3) * scale),
                                 int((r[0] + r[2] + 3) * scale + 1), int((r[1] + r[3] + 3) * scale + 1)))
        layers = []  # (left, top, right, bottom, k) of what each picture paints, topmost first
        for k in sorted(visible, reverse=True):
            left, top, width, height = areas[k - 1]
            ax0, ay0 = device(left, scale), device(top, scale)
            ax1, ay1 = device(left + width, scale), device(top + height, scale)
            ref = refs[k]
            layers.append((ax0, ay0, min(ax1, ax0 + ref.width), min(ay1, ay0 + ref.height), k))
        bg = self.background()
        bad, first = 0, None
        for y in range(y0, y1):
            # The row's compared spans: the zone less what the controls cover.
            spans = [(x0, x1)]
            for ex0, ey0, ex1, ey1 in excluded:
                if ey0 <= y < ey1:
                    spans = [piece for s0, s1 in spans
                             for piece in ((s0, min(s1, ex0)), (max(s0, ex1), s1)) if piece[0] < piece[1]]
            for s0, s1 in spans:
                # Each span split by what paints it: the topmost picture there, or none.
                x = s0
                while x < s1:
                    owner, end = None, s1
                    for lx0, ly0, lx1, ly1, k in layers:
                        if ly0 <= y < ly1 and lx0 <= x < lx1:
                            owner, end = (k, lx0, ly0), min(end, lx1)
                            break
                        if ly0 <= y < ly1 and x < lx0:
                            end = min(end, lx0)
                    got = shot.row(y, x, end)
                    if owner:
                        k, lx0, ly0 = owner
                        want = refs[k].row(y - ly0, x - lx0, end - lx0)
                    else:
                        want = bg * (end - x)
                    if got != want:
                        diff = [i for i in range(end - x) if got[3 * i : 3 * i + 3] != want[3 * i : 3 * i + 3]]
                        bad += len(diff)
                        if first is None:
                            first = (x + diff[0], y, tuple(got[3 * diff[0] : 3 * diff[0] + 3]),
                                     tuple(want[3 * diff[0] : 3 * diff[0] + 3]),
                                     f"card {owner[0]}" if owner else "background")
                    x = end
        if not bad:
            return None
        x, y, got, want, what = first
        return (f"{bad} device pixels differ at ratio {scale}; the first at ({x}, {y}): {got}, "
                f"where {what} has {want}")

    def expect_cards(self, visible, context):
        """Waits for the screen to show exactly the pictures `visible`."""
        last = [None]

        def matches():
            last[0] = self.cards_differ(visible)
            return last[0] is None

        try:
            poll(matches, interval=0.1, what="the screen")
        except Failure:
            shown = self.which_card()
            raise Failure(f"{context}: the screen does not show {describe(visible)} "
                          f"(it shows {describe_shown(shown)}): {last[0]}")

    def which_card(self, candidates=range(1, 33)):
        """The one card that the screen shows pixel for pixel among `candidates`, 0 for none
        of them nor an empty card area, None for something else."""
        shot = self.page.screenshot((0, 0, 274, 378))
        if self.cards_differ([], shot) is None:
            return 0
        for k in candidates:
            if self.cards_differ([k], shot) is None:
                return k
        return None

    def expect_one_of(self, candidates, context):
        """Waits for the screen to show one card of `candidates` (0: none) alone."""
        found = [None]

        def matches():
            found[0] = self.which_card([k for k in candidates if k])
            return found[0] is not None and found[0] in candidates

        try:
            poll(matches, interval=0.1, what="the screen")
        except Failure:
            found[0] = self.which_card()
            raise Failure(f"{context}: the screen shows {describe_shown(found[0])},"
                          f" not one of cards {sorted(set(candidates))} (0: none)")
        return found[0]

    def expect_unchanged(self, visible, context):
        """After what should change nothing: once the page has drawn what the events so far
        asked for, the screen still shows `visible`."""
        self.page.settle()
        differs = self.cards_differ(visible)
        if differs:
            raise Failure(f"{context}: the screen changed: {differs}")

    def lines_shown(self):
        return self.shown("StaticText1"), self.shown("StaticText2")


def application_title(site):
    """The application's title by the program's rule, from the module the page loaded: its
    file name without the extension, every letter after the first in lower case."""
    modules = [p.split("?")[0] for p in site.server.requests if p.split("?")[0].endswith(".wasm")]
    if not modules:
        raise Failure("the page loaded no .wasm module")
    name = os.path.splitext(os.path.basename(modules[0]))[0]
    return name[:1] + name[1:].lower()


def describe(visible):
    return "no card" if not visible else " and ".join(f"card {k}" for k in visible)


def describe_shown(k):
    return "none of the 32 cards alone" if k is None else describe([k] if k else [])


def timer_start(site):
    """When the program's one-second timer started, on the page's own clock
    (performance.now()), as the page's timers keep it (vcl/web/Timer.js); checked to lie
    within the load."""
    starts = site.js("typeof MorvelinTimers === 'object' ?"
                     " Object.values(MorvelinTimers.running).map(t => t.start) : null")
    if not starts or len(starts) != 1:
        raise Failure(f"the page runs the timers {starts}, not the program's one")
    now = site.js("performance.now()")
    if not 0 <= starts[0] <= now:
        raise Failure(f"the timer started at {starts[0]:.0f} ms, not within the load (now {now:.0f} ms)")
    return starts[0]


def press_in_second(site, press, least):
    """Presses (press()) near the middle of a second of the counter, at least `least` whole
    seconds after the timer started, and returns the whole seconds elapsed when the page
    handled the press. A press counts every tick due before it acts (Timer.js), so the card
    it shows follows from that number exactly."""
    start = timer_start(site)
    site.js("window.__press = 0; if (!window.__pressWatched) { window.__pressWatched = true;"
            " for (const type of ['keydown', 'click'])"
            "   addEventListener(type, () => { __press = performance.now(); }, true); }")
    site.page.wait_for(f"(e => e >= {least * 1000 + 300} && e % 1000 >= 300 && e % 1000 <= 600)"
                       f"(performance.now() - {start})", what=f"the middle of second {least} or later")
    press()
    at = site.page.wait_for("__press", what="the press handled") - start
    if at % 1000 < 20 or at % 1000 > 980:
        raise Failure(f"the press came {at:.0f} ms after the timer's start: too near a second's turn")
    return int(at // 1000)


# ---------------------------------------------------------------------------------------
# The tests. Each is a table of rows; a row that fails is reported and the others still
# run; the test fails if any did.


def test_start(args):
    """The window as it first shows: no card, no code line, the three buttons and the two
    other labels at their scaled places, "suivant" focused with its ring drawn."""
    for scale in (1, 2):
        with row(f"ratio {scale}, served under {SUB_PATH}"), Site(args, scale=scale, prefix=SUB_PATH) as site:
            d = site.design
            # Every link of the site is relative: nothing is asked of the host's root.
            outside = [p for p in site.server.requests if not p.startswith(SUB_PATH)]
            check(not outside, f"the page asked for {outside}, outside the folder it is served from")
            check(site.js("document.title") == d.title, f"the page is titled {site.js('document.title')!r}")
            form = site.rect("Form1")
            check(form == [0, 0, d.client[0], d.client[1]],
                  f"ratio {scale}: Form1 lies at {form}, not at the top-left at {d.client}")
            for ident, caption in BUTTONS:
                r = site.rect(ident)
                want = list(d.rect[ident])
                check(r == want, f"ratio {scale}: {ident} lies at {r}, not {want}")
                text = site.js(f"document.getElementById('{ident}').textContent.trim()")
                tag = site.js(f"document.getElementById('{ident}').tagName")
                check(text == caption and tag == "BUTTON", f"{ident} is a {tag} {text!r}, not a button {caption!r}")
            for ident in ("StaticText3", "StaticText4"):
                r = site.rect(ident)
                text = site.js(f"document.getElementById('{ident}').textContent")
                check(r is not None and r[:2] == list(d.rect[ident][:2]),
                      f"ratio {scale}: {ident} lies at {r}, not at {d.rect[ident][:2]}")
                check(text == d.caption[ident], f"{ident} reads {text!r}, not {d.caption[ident]!r}")
            for ident in ("Button1", "Button2", "Button3", "StaticText3", "StaticText4"):
                size = site.js(f"getComputedStyle(document.getElementById('{ident}')).fontSize")
                check(size == "11px", f"{ident}'s font is {size} high, not the design's 11 pixels at 96 dpi")
            face = site.js("getComputedStyle(document.getElementById('Form1')).backgroundColor")
            check(face == "rgb({}, {}, {})".format(*site.background()),
                  f"the window's colour is {face}, not the engine's ButtonFace {tuple(site.background())}")
            navy = site.js("getComputedStyle(document.getElementById('StaticText3')).color")
            check(navy == "rgb(0, 0, 128)", f"the credit line is drawn in {navy}, not navy")
            check(site.lines_shown() == (False, False), f"code lines shown at start: {site.lines_shown()}")
            differs = site.cards_differ([])
            check(differs is None, f"ratio {scale}: the card area is not empty at start: {differs}")
            check(site.focused() == "Button1", f"the focus is on {site.focused()!r} at start, not Button1")
            # The window takes the focus as it shows, as a person's does; a while after the
            # load under Xvfb (no window manager).
            poll(lambda: site.js("document.hasFocus()"), what="the page's window focused")
            check(site.js("document.getElementById('Button1').matches(':focus-visible')"),
                  "Button1's focus is not shown as visible (:focus-visible) at start")
            # The ring: "suivant" looks different once the focus moves off it.
            r = site.rect("Button1")
            around = (r[0] - 4, r[1] - 4, r[2] + 8, r[3] + 8)
            ringed = site.page.screenshot(around).rgb
            site.page.key("Tab")
            site.page.settle()
            check(site.page.screenshot(around).rgb != ringed, "no focus ring drawn on Button1 at start")


def test_early(args):
    """The page shows the window before the module has arrived (its request held back here):
    the controls at their scaled places, "suivant" focused, the code lines hidden; once the
    program runs, not a pixel of it changes, and the presses made meanwhile are handled in
    their order, an Enter with Shift, Ctrl or Alt doing nothing, as it does once the program
    runs."""

    def hold_module(site):
        site.server.held = (".wasm",)

    def enter_then_code(site):
        site.page.key("Enter")
        site.click("Button2")

    def enter_then_code_done(site):
        # In order: "suivant" shows card 1 and hides the code lines, then "Code" shows them.
        site.expect_cards([1], "after the presses made before the module")
        poll(lambda: site.lines_shown() == (True, True), what="the code lines, shown by the later press")
        check(site.focused() == "Button2", f"the focus is on {site.focused()!r}, not on the clicked Code")

    def one_step(site):
        site.expect_cards([1], "after the presses made before the module")

    def modified_enter(modifier):
        # The plain Enter after it steps once: had the modified one pressed, card 2 shows.
        return lambda site: (site.page.key("Enter", modifiers=(modifier,)), site.page.key("Enter"))

    rows = [
        (1, None, None),
        (1.5, None, None),
        (2, None, None),
        (1, ("Enter on suivant then a click on Code", enter_then_code), enter_then_code_done),
        (3, ("Enter on suivant then a click on Code", enter_then_code), enter_then_code_done),
        (1, ("Space on suivant", lambda site: site.page.key("Space")), one_step),
        *((1, (f"{m}+Enter then Enter on suivant", modified_enter(m)), one_step)
          for m in ("Shift", "Control", "Alt")),
    ]
    for scale, pressing, done in rows:
        name = f"ratio {scale}" + (f", {pressing[0]} meanwhile" if pressing else "")
        if scale != int(scale):
            name += " (not in webkit: GDK_SCALE is a whole number)"
        if not made_in(name, args.engine):
            print(f"  skip {name}")
            continue
        with row(name), Site(args, scale=scale, before_load=hold_module, wait=False) as site:
            poll(site.server.held_seen.is_set, what="the page's request for the module")
            site.page.settle()
            d = site.design
            check(site.js("document.getElementById('Form1').getAttribute('aria-busy')") == "true",
                  "the window is not marked busy while the module has not arrived")
            # At a whole ratio the design's places are whole CSS pixels; at any ratio the
            # program leaves every control where the page put it.
            controls = [ident for ident, _ in BUTTONS] + ["StaticText3", "StaticText4"]
            places = {ident: site.rect(ident) for ident in controls}
            for ident in controls if scale == int(scale) else ():
                want = list(d.rect[ident]) if ident.startswith("Button") else list(d.rect[ident][:2])
                got = places[ident] and places[ident][: len(want)]
                check(got == want, f"before the module, {ident} lies at {places[ident]}, not at {want}")
            check(site.lines_shown() == (False, False), "code lines shown before the module")
            check(site.focused() == "Button1", f"the focus is on {site.focused()!r} before the module, not Button1")
            before = site.page.screenshot()
            if pressing:
                pressing[1](site)
                site.page.settle()
                check(site.cards_differ([]) is None, "a card shows before the module has arrived")
            site.server.release()
            site.wait_ready()
            site.ready = time.monotonic()
            if done:
                done(site)
            moved = {i: site.rect(i) for i in controls if site.rect(i) != places[i]}
            check(not moved, f"controls moved as the program took the window over: {moved} from {places}")
            if not pressing:
                after = site.page.screenshot()
                bad = sum(1 for a, b in zip(before.rgb, after.rgb) if a != b)
                check((after.width, after.height) == (before.width, before.height) and not bad,
                      f"ratio {scale}: {bad} bytes of the screen changed as the program took the window over")


def test_steps(args):
    """Each way of pressing "suivant" steps once, the new card drawn pixel for pixel."""
    rows = [
        ("click", lambda s: s.click("Button1"), 1),
        ("Enter", lambda s: s.page.key("Enter"), 1),
        ("Space", lambda s: s.page.key("Space"), 1),
        # Held down, Enter presses again with each repeat of the key. (Only Chromium's
        # protocol sends a key's repeats.)
        ("Enter held for two repeats (chromium only: a key's repeats)", lambda s: (s.page.key("Enter", up=False), s.page.key_repeat("Enter"),
                                                   s.page.key_repeat("Enter"), s.page.key_up("Enter")), 3),
    ]
    for name, press, steps in rows:
        if not made_in(name, args.engine):
            print(f"  skip {name}")
            continue
        with row(name), Site(args) as site:
            press(site)
            site.expect_cards([steps], f"after {name} at start")
            # And again: the next card replaces the first entirely (card 2 is cut off on the right).
            press(site)
            site.expect_cards([2 * steps], f"after a second {name}")


def test_cycle(args):
    """33 presses go round the stack once: the 33rd leaves the queen of spades, the 34th
    shows the ten of spades again. Every card drawn pixel for pixel."""
    with Site(args) as site:
        for k in range(1, 33):
            site.page.key("Enter")
            site.expect_cards([k], f"after {k} presses")
        site.page.key("Enter")
        site.expect_unchanged([32], "the 33rd press")
        site.page.key("Enter")
        site.expect_cards([1], "after the 34th press")


def test_code(args):
    """"Code" shows the two lines, a second press hides them; a step hides them but the
    count of presses stays, so the next press hides nothing and the one after shows them."""
    with Site(args) as site:
        blank = lines_pixels(site)

        def code():
            site.click("Button2")

        def expect(shown, context):
            site.page.settle()
            if shown:
                poll(lambda: site.lines_shown() == (True, True), what=f"the code lines {context}")
            got = site.lines_shown()
            check(got == (shown, shown), f"{context}: code lines shown {got}, not {shown}")
            if shown:
                for ident, text in (("StaticText1", SUIT_LINE), ("StaticText2", VALUE_LINE)):
                    got_text = site.js(f"document.getElementById('{ident}').textContent")
                    check(got_text == text, f"{ident} reads {got_text!r}, not {text!r}")
            drawn = lines_pixels(site)
            check((drawn != blank) == shown, f"{context}: the code lines' area is {'blank' if drawn == blank else 'drawn'}")

        code()
        expect(True, "after Code")
        site.expect_cards([], "Code does not touch the cards")
        code()
        expect(False, "after Code twice")
        code()
        expect(True, "after Code a third time")
        site.click("Button1")
        site.expect_cards([1], "after suivant with the code lines shown")
        expect(False, "after suivant with the code lines shown")
        code()  # the count was still 1: this press hides the hidden lines
        expect(False, "after Code following suivant")
        site.expect_unchanged([1], "Code following suivant")
        code()
        expect(True, "after Code twice following suivant")
        site.expect_unchanged([1], "Code with a card shown")


def lines_pixels(site):
    """The screen where the code lines show, from the form's top-left to the card's top."""
    return site.page.screenshot((0, 0, 200, 47)).rgb


def test_alea(args):
    """"Alea" shows the card at the count of whole seconds since the start, also after the
    page was hidden or frozen a while; "suivant" goes on from it; a second "Alea" leaves
    the first card beneath the new one."""

    def hidden(site, seconds):
        window = site.browser.send("Browser.getWindowForTarget", targetId=site.page.target)["windowId"]
        site.browser.send("Browser.setWindowBounds", windowId=window, bounds={"windowState": "minimized"})
        site.page.wait_for("document.visibilityState === 'hidden'", what="the page hidden")
        time.sleep(seconds)
        site.browser.send("Browser.setWindowBounds", windowId=window, bounds={"windowState": "normal"})
        site.page.wait_for("document.visibilityState === 'visible'", what="the page shown again")

    def frozen(site, seconds):
        site.js("window.__resumed = 0; document.addEventListener('resume', () => __resumed++)")
        site.page.send("Page.setWebLifecycleState", state="frozen")
        time.sleep(seconds)
        site.page.send("Page.setWebLifecycleState", state="active")
        check(site.js("__resumed") == 1, "the page was not frozen (no resume event)")
        if site.js("document.visibilityState") != "visible":
            window = site.browser.send("Browser.getWindowForTarget", targetId=site.page.target)["windowId"]
            site.browser.send("Browser.setWindowBounds", windowId=window, bounds={"windowState": "minimized"})
            site.browser.send("Browser.setWindowBounds", windowId=window, bounds={"windowState": "normal"})
            site.page.wait_for("document.visibilityState === 'visible'", what="the page shown again")

    rows = [
        ("visible", lambda site: time.sleep(2.5)),
        # Only Chromium's protocol minimises its window or freezes a page.
        ("hidden for 6 s (chromium only: a window minimised)", lambda site: hidden(site, 6)),
        ("frozen for 6 s (chromium only: a page frozen)", lambda site: frozen(site, 6)),
    ]
    for name, wait, in rows:
        if not made_in(name, args.engine):
            print(f"  skip {name}")
            continue
        with row(name), Site(args) as site:
            site.page.key("Tab")
            site.page.key("Tab")
            check(site.focused() == "Button3", f"Tab twice focuses {site.focused()!r}, not Button3")
            wait(site)
            first = press_in_second(site, lambda: site.page.key("Enter"), 2)
            picked = card_at_second(first)
            site.expect_cards([picked], f"{name}: Alea {first} s after the timer's start")
            print(f"  {name}: Alea {first} s after start showed card {picked}")
            # A second pick, two seconds on or more, lands neither on the same card nor on
            # the next: both show, the higher in the stack on top where it paints.
            then = press_in_second(site, lambda: site.page.key("Enter"), first + 2)
            second = card_at_second(then)
            check(second not in (picked, picked % 32 + 1), f"Alea at {first} s and at {then} s")
            site.expect_cards(sorted({picked, second}), f"{name}: a second Alea, {then} s after the start")
            site.page.key("Tab", modifiers=("Shift",))
            site.page.key("Tab", modifiers=("Shift",))
            check(site.focused() == "Button1", f"Shift+Tab twice focuses {site.focused()!r}")
            site.page.key("Enter")
            # The step hides the picture before the new one: the earlier pick stays.
            below = [] if picked in (second, second % 32 + 1) else [picked]
            site.expect_cards(sorted(set(below + [second % 32 + 1])), f"{name}: suivant after Alea on card {second}")


def test_console(args):
    """The page's console shows no error, nor an exception the page did not catch, from
    the load to the last press: every card shown, the code lines, Alea."""
    with Site(args) as site:
        for k in range(1, 34):
            site.page.key("Enter")
            if k in (1, 32):
                site.expect_cards([k], f"after {k} presses")
        site.click("Button2")
        poll(lambda: site.lines_shown() == (True, True), what="the code lines")
        site.click("Button3")
        site.page.settle()
        errors = site.console_errors()
        check(not errors, f"the console showed {errors}")


def test_keys(args):
    """Tab follows the design's order through the three buttons; Enter with Shift, Ctrl or
    Alt presses nothing; Enter and Space press the focused button."""
    with Site(args) as site:
        order = [site.focused()]
        for _ in range(2):
            site.page.key("Tab")
            order.append(site.focused())
        check(order == ["Button1", "Button2", "Button3"], f"the tab order is {order}")
        site.page.key("Tab", modifiers=("Shift",))
        check(site.focused() == "Button2", f"Shift+Tab from Button3 focuses {site.focused()!r}")
        for ident in ("StaticText1", "StaticText2", "StaticText3", "StaticText4", "Pictures"):
            focusable = site.js(f"(e => !!e && e.tabIndex >= 0)(document.getElementById('{ident}'))")
            check(not focusable, f"{ident} takes the focus")
        site.page.key("Enter")  # on Code
        poll(lambda: site.lines_shown() == (True, True), what="the code lines after Enter on Code")
        site.page.key("Tab", modifiers=("Shift",))
        check(site.focused() == "Button1", f"Shift+Tab from Button2 focuses {site.focused()!r}")
        site.page.key("Enter")
        site.expect_cards([1], "Enter on suivant")
        for mods in (("Shift",), ("Control",), ("Alt",), ("Shift", "Control")):
            with row("+".join(mods) + "+Enter"):
                site.page.key("Enter", modifiers=mods)
                site.expect_unchanged([1], "+".join(mods) + "+Enter")
        # Had any of them stepped, this press would show card 3 or later.
        site.page.key("Space")
        site.expect_cards([2], "Space on suivant after the modified Enters")


def test_ratios(args):
    """At device pixel ratios 1, 1.5 and 2, and on a phone at 3 pressed by a tap, the
    cards are drawn one image pixel to one device pixel at their scaled places: cards 1
    to 11, among them card 1 (8 pixels lower), card 2 (cut off on the right), card 7 (3
    rows cut off below) and card 11 (19 rows)."""
    rows = [
        ("ratio 1", dict(scale=1), "click"),
        ("ratio 1.5 (not in webkit: GDK_SCALE is a whole number)", dict(scale=1.5), "click"),
        ("ratio 2", dict(scale=2), "click"),
        ("phone, ratio 3 (chromium only: phone emulation)", dict(width=390, height=844, scale=3, mobile=True), "tap"),
    ]
    for name, viewport, how in rows:
        if not made_in(name, args.engine):
            print(f"  skip {name}")
            continue
        with row(name), Site(args, **viewport) as site:
            ratio = site.js("devicePixelRatio")
            check(ratio == viewport["scale"], f"{name}: the page has devicePixelRatio {ratio}")
            backing = site.js("(c => [c.width, c.height, c.getBoundingClientRect().width,"
                              " c.getBoundingClientRect().height])(document.getElementById('Pictures'))")
            check(backing[0] == round(backing[2] * ratio) and backing[1] == round(backing[3] * ratio),
                  f"{name}: the canvas backs {backing[2]} x {backing[3]} CSS pixels with {backing[0]} x {backing[1]}")
            press = site.tap if how == "tap" else site.click
            for k in range(1, 12):
                press("Button1")
                site.expect_cards([k], f"{name}: after {k} presses by {how}")


def layout(site):
    """Where each control and the canvas lie, and the canvas's backing size."""
    rects = {i: site.rect(i) for i in ("Form1", "Button1", "Button2", "Button3", "StaticText1", "StaticText2",
                                         "StaticText3", "StaticText4", "Pictures")}
    rects["backing"] = site.js("(c => [c.width, c.height])(document.getElementById('Pictures'))")
    return rects


def test_rescale(args):
    """The ratio changing on a loaded page (the browser's zoom, the window moved to another
    screen) lays the window out as a page opened at the new ratio: every control at the
    same place, the canvas's backing at the new ratio, the same pixels on screen (the text
    within the controls aside), at the start and with a card and the code lines shown."""

    def card_and_code(site):
        site.page.key("Enter")
        site.click("Button2")
        site.expect_cards([1], "after Enter")
        poll(lambda: site.lines_shown() == (True, True), what="the code lines")

    rows = [
        ("1 to 2, at start", 1, 2, None),
        ("1 to 2, a card and the code lines shown", 1, 2, card_and_code),
        ("2 to 1.5, a card and the code lines shown", 2, 1.5, card_and_code),
    ]
    for name, before, after, act in rows:
        with row(name), Site(args, scale=after) as fresh, Site(args, scale=before) as site:
            for s in (fresh, site):
                if act:
                    act(s)
            want = layout(fresh)
            site.page.viewport(800, 600, after)
            site.page.wait_for(f"devicePixelRatio === {after}", what=f"the ratio {after}")
            last = [None]

            def laid_out():
                site.page.settle()
                last[0] = layout(site)
                return last[0] == want

            try:
                poll(laid_out, timeout=10, what="the window laid out at the new ratio")
            except Failure:
                moved = {k: (v, want[k]) for k, v in last[0].items() if v != want[k]}
                check(False, f"{name}: laid out unlike a page opened at {after} (now, there): {moved}")
                continue
            if act:
                site.expect_cards([1], f"{name}: the card redrawn")
            got, there = site.page.screenshot(), fresh.page.screenshot()
            # The text itself aside: within a live page Chromium sets a control's text a
            # device pixel off from where a page opened at that ratio has it, whatever the
            # page lays out anew. The labels' boxes, the buttons' inside their focus frame.
            scale = after
            texts = []
            for ident in ("Button1", "Button2", "Button3", "StaticText1", "StaticText2", "StaticText3", "StaticText4"):
                r = want[ident]
                if r:
                    inset = 5 if ident.startswith("Button") else 0
                    texts.append([int((v + d) * scale) for v, d in ((r[0], inset), (r[1], inset))]
                                 + [int((r[0] + r[2] - inset) * scale + 1), int((r[1] + r[3] - inset) * scale + 1)])
            diff = [i // 3 for i in range(0, len(got.rgb), 3) if got.rgb[i : i + 3] != there.rgb[i : i + 3]
                    and not any(x0 <= (i // 3) % got.width < x1 and y0 <= (i // 3) // got.width < y1
                                for x0, y0, x1, y1 in texts)]
            check((got.width, got.height) == (there.width, there.height) and not diff,
                  f"{name}: {len(diff)} device pixels differ from a page opened at {after}"
                  + (f", the first at {(diff[0] % got.width, diff[0] // got.width)}" if diff else ""))


def test_scroll(args):
    """In a viewport smaller than the visible controls reach, the page scrolls and nothing
    moves; the rest is reached by scrolling; in one just large enough, nothing scrolls."""
    with Site(args) as site:
        idents = ["Form1", "Button1", "Button2", "Button3", "StaticText3", "StaticText4"]
        placed = {i: site.rect(i) for i in idents}
        reach = [0, 0]
        for i in idents[1:]:
            r = placed[i]
            reach = [max(reach[0], r[0] + r[2]), max(reach[1], r[1] + r[3])]
        print(f"  the visible controls reach {reach[0]:.1f} x {reach[1]:.1f} CSS pixels")
        extent = ("[document.documentElement.scrollWidth, document.documentElement.scrollHeight,"
                  " document.documentElement.clientWidth, document.documentElement.clientHeight, innerWidth, innerHeight]")

        def unmoved(context):
            for i in idents:
                check(site.rect(i) == placed[i], f"{context}: {i} moved from {placed[i]} to {site.rect(i)}")

        with row("just large enough"):
            site.page.viewport(int(reach[0]) + 2, int(reach[1]) + 2)
            site.page.settle()
            size = site.js(extent)
            check(size[0] <= size[4] and size[1] <= size[5], f"a viewport of {size[4]} x {size[5]} scrolls to {size[:2]}")
            unmoved("just large enough")
        with row("200 x 200"):
            site.page.viewport(200, 200)
            site.page.settle()
            size = site.js(extent)
            # A label's width has a fraction of a pixel; the page scrolls by whole ones.
            check(size[0] >= int(reach[0]) and size[1] >= int(reach[1]), f"the page scrolls to {size[:2]} only")
            check(size[2] < size[4] and size[3] < size[5], f"no scroll bars: client {size[2:4]} in {size[4:]}")
            unmoved("200 x 200")
            # The scroll bars are drawn: the screen's right column is not all background.
            shot = site.page.screenshot()
            column = {shot.pixel(shot.width - 3, y) for y in range(shot.height - 20)}
            check(column != {tuple(site.background())}, "no vertical scroll bar drawn")
            # Scrolled right with the wheel, as a person would, "suivant" can be clicked.
            check(site.centre("Button1")[0] > 200, "suivant shows without scrolling")
            site.page.wheel(100, 100, 400, 0)
            site.page.wait_for("scrollX + document.documentElement.clientWidth >= document.documentElement.scrollWidth - 1",
                               what="the page scrolled to its right end")
            unmoved("scrolled right")
            site.click("Button1")
            # Scrolled down to the end, the date label shows whole.
            site.page.wheel(100, 100, 0, 400)
            site.page.wait_for("scrollY + document.documentElement.clientHeight >= document.documentElement.scrollHeight - 1",
                               what="the page scrolled to its bottom")
            unmoved("scrolled to the end")
            date = site.rect("StaticText4")
            view = site.js("[scrollX, scrollY, document.documentElement.clientWidth, document.documentElement.clientHeight]")
            check(view[0] <= date[0] and date[0] + date[2] <= view[0] + view[2] + 0.5 and view[1] <= date[1]
                  and date[1] + date[3] <= view[1] + view[3] + 0.5, f"the date label {date} is out of view {view}")
            site.page.wheel(100, 100, -400, -400)
            site.page.wait_for("scrollX === 0 && scrollY === 0", what="the page scrolled back")
            site.page.viewport(800, 600)
            site.expect_cards([1], "after a click on suivant, scrolled to it")


def ax_nodes(site):
    nodes = site.page.send("Accessibility.getFullAXTree")["nodes"]
    result = []
    for n in nodes:
        if n.get("ignored"):
            continue
        result.append((n.get("role", {}).get("value"), n.get("name", {}).get("value", ""),
                       {p["name"]: p["value"].get("value") for p in n.get("properties", [])}))
    return result


def install_listener(site):
    """Records each line put into the live region, however it is put there."""
    site.js("""(() => {
        const region = document.getElementById('Announcer');
        window.__said = [];
        new MutationObserver(records => { for (const r of records) {
            for (const n of r.addedNodes) if (n.textContent) __said.push(n.textContent);
            if (r.type === 'characterData' && r.target.parentNode && r.target.parentNode !== region)
                __said.push(r.target.data);
        } }).observe(region, {childList: true, subtree: true, characterData: true});
    })()""")


# Presses, what the live region says after each, and the card then on top.
LIVE_ROWS = [
    ("suivant", lambda site: site.click("Button1"), ["dix de pique"], "dix de pique"),
    ("suivant again", lambda site: site.page.key("Enter"), ["huit de cœur"], "huit de cœur"),
    ("Code", lambda site: site.click("Button2"), [CODE_ANNOUNCED], "huit de cœur"),
    ("Code again, hiding", lambda site: site.click("Button2"), [], "huit de cœur"),
    ("Code, then suivant", lambda site: (site.click("Button2"), site.click("Button1")),
     [CODE_ANNOUNCED, "roi de trèfle"], "roi de trèfle"),
]


def test_live(args):
    """One polite status region, empty at start, says the card newly on top and the code
    lines, each once, and nothing when the lines are hidden."""
    with Site(args) as site:
        region = site.js("[...document.querySelectorAll('[role=status], [aria-live]')].map(e =>"
                         " [e.id, e.getAttribute('role'), e.getAttribute('aria-live'), e.textContent])")
        check(region == [["Announcer", "status", "polite", ""]],
              f"the live regions at start: {region} (one empty polite status wanted)")
        install_listener(site)
        for name, act, said, _ in LIVE_ROWS:
            with row(name):
                before = site.js("__said.length")
                act(site)
                if said:
                    poll(lambda: site.js("__said.length") >= before + len(said), what=f"lines said after {name}")
                site.page.settle()
                got = site.js(f"__said.slice({before})")
                check(got == said, f"after {name} the live region said {got}, not {said}")


def test_accessibility(args):
    """The accessibility tree names the three buttons, the labels, and the picture after
    the card on top; the live region's lines are live regions of their own."""
    with Site(args) as site:
        site.page.send("Accessibility.enable")
        nodes = ax_nodes(site)
        roles = {(r, n) for r, n, _ in nodes}
        for _, caption in BUTTONS:
            check(("button", caption) in roles, f"no button named {caption!r} in the accessibility tree")
        focused = [n for r, n, p in nodes if p.get("focused") and r != "RootWebArea"]
        check(focused == ["suivant"], f"the focused nodes are {focused}")
        texts = {n for r, n, _ in nodes if r in ("StaticText", "staticText", "generic")}
        for ident in ("StaticText3", "StaticText4"):
            check(site.design.caption[ident] in texts, f"{site.design.caption[ident]!r} not in the tree's texts")
        check(SUIT_LINE not in texts and VALUE_LINE not in texts, "hidden code lines in the accessibility tree")
        images = [n for r, n, _ in nodes if r in ("image", "img")]
        check(all(not n for n in images), f"named pictures at start: {images}")
        region = [p for r, n, p in nodes if r == "status"]
        check(len(region) == 1 and region[0].get("live") == "polite",
              f"the live regions: {region} (one polite status wanted)")
        for name, act, _, top in LIVE_ROWS:
            with row(name):
                act(site)
                site.page.settle()
                poll(lambda: [n for r, n, _ in ax_nodes(site) if r in ("image", "img") and n] == [top],
                     timeout=5, what=f"the picture named {top!r}")
                nodes = ax_nodes(site)
                # The line is a polite live region of its own, which Orca 48 needs when a
                # press changes text elsewhere in the page at the same time.
                lines = [p["live"] for r, _, p in nodes if r != "status" and "live" in p]
                check(lines == ["polite"], f"after {name} the live regions within the region are {lines}, not one polite line")
                images = [n for r, n, _ in nodes if r in ("image", "img") and n]
                check(images == [top], f"after {name} the pictures are named {images}, not [{top!r}]")
                shown = {n for r, n, _ in nodes}
                lines = SUIT_LINE in shown and VALUE_LINE in shown
                check(lines == (name == "Code"), f"after {name} the code lines are {'' if lines else 'not '}in the tree")
    # Two "Alea" presses two seconds apart leave both cards shown: the picture is named
    # after the one on top (the higher in the stack), not the one beneath.
    with row("two cards shown by Alea twice"), Site(args) as site:
        site.page.send("Accessibility.enable")
        site.page.key("Tab")
        site.page.key("Tab")
        at = press_in_second(site, lambda: site.page.key("Enter"), 2)
        first = card_at_second(at)
        second = card_at_second(press_in_second(site, lambda: site.page.key("Enter"), at + 2))
        site.expect_cards(sorted({first, second}), "after Alea twice")
        site.page.settle()
        top = site.design.names[max(first, second)]
        images = [n for r, n, _ in ax_nodes(site) if r in ("image", "img") and n]
        check(images == [top], f"with cards {first} and {second} shown the pictures are named {images}, not [{top!r}]")


def test_error_dialog(args):
    """A picture whose bytes are broken gives one modal dialog the first time it shows,
    titled with the application's title, with the error's number; none the next time; the
    counter runs on."""
    with broken_site(args) as (site_copy, number):

        def count_dialogs(site):
            site.init_script("""
                window.__dialogs = [];
                for (const name of ['showModal', 'show']) {
                    const original = HTMLDialogElement.prototype[name];
                    HTMLDialogElement.prototype[name] = function () {
                        __dialogs.push(name); return original.apply(this, arguments); };
                }
                for (const name of ['alert', 'confirm']) {
                    const original = window[name];
                    window[name] = function () { __dialogs.push(name); return original.apply(this, arguments); };
                }""")

        with Site(args, folder=site_copy, before_load=count_dialogs) as site:
            site.page.key("Enter")  # card 1, broken
            site.page.wait_for("__dialogs.length > 0", what="a dialog for the broken picture")
            site.page.settle()
            check(site.js("__dialogs") == ["showModal"], f"the page opened {site.js('__dialogs')}")
            dialog = site.js("""(d => d && [d.open, d.matches(':modal'), d.getAttribute('role'),
                (d.querySelector('h2') || {}).textContent, d.textContent.replace(/\\s+/g, ' ').trim(),
                !!d.querySelector('img, svg, [role=img]')])(document.getElementById('ErrorDialog'))""")
            check(dialog is not None, "no ErrorDialog element")
            if dialog:
                is_open, modal, role, title, text, icon = dialog
                check(is_open and modal, f"the dialog is not open modally ({is_open}, {modal})")
                check(role == "alertdialog", f"the dialog's role is {role!r}")
                want_title = application_title(site)
                check(title == want_title, f"the dialog is titled {title!r}, not the application's {want_title!r}")
                want = f"JPEG error #{number}."
                check(want in text, f"the dialog says {text!r}, not {want!r}")
                check(icon, "the dialog has no icon")
            if args.engine == "chromium":
                named = [n for r, n, _ in ax_nodes(site) if r == "alertdialog"]
                check(named == [application_title(site)], f"the tree's alert dialogs are named {named}")
            else:
                print("  skip the dialog's name in the accessibility tree (chromium only: its protocol's tree)")
            # Its OK button has the focus, for Enter or Space to close it.
            focus = site.js("(e => [e.tagName, e.textContent.trim(), !!e.closest('#ErrorDialog')])"
                            "(document.activeElement)")
            check(focus[0] == "BUTTON" and focus[2], f"the focus in the open dialog is on {focus}, not its button")
            # Modal: a click on "suivant" beneath it does nothing (the next press shows card 2).
            site.click("Button1")
            site.page.settle()
            check(site.js("document.getElementById('ErrorDialog').open"), "the dialog closed by a click beside it")
            time.sleep(3)  # the dialog stays open a while; the counter goes on meanwhile
            ok = site.js("(r => [r.left + r.width / 2, r.top + r.height / 2])"
                         "(document.querySelector('#ErrorDialog button').getBoundingClientRect())")
            site.page.click(*ok)
            site.page.wait_for("!document.getElementById('ErrorDialog').open", what="the dialog closed by its button")
            site.expect_cards([], "the broken picture paints nothing")
            check(site.js("__dialogs.length") == 1, f"dialogs after closing the first: {site.js('__dialogs')}")
            check(site.focused() == "Button1", f"the focus returned to {site.focused()!r}, not Button1")
            for k in range(2, 33):
                site.page.key("Enter")
                if k in (2, 32):
                    site.expect_cards([k], f"after {k} presses past the broken card")
            site.page.key("Enter")  # the 33rd: nothing
            site.page.key("Enter")  # card 1 again: card 32 goes, the broken one paints nothing
            site.expect_cards([], "the broken picture shown again")
            check(site.js("__dialogs.length") == 1, f"the broken card shown again opened {site.js('__dialogs')}")
            # The counter went on through the dialog: Alea by the elapsed seconds.
            site.page.key("Tab")
            site.page.key("Tab")
            at = press_in_second(site, lambda: site.page.key("Enter"), 0)
            picked = card_at_second(at)
            # The broken card 1 shows nothing, as no card does.
            site.expect_cards([] if picked in (0, 1) else [picked], f"Alea {at} s after start, after the dialog")
            print(f"  Alea {at} s after start showed card {picked}")


@contextlib.contextmanager
def broken_site(args):
    """A copy of the site whose card 1 cannot be decoded: (its folder, the error number)."""
    work = tempfile.mkdtemp(prefix="morvelin-broken-")
    try:
        folder = os.path.join(work, "site")
        shutil.copytree(args.site, folder)
        yield folder, break_card(folder, args, 1)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def jpeg_error_numbers(include):
    """libjpeg's message numbers: the order of its jerror.h's messages, less those that its
    jconfig.h (the version, the arithmetic coding) leaves out."""
    config = {}
    for folder in (include, *glob.glob(os.path.join(include, "*-linux-gnu"))):
        path = os.path.join(folder, "jconfig.h")
        if os.path.exists(path):
            with open(path, encoding="latin-1") as f:
                config = dict(re.findall(r"^#define\s+(\w+)\s*(\S*)", f.read(), re.M))
            break
    version = int(config.get("JPEG_LIB_VERSION", "0"))
    if not version:
        raise Failure(f"no JPEG_LIB_VERSION in a jconfig.h of {include}")

    def holds(condition):
        condition = condition.strip()
        if m := re.fullmatch(r"JPEG_LIB_VERSION\s*(<|>=)\s*(\d+)", condition):
            return version < int(m.group(2)) if m.group(1) == "<" else version >= int(m.group(2))
        if m := re.fullmatch(r"defined\((\w+)\)(?:\s*\|\|\s*defined\((\w+)\))?", condition):
            return any(name in config for name in m.groups() if name)
        raise Failure(f"jerror.h: a condition not understood: {condition}")

    codes, stack = [], []  # stack: whether each enclosing block's lines count
    with open(os.path.join(include, "jerror.h"), encoding="latin-1") as f:
        for line in f:
            if m := re.match(r"#\s*(if|ifdef|ifndef|else|endif)\b(.*)", line):
                word, rest = m.groups()
                rest = rest.split("/*")[0]
                if word == "if":
                    stack.append(holds(rest))
                elif word in ("ifdef", "ifndef"):
                    stack.append(True)  # the header's own guards: the messages lie outside them
                elif word == "else":
                    stack[-1] = not stack[-1]
                else:
                    stack.pop()
            elif all(stack) and (m := re.match(r"JMESSAGE\((\w+),", line)):
                codes.append(m.group(1))
    return {code: i for i, code in enumerate(codes)}


def break_card(site, args, k):
    """Changes card k's sample precision from 8 to 12 bits in the site's picture of it at
    ratio 1, in place; returns the error number libjpeg then gives (JERR_BAD_PRECISION)."""
    folder = os.path.join(site, "pictures", "1x")
    name = next(n for n in os.listdir(folder) if n.startswith(f"{k:02d}-"))
    with open(os.path.join(folder, name), "rb") as f:
        jpeg = bytearray(f.read())
    sof = jpeg.find(b"\xff\xc0")
    if sof < 0 or jpeg[sof + 4] != 8:
        raise Failure(f"{name}: no baseline frame header of 8-bit samples found")
    jpeg[sof + 4] = 12
    with open(os.path.join(folder, name), "wb") as f:
        f.write(jpeg)
    return jpeg_error_numbers(args.jpeg_include)["JERR_BAD_PRECISION"]


# Whether the page's service worker is active; false after half a second without one.
SERVICE_WORKER_READY = ("'serviceWorker' in navigator && Promise.race([navigator.serviceWorker.ready.then(() => true),"
                        " new Promise(r => setTimeout(() => r(false), 500))])")


# Every file the site's service worker holds, by URL: the caches of the page's origin.
CACHED_FILES = ("caches.keys().then(names => Promise.all(names.map(n => caches.open(n).then(c => c.keys()))))"
                ".then(lists => lists.flat().map(r => r.url))")


def test_offline(args):
    """Served from a folder of its host, the site can be installed as an app named with the
    application's title that opens that folder; once loaded and reloaded, its service
    worker holds every file of the site, and it loads and runs with the network gone: the
    server stopped with its connections, nothing kept by the browser's HTTP cache (every
    file served no-store), the browser offline where its driver can take it so."""
    with Site(args, prefix=SUB_PATH, no_store=True) as site:
        if args.engine == "chromium":
            errors = site.page.send("Page.getInstallabilityErrors")["installabilityErrors"]
            check(not errors, f"chromium would not install the site: {[e['errorId'] for e in errors]}")
        else:
            print("  skip whether the browser would install the site (chromium only: its protocol asks)")
        # The manifest as the page links it, its URLs resolved against its own.
        manifest = site.js("(async () => { const url = document.querySelector('link[rel=manifest]').href;"
                           " return {url, data: await (await fetch(url)).json()}; })()", await_promise=True)
        data = manifest["data"]
        # The installed app is named as the task bar entry names the program: by its title.
        check(data.get("short_name") == application_title(site),
              f"the app's short name is {data.get('short_name')!r}, not the application's title"
              f" {application_title(site)!r}")
        # Installed, it opens the folder the site was installed from, and keeps to it.
        for key in ("start_url", "scope"):
            value = data.get(key)
            resolved = site.js(f"new URL({json.dumps(value or '')}, {json.dumps(manifest['url'])}).href")
            check(value is not None and resolved == site.server.url,
                  f"the manifest's {key} {value!r} is {resolved}, not the site's folder {site.server.url}")
        sizes = {i.get("sizes") for i in data.get("icons", [])}
        check({"192x192", "512x512"} <= sizes, f"the manifest's icons are of sizes {sizes}")
        for icon in data.get("icons", []):
            path = icon.get("src", "").split("?")[0]
            check(os.path.exists(os.path.join(args.site, path)), f"the manifest names {path}, not in the site")
        site.page.wait_for(SERVICE_WORKER_READY, what="a service worker ready")
        site.load(reload=True)
        site.page.wait_for("!!navigator.serviceWorker.controller", what="the page controlled by its service worker")
        # The worker's own script is kept by its registration, not in its cache; of the
        # pictures, the set the page shows, which the page goes on fetching after its start.
        mine = os.path.join("pictures", f"{cdp.picture_set(site.page.scale):g}x")
        files = {site.server.url + os.path.relpath(os.path.join(d, f), args.site).replace(os.sep, "/")
                 for d, _, names in os.walk(args.site) for f in names if f != "sw.js"
                 if not os.path.relpath(d, args.site).startswith("pictures") or os.path.relpath(d, args.site) == mine}

        def missing():
            return sorted((files | {site.server.url}) - set(site.js(CACHED_FILES, await_promise=True)))

        with contextlib.suppress(Failure):
            poll(lambda: not missing(), interval=0.2, what="every file of the site in the service worker's cache")
        left = missing()
        check(not left, f"the service worker's cache lacks {left}")
        site.server.stop()
        done = site.page.go_offline()
        print(f"  offline: the server stopped, every file served no-store; {done or 'the browser not told (not in ' + args.engine + ': its driver has no network switch)'}")
        if done:
            check(site.js("navigator.onLine") is False, "the browser is not offline")
        # The network is gone: what the worker does not hold, it asks the network for, in vain.
        fetched = site.js("fetch('not-in-the-site.txt').then(r => 'status ' + r.status, e => 'failed')",
                          await_promise=True)
        check(fetched == "failed", f"with the network gone, a file the worker does not hold came back with {fetched}")
        site.load(reload=True)
        check(site.js("!!navigator.serviceWorker.controller"), "the offline page has no service worker")
        site.page.key("Enter")
        site.expect_cards([1], "offline, after Enter")
        site.click("Button2")
        poll(lambda: site.lines_shown() == (True, True), what="the code lines, offline")


def test_privacy(args):
    """Nothing is asked of another origin, by the page or its service worker, and nothing
    is stored: no cookie, no local or session storage, no IndexedDB; the only cache holds
    the site's own files."""
    attached = {}  # session: (target type, URL)

    def watch(site):
        site.page.send("Network.enable")
        # Each new target (the service worker) waits until its requests are watched too.
        site.browser.send("Target.setAutoAttach", autoAttach=True, waitForDebuggerOnStart=True, flatten=True)

    def attach_new(site):
        b = site.browser
        for _, method, params in list(b.events):
            if method == "Target.attachedToTarget" and params["sessionId"] not in attached:
                s = params["sessionId"]
                attached[s] = (params["targetInfo"]["type"], params["targetInfo"]["url"])
                try:
                    b.send("Network.enable", session=s, timeout=10)
                except Failure:
                    pass  # a target that has no network of its own
                if params.get("waitingForDebugger"):
                    b.send("Runtime.runIfWaitingForDebugger", session=s, timeout=10)
        return False

    with Site(args, before_load=watch) as site:
        b = site.browser
        poll(lambda: attach_new(site) or site.js(SERVICE_WORKER_READY, await_promise=True),
             what="a service worker ready")
        site.page.key("Enter")
        site.click("Button2")
        site.click("Button3")
        site.load(reload=True)
        attach_new(site)
        site.page.key("Enter")
        site.page.settle()
        attach_new(site)
        origin = site.server.origin
        requests = {}
        for session, method, params in list(b.events):
            # The site's own targets: the page and what it started (not the browser's own).
            kind, url = ("page", origin + "/") if session == site.page.session else attached.get(session, ("", ""))
            if method == "Network.requestWillBeSent" and url.startswith(origin + "/"):
                requests.setdefault(kind, []).append(params["request"]["url"])
        print("  requests seen: " + ", ".join(f"{len(v)} by the {k.replace('_', ' ')}" for k, v in requests.items()))
        check(requests.get("page"), "no request of the page seen")
        check(requests.get("service_worker"), "no request of the service worker seen")
        foreign = [u for urls in requests.values() for u in urls
                   if not (u.startswith(origin + "/") or u.startswith(("data:", "blob:")))]
        check(not foreign, f"requests to another origin: {foreign[:5]}")
        cookies = site.page.send("Network.getAllCookies")["cookies"]
        check(not cookies, f"cookies: {cookies}")
        stored = site.js("[localStorage.length, sessionStorage.length]")
        check(stored == [0, 0], f"local and session storage hold {stored}")
        dbs = site.page.send("IndexedDB.requestDatabaseNames", securityOrigin=origin)["databaseNames"]
        check(not dbs, f"IndexedDB databases: {dbs}")
        usage = site.page.send("Storage.getUsageAndQuota", origin=origin)
        other = {u["storageType"]: u["usage"] for u in usage["usageBreakdown"]
                 if u["usage"] and u["storageType"] not in ("service_workers", "cache_storage")}
        check(not other, f"storage used beyond the service worker's cache: {other}")
        caches = site.page.send("CacheStorage.requestCacheNames", securityOrigin=origin)["caches"]
        files = {os.path.relpath(os.path.join(d, f), args.site) for d, _, names in os.walk(args.site) for f in names}
        for cache in caches:
            entries = site.page.send("CacheStorage.requestEntries", cacheId=cache["cacheId"], skipCount=0,
                                     pageSize=1000)["cacheDataEntries"]
            for e in entries:
                url = e["requestURL"]
                path = url[len(origin) + 1:].split("?")[0] if url.startswith(origin + "/") else None
                check(path is not None and (path == "" or path in files),
                      f"cache {cache['cacheName']!r} holds {url}, not one of the site's files")


def shot_axe(site, args, context):
    """axe-core's WCAG 2.2 A and AA rules find no violation in the page as it stands."""
    if not args.axe:
        raise Failure("no axe-core folder given (--axe)")
    with open(os.path.join(args.axe, "node_modules", "axe-core", "axe.min.js"), encoding="utf-8") as f:
        site.js(f.read())
    result = site.js(
        "axe.run(document, {runOnly: {type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa',"
        " 'wcag22aa']}}).then(r => ({violations: r.violations.map(v => [v.id, v.help, v.nodes.map(n => n.target.join(' '))]),"
        " passes: r.passes.length, version: axe.version}))",
        await_promise=True,
    )
    for rule, text, nodes in result["violations"]:
        check(False, f"axe-core {rule}: {text} ({', '.join(nodes[:4])})")
    print(f"  axe-core {result['version']}, {context}: {len(result['violations'])} violations, "
          f"{result['passes']} rules passed")


def test_axe(args):
    """axe-core finds no WCAG 2.2 A or AA violation at the start, nor with a card and the
    code lines shown, nor with the error dialog of a broken picture open."""
    # Only a registry out of reach skips it: axe_install.sh leaves the reason.
    unreachable = os.path.join(args.axe or "", "unreachable")
    if args.axe and os.path.exists(unreachable):
        with open(unreachable, encoding="utf-8") as f:
            print(f"SKIP: axe-core is not installed: {f.read().strip()}")
        sys.exit(77)
    with Site(args) as site:
        with row("at start"):
            shot_axe(site, args, "at start")
        with row("a card and the code lines"):
            site.page.key("Enter")
            site.click("Button2")
            poll(lambda: site.lines_shown() == (True, True), what="the code lines")
            site.expect_cards([1], "after Enter")
            shot_axe(site, args, "with a card and the code lines shown")
    with row("the error dialog"), broken_site(args) as (folder, _), Site(args, folder=folder) as site:
        site.page.key("Enter")
        site.page.wait_for("!!document.querySelector('dialog[open]')", what="the error dialog")
        site.page.settle()
        shot_axe(site, args, "with the error dialog open")


TESTS = {name[5:]: fn for name, fn in globals().items() if name.startswith("test_")}
# The tests an engine cannot make, and why; Chromium makes every one.
CHROMIUM_ONLY = {
    "accessibility": "the accessibility tree is Chromium's protocol's alone",
    "axe": "axe-core is run in Chromium alone",
    "privacy": "the service worker's requests and the page's storage are seen through Chromium's protocol alone",
}
CANNOT = {
    "chromium": {},
    "firefox": dict(CHROMIUM_ONLY,
                    rescale="its ratio is a preference read as it starts: it cannot change on a loaded page",
                    scroll="its driver sends no wheel input"),
    "webkit": dict(CHROMIUM_ONLY,
                   rescale="its ratio is GDK_SCALE, read as it starts: it cannot change on a loaded page",
                   scroll="its windows are at least 447 CSS pixels wide: no viewport smaller than the controls"),
}
BROWSERS = {"chromium": (cdp.CHROMIUM, "chromium"), "firefox": (bidi.FIREFOX, "firefox-esr"),
            "webkit": (webkit.DRIVER, "webkit2gtk-driver")}


def made_in(name, engine):
    """Whether the row `name` is made in `engine`: "(chromium only: why)" makes it in that
    engine alone, "(not in firefox, webkit: why)" in the others."""
    if m := re.search(r"\((\w+) only:", name):
        return m.group(1) == engine
    m = re.search(r"\(not in ([\w, ]+):", name)
    return not (m and engine in re.split(r",\s*", m.group(1)))

# ---------------------------------------------------------------------------------------

failures = []


def check(condition, message):
    if not condition:
        failures.append(f"{current_row[-1] + ': ' if current_row else ''}{message}")
        print(f"FAIL: {failures[-1]}", flush=True)


current_row = []


@contextlib.contextmanager
def row(name):
    """One row of a table: a failure in it is reported, and the next row runs."""
    current_row.append(name)
    before = len(failures)
    try:
        yield
    except Failure as e:
        check(False, str(e))
    finally:
        current_row.pop()
    print(f"  {'ok  ' if len(failures) == before else 'FAIL'} {name}", flush=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--djpeg", default="/usr/bin/djpeg")
    parser.add_argument("--jpeg-include", default="/usr/include", help="the page's libjpeg's headers")
    parser.add_argument("--axe")
    parser.add_argument("--engine", choices=sorted(CANNOT), default="chromium")
    parser.add_argument("test", choices=sorted(TESTS))
    args = parser.parse_args()
    if args.test in CANNOT[args.engine]:
        print(f"SKIP: {args.test} is not checked in {args.engine}: {CANNOT[args.engine][args.test]}")
        return 77
    program, package = BROWSERS[args.engine]
    needed = [program] + ([webkit.MINIBROWSER, webkit.XVFB] if args.engine == "webkit" else [])
    missing = [p for p in needed if not os.access(p, os.X_OK)]
    if missing:
        print(f"missing: {', '.join(missing)} (scripts/deps.sh web installs {package}"
              f"{' and xvfb' if args.engine == 'webkit' else ''})")
        return 1 if os.environ.get("CI") else 77
    if not os.path.exists(os.path.join(args.site, "index.html")):
        print(f"FAIL: no index.html in {args.site}")
        return 1
    args.design = Design(args.source)
    args.references = cdp.ReferenceSets(args.djpeg, os.path.join(args.source, "cards"))
    started = time.monotonic()
    try:
        TESTS[args.test](args)
    except Failure as e:
        check(False, str(e))
    print(f"web {args.engine} {args.test}: {'all checks passed' if not failures else f'{len(failures)} failures'}"
          f" in {time.monotonic() - started:.1f} s")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
