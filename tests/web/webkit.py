"""Drives Debian's WebKitGTK MiniBrowser through WebKitWebDriver (classic W3C WebDriver over
HTTP): the same page a test speaks to in cdp.py, for WebKit.

Each browser has an X server (Xvfb) of its own, a home and runtime folder of its own, and
ends with them. Its device pixel ratio is a real scale, GDK_SCALE in its environment, so a
browser is started per ratio, and only whole ratios are possible. Input reaches the page as
W3C actions (real key and pointer events), pixels come from the screen (Take Screenshot).

Automation mode drops the page's console: the page's errors are caught by a listener that
the test's server puts before the page's own scripts (PAGE_ERRORS), which sees what the
page's scripts see (console.error, uncaught exceptions and rejections, a file that failed
to load), not the browser's own messages nor the service worker's.
"""

import base64
import json
import os
import socket
import subprocess
import tempfile
import time
import urllib.error
import urllib.request

from cdp import SETTLE, TIMEOUT, Driven, Failure, png_decode, poll, webdriver_key_actions

DRIVER = os.environ.get("MORVELIN_WEBKITDRIVER", "/usr/bin/WebKitWebDriver")
MINIBROWSER = os.environ.get("MORVELIN_MINIBROWSER", "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser")
XVFB = "/usr/bin/Xvfb"

# Put before the page's own scripts: what the page's console would show as errors.
PAGE_ERRORS = """(() => {
    const seen = window.__pageErrors = [];
    for (const name of ['error', 'assert']) {
        const original = console[name];
        console[name] = function (...args) {
            if (name === 'error' || !args[0]) seen.push(args.slice(name === 'assert' ? 1 : 0).map(String).join(' '));
            return original.apply(this, args);
        };
    }
    addEventListener('error', e => seen.push(e.error ? String(e.error.stack || e.error) : e.message
        || 'failed to load ' + ((e.target && (e.target.src || e.target.href)) || 'a file')), true);
    addEventListener('unhandledrejection', e => seen.push('unhandled rejection: ' + e.reason));
})();"""


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class WebKit(Driven):
    """MiniBrowser at a device pixel ratio of `scale` (whole), in an Xvfb of its own, reached
    over one WebDriver session."""

    name = "webkit"
    grace = 0  # the driver and the X server live on after the session: ended at once
    # The server puts PAGE_ERRORS and the tests' early scripts into the page (Site).
    scripts_from_server = True

    def __init__(self, scale=1):
        if scale != int(scale):
            raise Failure(f"webkit's ratio is GDK_SCALE, a whole number, not {scale}")
        self.folder = tempfile.mkdtemp(prefix="morvelin-webkit-")
        self.processes = []
        self.log = open(os.path.join(self.folder, "webkit.log"), "wb")
        try:
            self._start(int(scale))
        except BaseException:
            self.close()
            raise

    def _start(self, scale):
        # With no window manager the X focus follows the pointer, which rests at the
        # screen's centre: the screen is small enough for the window at its top left to
        # cover that, and so to have the focus, as a person's window has.
        read, write = os.pipe()
        screen = f"{900 * scale}x{700 * scale}x24"
        xvfb = subprocess.Popen([XVFB, "-displayfd", str(write), "-screen", "0", screen, "-nolisten", "tcp"],
                                pass_fds=[write], stdout=self.log,
                                stderr=self.log, stdin=subprocess.DEVNULL, start_new_session=True)
        self.processes.append(xvfb)
        os.close(write)
        number = b""
        deadline = time.monotonic() + TIMEOUT
        os.set_blocking(read, False)
        while not number.endswith(b"\n"):
            if xvfb.poll() is not None:
                raise Failure(f"Xvfb ended with status {xvfb.returncode}: {self.stderr()}")
            if time.monotonic() > deadline:
                raise Failure("Xvfb gave no display number")
            try:
                number += os.read(read, 16)
            except BlockingIOError:
                time.sleep(0.05)
        os.close(read)
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "GDK_SCALE", "GDK_DPI_SCALE")}
        env.update(DISPLAY=":" + number.decode().strip(), GDK_BACKEND="x11", GDK_SCALE=str(scale), HOME=self.folder,
                   XDG_RUNTIME_DIR=self.folder, XDG_CONFIG_HOME=os.path.join(self.folder, "config"),
                   XDG_CACHE_HOME=os.path.join(self.folder, "cache"),
                   XDG_DATA_HOME=os.path.join(self.folder, "data"))
        # A free port may be taken by another program before the driver listens on it:
        # then another one.
        for _ in range(5):
            self.port = free_port()
            driver = subprocess.Popen([DRIVER, f"--port={self.port}", "--host=127.0.0.1"], env=env, stdout=self.log,
                                      stderr=self.log, stdin=subprocess.DEVNULL, start_new_session=True)
            self.processes.append(driver)

            def ready():
                if driver.poll() is not None:
                    return "ended"
                try:
                    self.request("GET", "/status", timeout=2)
                    return "ready"
                except (OSError, Failure):
                    return None

            if poll(ready, interval=0.1, what="WebKitWebDriver") == "ready":
                break
            if "Unable to listen" not in self.stderr():
                raise Failure(f"WebKitWebDriver ended with status {driver.returncode}: {self.stderr()}")
        else:
            raise Failure(f"WebKitWebDriver found no port to listen on: {self.stderr()}")
        options = {"binary": MINIBROWSER, "args": ["--automation"]}
        reply = self.request("POST", "/session", {"capabilities": {"alwaysMatch": {"webkitgtk:browserOptions": options}}},
                             timeout=60)
        self.session = f"/session/{reply['sessionId']}"
        self.version = reply["capabilities"].get("browserVersion")

    def request(self, method, path, body=None, timeout=TIMEOUT):
        data = json.dumps(body).encode() if body is not None else None
        request = urllib.request.Request(f"http://127.0.0.1:{self.port}{path}", data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=timeout) as reply:
                return json.loads(reply.read() or b"{}").get("value")
        except urllib.error.HTTPError as e:
            try:
                value = json.loads(e.read()).get("value", {})
            except ValueError:
                value = {}
            raise Failure(f"WebDriver {method} {path.split('/')[-1]}: {value.get('error')} {value.get('message', '')}")

    def send(self, method, path, body=None, timeout=TIMEOUT):
        return self.request(method, self.session + path, body, timeout)

    def new_page(self, width=800, height=600, scale=1, mobile=False):
        if mobile:
            raise Failure("no phone emulation in webkit")
        self.page = WebKitPage(self, scale)
        self.page.viewport(width, height)
        return self.page

    def console_errors(self):
        """What the page's listener saw: its scripts' errors in the document now loaded."""
        return self.page.evaluate("window.__pageErrors || ['no listener of the page errors']")

    def farewell(self):
        if getattr(self, "session", None):
            self.request("DELETE", self.session, timeout=10)


class WebKitPage:
    """The session's one window: the page the tests speak to."""

    def __init__(self, browser, scale):
        self.browser, self.scale = browser, scale

    def send(self, method, path, body=None):
        return self.browser.send(method, path, body)

    def viewport(self, width, height, scale=None, mobile=False):
        """Sizes the window so that its viewport is width x height CSS pixels (the window
        at least 447 wide)."""
        if scale is not None and scale != self.scale:
            raise Failure("webkit's ratio is set as it starts")
        want = [width, height]
        outer = list(want)
        for _ in range(3):
            self.send("POST", "/window/rect", {"width": outer[0], "height": outer[1]})
            got = self.evaluate("[innerWidth, innerHeight]")
            if got == want:
                return
            outer = [o + w - g for o, w, g in zip(outer, want, got)]
        raise Failure(f"webkit's viewport is {got}, not {want}")

    def evaluate(self, expression, await_promise=False):
        # The expression is evaluated as the page's own script would be, its value (or that
        # of its promise) returned.
        script = ("const done = arguments[arguments.length - 1];"
                  " try { Promise.resolve((0, eval)(arguments[0])).then(v => done({value: v}),"
                  " e => done({error: String(e && e.stack || e)})); }"
                  " catch (e) { done({error: String(e && e.stack || e)}); }")
        reply = self.send("POST", "/execute/async", {"script": script, "args": [expression]})
        if reply is None or "error" in reply:
            raise Failure(f"in the page, {expression[:80]!r}: {reply and reply['error']}")
        return reply.get("value")

    def wait_for(self, expression, what=None, timeout=TIMEOUT):
        return poll(lambda: self.evaluate(expression, await_promise=True), timeout=timeout,
                    what=what or expression)

    def navigate(self, url):
        self.send("POST", "/url", {"url": url})

    def reload(self):
        self.send("POST", "/refresh", {})

    def add_init_script(self, source):
        # Classic WebDriver has no such call: the test's server puts it into the page.
        return False

    def go_offline(self):
        # Classic WebDriver has no network switch: nothing done here.
        return None

    def settle(self):
        self.evaluate(SETTLE, await_promise=True)

    def screenshot(self, clip=None):
        """The viewport, in device pixels; clip is (x, y, width, height) in CSS pixels."""
        shot = png_decode(base64.b64decode(self.send("GET", "/screenshot")))
        if not clip:
            return shot
        x, y, w, h = (int(v * self.scale) for v in clip)
        x1, y1 = min(x + w, shot.width), min(y + h, shot.height)
        rgb = b"".join(shot.row(row, x, x1) for row in range(y, y1))
        return type(shot)(x1 - x, y1 - y, rgb)

    def _actions(self, actions):
        self.send("POST", "/actions", {"actions": actions})
        self.send("DELETE", "/actions")

    def key(self, name, modifiers=(), up=True):
        actions = webdriver_key_actions(name, modifiers, up)
        self._actions([{"type": "key", "id": "keyboard", "actions": actions}])

    def click(self, x, y):
        self._actions([{"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
                        "actions": [{"type": "pointerMove", "x": int(x), "y": int(y), "origin": "viewport"},
                                    {"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}]}])
