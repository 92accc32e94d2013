"""Drives Debian's chromium, headless, through the DevTools protocol, and serves a folder on
127.0.0.1: what the browser tests and benchmarks share.

Each Browser has a fresh profile in a folder of its own and ends with it; each Server
picks a free port. Input reaches the page as real input events (Input.dispatch*), pixels
come from the screen (Page.captureScreenshot) as a PNG that png_decode reads.
"""

import base64
import functools
import gzip as gzip_module
import http.server
import json
import os
import shutil
import signal
import socket
import struct
import subprocess
import tempfile
import threading
import time
import zlib

import websocket

CHROMIUM = os.environ.get("MORVELIN_CHROMIUM", "/usr/lib/chromium/chromium")

# Every wait polls for its condition up to this long: long enough for a loaded machine,
# never a proof by itself.
TIMEOUT = float(os.environ.get("MORVELIN_WEB_TIMEOUT", "30"))


class Failure(Exception):
    pass


def poll(condition, timeout=TIMEOUT, interval=0.02, what="a condition"):
    """Calls condition() until it returns something true, which is returned."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(interval)


# ---------------------------------------------------------------------------------------
# Pictures


class Image:
    """Pixels as rows of RGB bytes."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i : i + 3])

    def row(self, y, x0=0, x1=None):
        x1 = self.width if x1 is None else x1
        i = y * self.width * 3
        return self.rgb[i + x0 * 3 : i + x1 * 3]


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def png_decode(data):
    """An 8-bit RGB or RGBA PNG, not interlaced, as chromium writes its screenshots."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise Failure("not a PNG")
    pos, idat, header = 8, [], None
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos : pos + 4])
        kind = data[pos + 4 : pos + 8]
        body = data[pos + 8 : pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise Failure(f"PNG of depth {depth}, colour type {colour}, interlace {interlace}")
    bpp = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(idat))
    stride = width * bpp
    prior = bytearray(stride)
    out = bytearray()
    pos = 0
    for _ in range(height):
        kind = raw[pos]
        line = bytearray(raw[pos + 1 : pos + 1 + stride])
        pos += 1 + stride
        if kind == 1:
            for i in range(bpp, stride):
                line[i] = (line[i] + line[i - bpp]) & 0xFF
        elif kind == 2:
            line = bytearray((x + y) & 0xFF for x, y in zip(line, prior))
        elif kind == 3:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + ((left + prior[i]) >> 1)) & 0xFF
        elif kind == 4:
            for i in range(stride):
                if i >= bpp:
                    line[i] = (line[i] + _paeth(line[i - bpp], prior[i], prior[i - bpp])) & 0xFF
                else:
                    line[i] = (line[i] + prior[i]) & 0xFF
        elif kind != 0:
            raise Failure(f"PNG filter {kind}")
        out += line if bpp == 3 else bytes(b for i, b in enumerate(line) if i % 4 != 3)
        prior = line
    return Image(width, height, bytes(out))


def ppm_decode(data):
    """A binary PPM (P6, maxval 255), as djpeg writes it."""
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos : pos + 1].isspace():
            pos += 1
        if data[pos : pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end : end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise Failure("not an 8-bit binary PPM")
    width, height = int(fields[1]), int(fields[2])
    pos += 1
    return Image(width, height, data[pos : pos + width * height * 3])


def reference_cards(djpeg, cards):
    """Card k (1 to 32) as the reference decoder gives it: libjpeg-turbo's plain C float
    IDCT, which is what the wasm build runs."""
    env = dict(os.environ, JSIMD_FORCENONE="1")
    result = {}
    names = sorted(n for n in os.listdir(cards) if n.endswith(".jpg"))
    for name in names:
        k = int(name[:2])
        out = subprocess.run(
            [djpeg, "-dct", "float", "-ppm", os.path.join(cards, name)],
            env=env,
            check=True,
            stdout=subprocess.PIPE,
        ).stdout
        result[k] = ppm_decode(out)
    if sorted(result) != list(range(1, 33)):
        raise Failure(f"{cards} does not hold cards 01 to 32")
    return result


# The picture sets: their scales, and the folder of each under cards/.
PICTURE_SETS = (1, 1.5, 2, 3)


def set_folder(cards, scale):
    return cards if scale == 1 else os.path.join(cards, f"{scale:g}x")


def picture_set(ratio):
    """The set a page at `ratio` shows: the nearest, the smaller of two as near."""
    return min(PICTURE_SETS, key=lambda s: (abs(s - ratio), s))


class ReferenceSets:
    """The reference cards of each set, decoded when first wanted: at(ratio) is the
    reference_cards of the set a page at that ratio shows."""

    def __init__(self, djpeg, cards):
        self.djpeg, self.cards, self.sets = djpeg, cards, {}

    def at(self, ratio):
        scale = picture_set(ratio)
        if scale not in self.sets:
            self.sets[scale] = reference_cards(self.djpeg, set_folder(self.cards, scale))
        return self.sets[scale]


# ---------------------------------------------------------------------------------------
# The site's server


class Server:
    """Serves `folder` on 127.0.0.1 at a free port, in a thread; records each path asked.
    With gzip, a file goes gzipped to a browser that accepts it, as static hosts send it.
    The folder is served under `prefix` (a path ending in "/"), as a host serves a site put
    in one of its folders; any other path is not found. With no_store, no response may be
    kept by the browser's HTTP cache, so that only the page's own service worker can serve
    once the server has stopped. stop() also ends every connection still open, so that
    none serves after it. Scripts in head_scripts go into each HTML page served, before
    the page's own; a request for a path ending in one of held's suffixes waits until
    release() (held_seen is set once one waits)."""

    def __init__(self, folder, gzip=False, prefix="/", no_store=False):
        if not (prefix.startswith("/") and prefix.endswith("/")):
            raise Failure(f"a served folder's path starts and ends with '/', not {prefix!r}")
        self.requests = []
        self.prefix = prefix
        self.head_scripts = []
        self.held = ()
        self.held_seen = threading.Event()
        self.released = threading.Event()
        server = self
        packed = {}
        self.connections = set()
        connections_lock = threading.Lock()

        class Handler(http.server.SimpleHTTPRequestHandler):
            extensions_map = dict(
                http.server.SimpleHTTPRequestHandler.extensions_map,
                **{".wasm": "application/wasm", ".webmanifest": "application/manifest+json",
                   ".js": "text/javascript"},
            )

            def setup(self):
                super().setup()
                with connections_lock:
                    server.connections.add(self.connection)

            def finish(self):
                with connections_lock:
                    server.connections.discard(self.connection)
                super().finish()

            def log_message(self, *args):
                pass

            def end_headers(self):
                if no_store:
                    self.send_header("Cache-Control", "no-store")
                super().end_headers()

            def do_GET(self):
                if not server.running:
                    self.close_connection = True
                    return
                server.requests.append(self.path)
                if not self.path.startswith(prefix):
                    return self.send_error(404)
                # The folder's own path, as the host's root would be.
                self.path = "/" + self.path[len(prefix):]
                path = self.translate_path(self.path)
                if any(self.path.split("?")[0].endswith(s) for s in server.held):
                    server.held_seen.set()
                    server.released.wait()
                    if not server.running:
                        self.close_connection = True
                        return
                page_path = os.path.join(path, "index.html") if os.path.isdir(path) else path
                if server.head_scripts and page_path.endswith(".html") and os.path.isfile(page_path):
                    with open(page_path, "rb") as f:
                        page = f.read()
                    scripts = b"".join(b"<script>" + s.encode() + b"</script>" for s in server.head_scripts)
                    at = page.index(b"<head>") + len(b"<head>")
                    body = page[:at] + scripts + page[at:]
                    self.send_response(200)
                    self.send_header("Content-Type", "text/html; charset=utf-8")
                    self.send_header("Content-Length", str(len(body)))
                    self.end_headers()
                    self.wfile.write(body)
                    return
                if not gzip or "gzip" not in self.headers.get("Accept-Encoding", "") or not os.path.isfile(path):
                    return super().do_GET()
                if path not in packed:
                    with open(path, "rb") as f:
                        packed[path] = gzip_module.compress(f.read(), 9, mtime=0)
                body = packed[path]
                self.send_response(200)
                self.send_header("Content-Type", self.guess_type(path))
                self.send_header("Content-Encoding", "gzip")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

        self.httpd = http.server.ThreadingHTTPServer(
            ("127.0.0.1", 0), functools.partial(Handler, directory=folder)
        )
        self.httpd.daemon_threads = True
        self.port = self.httpd.server_address[1]
        self.origin = f"http://127.0.0.1:{self.port}"
        self.url = self.origin + prefix  # the site's folder
        self.running = True
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def release(self):
        self.released.set()

    def stop(self):
        if self.running:
            self.running = False
            self.released.set()
            self.httpd.shutdown()
            self.httpd.server_close()
            for connection in list(self.connections):
                try:
                    connection.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()


# ---------------------------------------------------------------------------------------
# The browser


# Resolves once the page has presented two frames after everything queued so far.
SETTLE = ("new Promise(r => setTimeout(() => requestAnimationFrame(() =>"
          " requestAnimationFrame(() => setTimeout(r, 0))), 0))")


# WebDriver's key values (Firefox's BiDi and WebKit's WebDriver) for the keys the tests press.
WEBDRIVER_KEYS = {"Enter": "\ue007", "Space": " ", "Tab": "\ue004", "Shift": "\ue008",
                  "Control": "\ue009", "Alt": "\ue00a"}


def webdriver_key_actions(name, modifiers=(), up=True):
    """A WebDriver key source's actions: the modifiers held, `name` pressed (and released
    unless not `up`), the modifiers let go."""
    keys = [WEBDRIVER_KEYS[m] for m in modifiers]
    actions = [{"type": "keyDown", "value": k} for k in keys]
    actions.append({"type": "keyDown", "value": WEBDRIVER_KEYS[name]})
    if up:
        actions.append({"type": "keyUp", "value": WEBDRIVER_KEYS[name]})
    return actions + [{"type": "keyUp", "value": k} for k in reversed(keys)]


def end_process(process, grace):
    """Ends a browser's or driver's process: given `grace` seconds to end by itself, then
    asked to, then its group killed."""
    for ask in (False, True):
        if ask and process.poll() is None:
            process.terminate()
        try:
            process.wait(timeout=grace if not ask else 10)
            return
        except subprocess.TimeoutExpired:
            pass
    os.killpg(process.pid, signal.SIGKILL)
    process.wait()


class Driven:
    """A browser driven over a socket: closed by its own way of saying goodbye (`farewell`),
    then its processes ended, its connection, log and profile folder let go."""

    grace = 10  # seconds a browser has to end by itself once told goodbye

    def stderr(self):
        """The end of what the browser and its driver wrote."""
        try:
            with open(self.log.name, "rb") as f:
                return f.read()[-2000:].decode(errors="replace")
        except OSError:
            return ""

    def farewell(self):
        pass

    def close(self):
        try:
            self.farewell()
        except Exception:
            pass
        processes = self.processes if hasattr(self, "processes") else [self.process]
        for process in reversed(processes):
            end_process(process, self.grace)
        ws = getattr(self, "ws", None)
        if ws:
            try:
                ws.close()
            except Exception:
                pass
        self.log.close()
        shutil.rmtree(self.folder, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class Browser(Driven):
    """Headless chromium with a profile of its own, reached over one DevTools connection;
    pages are flat sessions on it."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="morvelin-web-")
        profile = os.path.join(self.folder, "profile")
        os.mkdir(profile)
        args = [
            CHROMIUM,
            "--headless=new",
            f"--user-data-dir={profile}",
            "--remote-debugging-port=0",
            "--remote-debugging-address=127.0.0.1",
            # Nothing of the browser's own on the network, no first-run pages.
            "--disable-background-networking",
            "--disable-component-update",
            "--disable-sync",
            "--disable-default-apps",
            "--disable-extensions",
            "--disable-domain-reliability",
            "--disable-client-side-phishing-detection",
            "--disable-features=Translate,OptimizationHints,MediaRouter,DialMediaRouteProvider",
            "--no-first-run",
            "--no-default-browser-check",
            "--metrics-recording-only",
            "--password-store=basic",
            # Screen pixels as the page put them: no colour conversion.
            "--force-color-profile=srgb",
            "about:blank",
        ]
        if os.getuid() == 0:
            args.insert(1, "--no-sandbox")
        env = dict(os.environ, HOME=self.folder, XDG_CONFIG_HOME=os.path.join(self.folder, "config"),
                   XDG_CACHE_HOME=os.path.join(self.folder, "cache"))
        self.log = open(os.path.join(self.folder, "chromium.log"), "wb")
        self.process = subprocess.Popen(
            args, stdout=self.log, stderr=self.log, stdin=subprocess.DEVNULL, env=env,
            start_new_session=True,
        )
        port_file = os.path.join(profile, "DevToolsActivePort")

        def port_written():
            if self.process.poll() is not None:
                raise Failure(f"chromium ended with status {self.process.returncode}: {self.stderr()}")
            try:
                with open(port_file) as f:
                    lines = f.read().split("\n")
                return lines if len(lines) >= 2 and lines[1] else None
            except FileNotFoundError:
                return None

        port, path = poll(port_written, what="chromium's DevToolsActivePort")[:2]
        self.ws = websocket.create_connection(f"ws://127.0.0.1:{port}{path}", timeout=None,
                                              suppress_origin=True)
        self.next_id = 0
        self.lock = threading.Lock()
        self.replies = {}
        self.events = []  # (session, method, params), in arrival order
        self.handlers = {}  # method: callbacks(session, params), see on()
        self.arrived = threading.Condition()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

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
                if "id" in message:
                    self.replies[message["id"]] = message
                else:
                    event = (message.get("sessionId"), message["method"], message.get("params", {}))
                    self.events.append(event)
                    for callback in self.handlers.get(event[1], ()):
                        # In a thread of its own: it may send, and this thread reads the replies.
                        threading.Thread(target=callback, args=(event[0], event[2]), daemon=True).start()
                self.arrived.notify_all()

    closed = False

    def send(self, method, session=None, timeout=TIMEOUT, **params):
        with self.lock:
            self.next_id += 1
            ident = self.next_id
        message = {"id": ident, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        self.ws.send(json.dumps(message))
        deadline = time.monotonic() + timeout
        with self.arrived:
            while ident not in self.replies:
                if self.closed:
                    raise Failure(f"the DevTools connection closed during {method}: {self.stderr()}")
                left = deadline - time.monotonic()
                if left <= 0:
                    raise Failure(f"no answer to {method} within {timeout:.0f} s")
                self.arrived.wait(left)
            reply = self.replies.pop(ident)
        if "error" in reply:
            raise Failure(f"{method}: {reply['error'].get('message')} {reply['error'].get('data', '')}")
        return reply.get("result", {})

    def wait_event(self, method, session=None, predicate=lambda p: True, start=0, timeout=TIMEOUT):
        """The first event `method` (of `session`, if given) from index `start` of the
        event list on that `predicate` accepts: (index, params)."""
        deadline = time.monotonic() + timeout
        with self.arrived:
            i = start
            while True:
                while i < len(self.events):
                    s, m, p = self.events[i]
                    if m == method and (session is None or s == session) and predicate(p):
                        return i, p
                    i += 1
                left = deadline - time.monotonic()
                if left <= 0 or self.closed:
                    raise Failure(f"no {method} event within {timeout:.0f} s")
                self.arrived.wait(left)

    def on(self, method, callback):
        """Calls callback(session, params) for each later event `method`, in a thread."""
        self.handlers.setdefault(method, []).append(callback)

    def new_page(self, width=800, height=600, scale=1, mobile=False):
        target = self.send("Target.createTarget", url="about:blank")["targetId"]
        session = self.send("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
        page = Page(self, target, session)
        page.viewport(width, height, scale, mobile)
        # The console and the browser's own log, watched from the first load on.
        page.send("Runtime.enable")
        page.send("Log.enable")
        return page

    def console_errors(self):
        """The pages' console errors, uncaught exceptions and logged errors so far."""
        with self.arrived:
            events = list(self.events)
        errors = []
        for _, method, params in events:
            if method == "Runtime.exceptionThrown":
                details = params.get("exceptionDetails", {})
                errors.append(details.get("exception", {}).get("description") or details.get("text"))
            elif method == "Runtime.consoleAPICalled" and params.get("type") in ("error", "assert"):
                errors.append(" ".join(str(a.get("value", a.get("description"))) for a in params.get("args", [])))
            elif method == "Log.entryAdded" and params.get("entry", {}).get("level") == "error":
                errors.append(params["entry"].get("text"))
        return errors

    def farewell(self):
        self.send("Browser.close", timeout=5)


# Key names as a keyboard sends them: key, code, Windows virtual key code, text.
KEYS = {
    "Enter": ("Enter", "Enter", 13, "\r"),
    "Space": (" ", "Space", 32, " "),
    "Tab": ("Tab", "Tab", 9, None),
    "Shift": ("Shift", "ShiftLeft", 16, None),
    "Control": ("Control", "ControlLeft", 17, None),
    "Alt": ("Alt", "AltLeft", 18, None),
}
MODIFIER_BITS = {"Alt": 1, "Control": 2, "Shift": 8}


class Page:
    def __init__(self, browser, target, session):
        self.browser, self.target, self.session = browser, target, session
        self.scale = 1

    def send(self, method, **params):
        return self.browser.send(method, session=self.session, **params)

    def mark(self):
        """An index into the event list: wait_event(start=mark) sees only later events."""
        return len(self.browser.events)

    def wait_event(self, method, start=0, predicate=lambda p: True, timeout=TIMEOUT):
        return self.browser.wait_event(method, self.session, predicate, start, timeout)[1]

    def viewport(self, width, height, scale=1, mobile=False):
        self.scale = scale
        self.send("Emulation.setDeviceMetricsOverride", width=width, height=height,
                  deviceScaleFactor=scale, mobile=mobile)

    def evaluate(self, expression, await_promise=False):
        reply = self.send("Runtime.evaluate", expression=expression, awaitPromise=await_promise,
                          returnByValue=True)
        if "exceptionDetails" in reply:
            details = reply["exceptionDetails"]
            text = details.get("exception", {}).get("description") or details.get("text")
            raise Failure(f"in the page, {expression[:80]!r}: {text}")
        return reply["result"].get("value")

    def wait_for(self, expression, what=None, timeout=TIMEOUT):
        """Polls until `expression` (or the promise it gives) is true."""
        return poll(lambda: self.evaluate(expression, await_promise=True), timeout=timeout,
                    what=what or expression)

    def navigate(self, url):
        self.send("Page.enable")
        start = self.mark()
        self.send("Page.navigate", url=url)
        self.wait_event("Page.loadEventFired", start=start)

    def reload(self):
        start = self.mark()
        self.send("Page.reload", ignoreCache=False)
        self.wait_event("Page.loadEventFired", start=start)

    def add_init_script(self, source):
        """Runs `source` in each document of the page before the document's own scripts."""
        self.send("Page.addScriptToEvaluateOnNewDocument", source=source)
        return True

    def go_offline(self):
        """Takes the network away from the page, its HTTP cache emptied and unused; returns
        what was done."""
        self.send("Network.enable")
        self.send("Network.clearBrowserCache")
        self.send("Network.setCacheDisabled", cacheDisabled=True)
        self.send("Network.emulateNetworkConditions", offline=True, latency=0, downloadThroughput=-1,
                  uploadThroughput=-1)
        return "the browser offline, its HTTP cache emptied and disabled"

    def settle(self):
        """Returns once the page has presented two frames after everything queued so far:
        what an event already handled changed is on screen by then."""
        self.evaluate(SETTLE, await_promise=True)

    def screenshot(self, clip=None):
        """The screen, in device pixels; clip is (x, y, width, height) in CSS pixels."""
        params = {"format": "png"}
        if clip:
            x, y, w, h = clip
            params["clip"] = {"x": x, "y": y, "width": w, "height": h, "scale": 1}
        data = base64.b64decode(self.send("Page.captureScreenshot", **params)["data"])
        return png_decode(data)

    # Input, as a person gives it.

    def key(self, name, modifiers=(), up=True):
        key, code, vk, text = KEYS[name]
        bits = sum(MODIFIER_BITS[m] for m in modifiers)
        for m in modifiers:
            mk, mc, mvk, _ = KEYS[m]
            self.send("Input.dispatchKeyEvent", type="rawKeyDown", key=mk, code=mc,
                      windowsVirtualKeyCode=mvk, modifiers=bits)
        # With its text, whatever the modifiers: a button reacts to the key's character.
        down = {"type": "keyDown" if text else "rawKeyDown", "key": key, "code": code,
                "windowsVirtualKeyCode": vk, "modifiers": bits}
        if text:
            down.update(text=text, unmodifiedText=text)
        self.send("Input.dispatchKeyEvent", **down)
        if up:
            self.send("Input.dispatchKeyEvent", type="keyUp", key=key, code=code,
                      windowsVirtualKeyCode=vk, modifiers=bits)
        for m in reversed(modifiers):
            mk, mc, mvk, _ = KEYS[m]
            self.send("Input.dispatchKeyEvent", type="keyUp", key=mk, code=mc, windowsVirtualKeyCode=mvk)

    def key_repeat(self, name):
        """One auto-repeat of a key held down."""
        key, code, vk, text = KEYS[name]
        self.send("Input.dispatchKeyEvent", type="keyDown", key=key, code=code,
                  windowsVirtualKeyCode=vk, text=text, unmodifiedText=text, autoRepeat=True)

    def key_up(self, name):
        key, code, vk, _ = KEYS[name]
        self.send("Input.dispatchKeyEvent", type="keyUp", key=key, code=code, windowsVirtualKeyCode=vk)

    def click(self, x, y):
        for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
            extra = {"button": "left", "clickCount": 1} if kind != "mouseMoved" else {}
            self.send("Input.dispatchMouseEvent", type=kind, x=x, y=y, **extra)

    def tap(self, x, y):
        point = [{"x": x, "y": y, "radiusX": 5, "radiusY": 5, "force": 1, "id": 0}]
        self.send("Input.dispatchTouchEvent", type="touchStart", touchPoints=point)
        self.send("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def wheel(self, x, y, dx, dy):
        self.send("Input.dispatchMouseEvent", type="mouseWheel", x=x, y=y, deltaX=dx, deltaY=dy)
