"""The site's pictures, fetched apart from the module, in headless chromium: the set for
the page's ratio, a press and "Alea" made before the picture arrived, offline with the set
kept, the ratio changing under a card, and a fetch that fails.

Usage: pictures_test.py --site DIR --source DIR --djpeg PATH TEST (as web_test.py)
The screen is checked as web_test.py checks it, against the reference decoder on the file
of the set the page shows at its ratio (cdp.picture_set).
"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import web_test  # noqa: E402
from web_test import Site, card_at_second, check, press_in_second, row  # noqa: E402
from cdp import Failure, picture_set, poll  # noqa: E402


def picture_requests(site):
    """The pictures the page itself asked for, in the order it asked: (set, card)."""
    urls = site.js("performance.getEntriesByType('resource').sort((a, b) => a.startTime - b.startTime)"
                   ".map(e => new URL(e.name).pathname)")
    asked = []
    for path in urls:
        parts = path.strip("/").split("/")
        if len(parts) == 3 and parts[0] == "pictures":
            asked.append((float(parts[1][:-1]), int(parts[2][:2])))
    return asked


class Held:
    """The page's requests for card 1's picture held back (DevTools' Fetch domain) until
    released."""

    def __init__(self, site):
        self.site, self.paused = site, []
        site.browser.on("Fetch.requestPaused", lambda _, p: self.paused.append(p))
        site.page.send("Fetch.enable", patterns=[{"urlPattern": "*/pictures/*/01-*"}])

    def release(self):
        poll(lambda: self.paused, what="card 1's picture asked for")
        self.site.page.send("Fetch.disable")  # what is still held goes on
        for paused in self.paused:
            try:
                self.site.page.send("Fetch.continueRequest", requestId=paused["requestId"])
            except Failure:
                pass


def server_pictures(site):
    """The pictures the server was asked for, in order: card numbers."""
    return [int(p.rsplit("/", 1)[1][:2]) for p in site.server.requests if "/pictures/" in p]


def test_ratios(args):
    """At ratios 1, 1.5, 2 and 3 (a phone at 2 and 3), the page asks for the pictures of
    its set alone, card 1 first and then in stack order, and each press shows the card
    pixel for pixel from that set: at its designed size, the area cutting it where the
    design cuts it at ratio 1."""
    rows = [
        ("ratio 1", dict(scale=1)),
        ("ratio 1.5", dict(scale=1.5)),
        ("ratio 2", dict(scale=2)),
        ("phone, ratio 2", dict(width=412, height=915, scale=2, mobile=True)),
        ("phone, ratio 3", dict(width=390, height=844, scale=3, mobile=True)),
    ]
    one = args.references.at(1)
    for name, viewport in rows:
        with row(name), Site(args, **viewport) as site:
            scale = viewport["scale"]
            refs = args.references.at(scale)
            for k in (1, 2, 3):
                site.page.key("Enter")
                site.expect_cards([k], f"{name}: after {k} presses")
                # Its designed size: the set's picture over the ratio, as at ratio 1.
                width, height = refs[k].width / scale, refs[k].height / scale
                check(abs(width - one[k].width) <= 0.5 and abs(height - one[k].height) <= 0.5,
                      f"{name}: card {k} shows at {width:g} x {height:g} CSS px, not "
                      f"{one[k].width} x {one[k].height}")
            poll(lambda: len(picture_requests(site)) >= 32, what="the page's set asked for")
            asked = picture_requests(site)
            sets = {s for s, _ in asked}
            check(sets == {picture_set(scale)}, f"{name}: the page asked for the sets {sorted(sets)}")
            check([k for _, k in asked] == list(range(1, 33)),
                  f"{name}: the pictures were asked for in the order {[k for _, k in asked]}")


def test_before_arrival(args):
    """A press made while card 1 is still on its way shows nothing there, then the card
    once it arrives, pixel for pixel; at ratio 1 and on a phone at ratio 3."""
    rows = [("ratio 1", dict(scale=1)), ("phone, ratio 3", dict(width=390, height=844, scale=3, mobile=True))]
    for name, viewport in rows:
        held = []
        with row(name), Site(args, before_load=lambda site: held.append(Held(site)), **viewport) as site:
            site.page.key("Enter")
            site.expect_unchanged([], f"{name}: Enter while card 1 is held back")
            held[0].release()
            site.expect_cards([1], f"{name}: card 1 once it arrived")


def test_alea_early(args):
    """"Alea" pressed while card 1 is on its way, on a card the page has not fetched yet:
    that card is fetched at once, ahead of the rest of the set, and shows pixel for pixel
    with card 1 still held back; then card 1 comes, and the rest of the set."""
    held = []
    with Site(args, before_load=lambda site: held.append(Held(site))) as site:
        site.page.key("Tab")
        site.page.key("Tab")
        check(site.focused() == "Button3", f"Tab twice focuses {site.focused()!r}, not Button3")
        # Past the cards the set starts with: the counter at card 4 or later.
        site.page.wait_for("performance.now() > 3000", what="three seconds into the load")
        check(server_pictures(site) == [], f"while card 1 is on its way the page asked for cards {server_pictures(site)}")
        picked = card_at_second(press_in_second(site, lambda: site.page.key("Enter"), 4))
        site.expect_cards([picked], f"Alea on card {picked}, card 1 held back")
        asked = server_pictures(site)
        check(asked[:1] == [picked], f"after Alea on card {picked} the page asked for cards {asked} first")
        held[0].release()
        poll(lambda: len(picture_requests(site)) >= 32, what="the whole set asked for")
        rest = [k for _, k in picture_requests(site) if k not in (1, picked)]
        check(rest == sorted(rest), f"after card 1 the set was asked for in the order {rest}")


CACHED_PICTURES = ("caches.keys().then(names => Promise.all(names.map(n => caches.open(n).then(c => c.keys()))))"
                   ".then(lists => lists.flat().filter(r => r.url.includes('/pictures/{}x/')).length)")


def test_offline(args):
    """Once loaded, the page keeps its set: reloaded with the server stopped it shows all
    32 cards; the other sets are not kept."""
    for name, viewport in [("ratio 1", dict(scale=1)), ("ratio 2", dict(scale=2))]:
        with row(name), Site(args, **viewport) as site:
            mine = f"{picture_set(viewport['scale']):g}"
            site.page.wait_for(web_test.SERVICE_WORKER_READY, what="a service worker ready")
            poll(lambda: site.js(CACHED_PICTURES.format(mine), await_promise=True) == 32, timeout=60,
                 what=f"the {mine}x set kept")
            others = [s for s in ("1", "1.5", "2", "3") if s != mine]
            kept = {s: site.js(CACHED_PICTURES.format(s), await_promise=True) for s in others}
            check(not any(kept.values()), f"{name}: other sets kept: {kept}")
            site.server.stop()
            site.load(reload=True)
            for k in range(1, 33):
                site.page.key("Enter")
                site.expect_cards([k], f"{name}, offline: after {k} presses")


def test_ratio_change(args):
    """The ratio changing while a card shows (the page zoomed, another screen): the card
    shows from the new ratio's set, pixel for pixel, and the next press too. The set's
    pictures still arriving then are painted by the page before it has noticed the change
    (Chromium tells it of no change of the screen's scale alone)."""
    for name, (first, second) in [("1 to 2", (1, 2)), ("3 to 1.5", (3, 1.5))]:
        with row(name), Site(args, scale=first) as site:
            site.page.key("Enter")
            site.expect_cards([1], f"{name}: card 1 at ratio {first}")
            site.page.viewport(800, 600, second)
            site.page.wait_for(f"devicePixelRatio === {second}", what=f"ratio {second}")
            site.expect_cards([1], f"{name}: card 1 after the ratio changed to {second}")
            site.page.key("Enter")
            site.expect_cards([2], f"{name}: card 2 at ratio {second}")
            sets = {s for s, _ in picture_requests(site)}
            check(picture_set(second) in sets, f"{name}: no picture of the {second}x set asked for")


def test_fetch_fails(args):
    """A picture whose fetch fails (the network gone) shows nothing and raises no error
    box; shown again, it is fetched again and shows."""

    def blocked(site):
        # The page's own requests, past the service worker: those are the ones blocked.
        site.page.send("Network.enable")
        site.page.send("Network.setBypassServiceWorker", bypass=True)
        site.page.send("Network.setBlockedURLs", urls=["*/pictures/1x/01-*"])
        site.page.send("Page.addScriptToEvaluateOnNewDocument", source="""
            window.__dialogs = 0;
            const original = HTMLDialogElement.prototype.showModal;
            HTMLDialogElement.prototype.showModal = function () { __dialogs++; return original.apply(this, arguments); };""")

    with Site(args, before_load=blocked) as site:
        site.page.key("Enter")
        time.sleep(0.5)  # the blocked fetch fails at once; then nothing is to come
        site.expect_unchanged([], "card 1 whose fetch failed")
        check(site.js("__dialogs") == 0, "an error box for a picture that could not be fetched")
        site.page.send("Network.setBlockedURLs", urls=[])
        for k in range(2, 34):
            site.page.key("Enter")
        site.page.key("Enter")
        site.expect_cards([1], "card 1 shown again, its fetch now possible")
        check(site.js("__dialogs") == 0, "an error box for a picture that could not be fetched")


TESTS = {
    "ratios": test_ratios,
    "before_arrival": test_before_arrival,
    "alea_early": test_alea_early,
    "offline": test_offline,
    "ratio_change": test_ratio_change,
    "fetch_fails": test_fetch_fails,
}

if __name__ == "__main__":
    web_test.TESTS = TESTS
    web_test.ENGINES = {"chromium": set(TESTS), "firefox": set()}
    sys.exit(web_test.main())
