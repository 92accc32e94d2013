"""Drives Debian's Firefox ESR, headless, through the WebDriver BiDi it serves itself (no
geckodriver): the same page a test speaks to in cdp.py, for Gecko.

Each Firefox has a fresh profile in a folder of its own and ends with it. Its device pixel
ratio is a real scale, set in the profile (layout.css.devPixelsPerPx) before it starts, so
a browser is started per ratio. Input reaches the page as real input events
(input.performActions), pixels come from the screen (browsingContext.captureScreenshot).
"""

import base64
import json
import os
import re
import subprocess
import tempfile
import threading
import time

import websocket

from cdp import SETTLE, TIMEOUT, Driven, Failure, png_decode, poll, webdriver_key_actions

FIREFOX = os.environ.get("MORVELIN_FIREFOX", "/usr/bin/firefox-esr")



def value_of(remote):
    """A BiDi remote value as Python's."""
    kind = remote.get("type")
    if kind in ("undefined", "null"):
        return None
    if kind in ("string", "boolean"):
        return remote["value"]
    if kind == "number":
        v = remote["value"]
        if isinstance(v, str):  # NaN, -0, Infinity
            return float(v.replace("Infinity", "inf")) if v != "-0" else 0
        return v
    if kind in ("array", "set"):
        return [value_of(v) for v in remote.get("value", [])]
    if kind in ("object", "map"):
        return {k if isinstance(k, str) else value_of(k): value_of(v) for k, v in remote.get("value", [])}
    return remote.get("value")


class Firefox(Driven):
    """Headless Firefox with a profile of its own, at a device pixel ratio of `scale`,
    reached over one BiDi session."""

    name = "firefox"

    def __init__(self, scale=1):
        self.folder = tempfile.mkdtemp(prefix="morvelin-firefox-")
        profile = os.path.join(self.folder, "profile")
        os.mkdir(profile)
        prefs = {
            "layout.css.devPixelsPerPx": f'"{scale}"',
            # Nothing of the browser's own on the network, no first-run pages.
            "browser.shell.checkDefaultBrowser": "false",
            "browser.startup.homepage_override.mstone": '"ignore"',
            "datareporting.policy.dataSubmissionEnabled": "false",
            "toolkit.telemetry.reportingpolicy.firstRun": "false",
            "app.update.enabled": "false",
            "network.captive-portal-service.enabled": "false",
            "network.connectivity-service.enabled": "false",
            "browser.safebrowsing.malware.enabled": "false",
            "browser.safebrowsing.phishing.enabled": "false",
            "extensions.update.enabled": "false",
            "browser.newtabpage.enabled": "false",
            # A headless window is never the active one: it is taken as active, as a
            # person's window is, so that focus events reach the page.
            "focusmanager.testmode": "true",
            # Screen pixels as the page put them: no colour management.
            "gfx.color_management.mode": "0",
        }
        with open(os.path.join(profile, "user.js"), "w", encoding="utf-8") as f:
            for key, value in prefs.items():
                f.write(f'user_pref("{key}", {value});\n')
        env = dict(os.environ, HOME=self.folder, XDG_CONFIG_HOME=os.path.join(self.folder, "config"),
                   XDG_CACHE_HOME=os.path.join(self.folder, "cache"), XDG_RUNTIME_DIR=self.folder,
                   MOZ_HEADLESS="1")
        env.pop("DISPLAY", None)
        self.log = open(os.path.join(self.folder, "firefox.log"), "wb")
        self.process = subprocess.Popen(
            [FIREFOX, "--headless", "--no-remote", "--profile", profile, "--remote-debugging-port", "0",
             "--remote-allow-hosts", "127.0.0.1", "about:blank"],
            stdout=self.log, stderr=self.log, stdin=subprocess.DEVNULL, env=env, start_new_session=True)

        def connected():
            if self.process.poll() is not None:
                raise Failure(f"firefox ended with status {self.process.returncode}: {self.stderr()}")
            # It picks a free port itself, and says which.
            with open(os.path.join(self.folder, "firefox.log"), "rb") as f:
                said = re.search(rb"WebDriver BiDi listening on (ws://127\.0\.0\.1:\d+)", f.read())
            if not said:
                return None
            try:
                return websocket.create_connection(said.group(1).decode() + "/session", timeout=None,
                                                   suppress_origin=True)
            except (OSError, websocket.WebSocketException):
                return None

        self.ws = poll(connected, interval=0.1, what="firefox's WebDriver BiDi")
        self.next_id = 0
        self.lock = threading.Lock()
        self.replies = {}
        self.events = []
        self.arrived = threading.Condition()
        self.closed = False
        threading.Thread(target=self._read, daemon=True).start()
        self.version = self.send("session.new", capabilities={})["capabilities"].get("browserVersion")
        self.send("session.subscribe", events=["log.entryAdded"])

    def _read(self):
        while True:
            try:
                message = json.loads(self.ws.recv())
            except Exception:
                with self.arrived:
                    self.closed = True
                    self.arrived.notify_all()
                return
            with self.arrived:
                if message.get("type") == "event":
                    self.events.append((message["method"], message.get("params", {})))
                elif "id" in message:
                    self.replies[message["id"]] = message
                self.arrived.notify_all()

    def send(self, method, timeout=TIMEOUT, **params):
        with self.lock:
            self.next_id += 1
            ident = self.next_id
        self.ws.send(json.dumps({"id": ident, "method": method, "params": params}))
        deadline = time.monotonic() + timeout
        with self.arrived:
            while ident not in self.replies:
                if self.closed:
                    raise Failure(f"the BiDi connection closed during {method}: {self.stderr()}")
                left = deadline - time.monotonic()
                if left <= 0:
                    raise Failure(f"no answer to {method} within {timeout:.0f} s")
                self.arrived.wait(left)
            reply = self.replies.pop(ident)
        if reply.get("type") == "error":
            raise Failure(f"{method}: {reply.get('error')} {reply.get('message', '')}")
        return reply.get("result", {})

    def console_errors(self):
        """The page's console errors and uncaught exceptions seen so far."""
        with self.arrived:
            return [p.get("text") for m, p in self.events if m == "log.entryAdded" and p.get("level") == "error"]

    def new_page(self, width=800, height=600, scale=1, mobile=False):
        if mobile:
            raise Failure("no phone emulation in firefox")
        # A window of its own, made through BiDi: the headless window Firefox starts with
        # never has the focus (no focus events, Space no click); one made so has it.
        first = self.send("browsingContext.getTree")["contexts"][0]["context"]
        context = self.send("browsingContext.create", type="window")["context"]
        self.send("browsingContext.close", context=first)
        self.send("browsingContext.activate", context=context)
        page = FirefoxPage(self, context, scale)
        page.viewport(width, height)
        return page

    def farewell(self):
        self.send("browser.close", timeout=5)


class FirefoxPage:
    """One browsing context: the page the tests speak to."""

    def __init__(self, browser, context, scale):
        self.browser, self.context, self.scale = browser, context, scale

    def send(self, method, **params):
        return self.browser.send(method, **params)

    def viewport(self, width, height, scale=None, mobile=False):
        if scale is not None and scale != self.scale:
            raise Failure("firefox's ratio is set as it starts")
        self.send("browsingContext.setViewport", context=self.context,
                  viewport={"width": width, "height": height})

    def evaluate(self, expression, await_promise=False):
        reply = self.send("script.evaluate", expression=expression, target={"context": self.context},
                          awaitPromise=await_promise, resultOwnership="none")
        if reply.get("type") == "exception":
            details = reply.get("exceptionDetails", {})
            raise Failure(f"in the page, {expression[:80]!r}: {details.get('text')}")
        return value_of(reply["result"])

    def wait_for(self, expression, what=None, timeout=TIMEOUT):
        return poll(lambda: self.evaluate(expression, await_promise=True), timeout=timeout,
                    what=what or expression)

    def navigate(self, url):
        self.send("browsingContext.navigate", context=self.context, url=url, wait="complete")

    def reload(self):
        self.send("browsingContext.reload", context=self.context, wait="complete")

    def add_init_script(self, source):
        """Runs `source` in each document of the page before the document's own scripts."""
        self.send("script.addPreloadScript", functionDeclaration="() => {" + source + "\n}",
                  contexts=[self.context])
        return True

    def go_offline(self):
        """Takes the network away from the page; returns what was done, or None where this
        Firefox has no such command (Debian 12's ESR 140 has none; 153 has)."""
        try:
            self.send("emulation.setNetworkConditions", networkConditions={"type": "offline"},
                      contexts=[self.context])
        except Failure as e:
            if "unknown command" in str(e):
                return None
            raise
        return "the browser offline (emulation.setNetworkConditions)"

    def settle(self):
        self.evaluate(SETTLE, await_promise=True)

    def screenshot(self, clip=None):
        params = {"context": self.context, "origin": "viewport"}
        if clip:
            x, y, w, h = clip
            params["clip"] = {"type": "box", "x": x, "y": y, "width": w, "height": h}
        return png_decode(base64.b64decode(self.send("browsingContext.captureScreenshot", **params)["data"]))

    def _keys(self, actions):
        self.send("input.performActions", context=self.context,
                  actions=[{"type": "key", "id": "keyboard", "actions": actions}])

    def key(self, name, modifiers=(), up=True):
        actions = webdriver_key_actions(name, modifiers, up)
        self._keys(actions)

    def click(self, x, y):
        self.send("input.performActions", context=self.context, actions=[{
            "type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
            "actions": [{"type": "pointerMove", "x": int(x), "y": int(y)},
                        {"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}]}])
