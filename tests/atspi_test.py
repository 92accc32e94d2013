#!/usr/bin/python3
"""What a screen reader finds of the running program over AT-SPI: a frame named after
its caption; "suivant" focused; hidden pictures and code lines never showing; and, as a
screen reader that keeps what it has read up to date with the program's events sees it,
each card and the code lines showing and visible once shown, whether pressed by key or
by the AT-SPI Press action.

Usage: atspi_test.py (in a session with the program's window focused)
       atspi_test.py top-card: prints the name of the card on top, if one shows"""

import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

CAPTION = "Morvelin 32 cartes"
SUIT_LINE = "PI COE TRE CAR"
VALUE_LINE = "10 8 ROI N9 VAL pAS 7 DAME"
CREDIT = "Conçu par l'équipe de Morvelin"
ALWAYS_SHOWN = {"suivant", "Code", "Alea", CREDIT, "12 07 2002"}

failures = []


def check(ok, message):
    if not ok:
        failures.append(message)
        print("FAIL: " + message, flush=True)


def find_frame():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        for j in range(app.get_child_count() if app else 0):
            window = app.get_child_at_index(j)
            if window and window.get_name() == CAPTION:
                return window
    return None


def descendants(obj):
    for i in range(obj.get_child_count()):
        child = obj.get_child_at_index(i)
        if child:
            yield child
            yield from descendants(child)


def has(obj, state):
    return obj.get_state_set().contains(state)


def showing(obj):
    return has(obj, Atspi.StateType.SHOWING)


def shown_and_visible(obj):
    return showing(obj) and has(obj, Atspi.StateType.VISIBLE)


class Window:
    """The frame's controls, read once: from then on their states come from the cache
    that events keep up to date, as in a screen reader."""

    def __init__(self, frame):
        self.controls = [o for o in descendants(frame) if o.get_role() in (
            Atspi.Role.PUSH_BUTTON, Atspi.Role.LABEL, Atspi.Role.IMAGE,
            Atspi.Role.STATUS_BAR, Atspi.Role.NOTIFICATION)]
        self.cards = [o for o in self.controls if o.get_role() == Atspi.Role.IMAGE]
        self.named = {o.get_name(): o for o in self.controls}
        for o in self.controls:
            o.get_state_set()

    def showing_names(self):
        return {o.get_name() for o in self.controls if showing(o)}

    def as_expected(self, names):
        return self.showing_names() == ALWAYS_SHOWN | set(names) and all(
            name in self.named and shown_and_visible(self.named[name]) for name in names)

    def expect_shown(self, when, names):
        """Exactly the always shown controls and `names` report showing, once the press's
        events have arrived; `names` also visible."""
        if wait_until(lambda: self.as_expected(names), 5):
            return
        check(self.showing_names() == ALWAYS_SHOWN | set(names),
              f"{when}: showing {sorted(self.showing_names())}, not "
              f"{sorted(ALWAYS_SHOWN | set(names))}")
        for name in names:
            o = self.named.get(name)
            check(o is not None and shown_and_visible(o), f"{when}: '{name}' not showing and visible")


def wait_until(condition, seconds=10):
    """Runs the event loop until condition() holds; returns whether it did."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        if condition():
            return True
        time.sleep(0.05)
    return False


def key(name):
    subprocess.run(["xdotool", "key", name], check=True)


def top_card():
    """The last showing graphic lies over the others."""
    wait_until(lambda: find_frame() is not None)
    frame = find_frame()
    cards = [o.get_name() for o in descendants(frame) if o.get_role() == Atspi.Role.IMAGE
             and showing(o)] if frame else []
    if cards:
        print(cards[-1])
    return 0


def main():
    Atspi.init()
    if sys.argv[1:] == ["top-card"]:
        return top_card()
    wait_until(lambda: find_frame() is not None)
    frame = find_frame()
    if frame is None:
        print("FAIL: no accessible window named " + CAPTION)
        return 1

    check(frame.get_role() == Atspi.Role.FRAME,
          f"the window's role is {frame.get_role_name()}, not frame")
    # Keeping the cache up to date, as a screen reader does, needs a listener.
    listener = Atspi.EventListener.new(lambda event: None)
    for event in ("object:state-changed", "object:property-change", "object:children-changed",
                  "window", "focus"):
        listener.register(event)
    app = frame.get_application()
    app.set_cache_mask(Atspi.Cache.ALL)

    window = Window(frame)
    check(len(window.cards) == 32, f"{len(window.cards)} graphics, not 32")
    suivant = window.named.get("suivant")
    check(suivant is not None and wait_until(lambda: has(suivant, Atspi.StateType.FOCUSED)),
          "'suivant' is not focused at start")
    window.expect_shown("at start", [])

    key("Return")
    window.expect_shown("after Enter on 'suivant'", ["dix de pique"])

    check(window.named["Code"].do_action(0), "'Code' has no Press action")
    window.expect_shown("after 'Code' by its Press action", ["dix de pique", SUIT_LINE, VALUE_LINE])

    key("Return")
    window.expect_shown("after the second Enter", ["huit de cœur"])

    # Which card "Alea" picks depends on the hidden counter: after a step, one card only.
    # The counter moves on once a second from start, and from 1 on names a card.
    wait_until(lambda: False, 1.2)
    check(window.named["Alea"].do_action(0), "'Alea' has no Press action")
    wait_until(lambda: len([o for o in window.cards if shown_and_visible(o)]) == 1
               and not showing(window.named["huit de cœur"]), 2)
    cards = [o.get_name() for o in window.cards if showing(o)]
    check(len(cards) == 1, f"after 'Alea': showing cards {cards}, not one")
    if cards:
        window.expect_shown("after 'Alea'", cards)

    print("AT-SPI: %s" % ("all checks passed" if not failures else f"{len(failures)} failed"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
