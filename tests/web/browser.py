"""Headless Chromium driven through its DevTools protocol, and a small web server, for the page's
tests and benchmark.

The protocol runs over a pipe (`--remote-debugging-pipe`: the browser reads commands on its file
descriptor 3 and writes answers on 4, each message JSON ended by a NUL byte), so nothing listens
on a port. The browser and its helper processes share one process group, ended by its id.
"""
import functools
import http.server
import json
import os
import select
import signal
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

CHROMIUM = "/usr/bin/chromium"
SKIP = 77


def skip(reason):
    print(f"SKIPPED: {reason}")
    sys.exit(SKIP)


def test_main(doc, prefix, run):
    """A test script's main: `SCRIPT CASE BUILD_DIR WEB_DIR`; `run(case, build, web, folder)`
    gives the failures of the case, done in a fresh folder. Exits 77 (skipped) when Chromium or
    the page is missing, saying what to install."""
    if len(sys.argv) != 4:
        print(doc)
        return 2
    case, build, web = sys.argv[1], os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
    if not os.path.exists(CHROMIUM):
        skip("Chromium is missing: install the Debian package chromium")
    if not os.path.exists(os.path.join(web, "vistrel.wasm")):
        skip("the page was not built: install the Debian package emscripten")
    with tempfile.TemporaryDirectory(prefix=prefix) as folder:
        failures = run(case, build, web, folder)
    for failure in failures:
        print(f"FAILED: {failure}")
    if not failures:
        print(f"passed: {case}")
    return 1 if failures else 0


def group_processes(pgid):
    """The processes of a process group: (pid, fields of /proc/PID/stat after the name)."""
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open(f"/proc/{pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if int(fields[2]) == pgid:
            yield pid, fields


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def log_message(self, *args):
        pass

    def do_GET(self):
        self.server.requests.append(urllib.parse.unquote(self.path))
        super().do_GET()


class Server:
    """A web server on 127.0.0.1 for one folder, in a thread of this process; `requests` holds
    the path of every request it was sent."""

    def __init__(self, folder):
        handler = functools.partial(QuietHandler, directory=folder)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.httpd.requests = []
        self.port = self.httpd.server_address[1]
        self.origin = f"http://127.0.0.1:{self.port}"
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)

    @property
    def requests(self):
        return self.httpd.requests

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.httpd.shutdown()
        self.httpd.server_close()


class Browser:
    """One headless Chromium with a fresh profile and one page, driven over the protocol."""

    def __init__(self, extra_args=()):
        self.profile = tempfile.TemporaryDirectory(prefix="vistrel-chromium-")
        commands_r, self.commands = os.pipe()
        self.answers, answers_w = os.pipe()
        # The browser finds the pipe's ends at its descriptors 3 and 4.
        def place_pipe():
            os.dup2(commands_r, 3)
            os.dup2(answers_w, 4)
        cmd = [CHROMIUM, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
               "--no-first-run", "--disable-background-networking", "--disable-component-update",
               "--disable-sync", "--hide-scrollbars", "--remote-debugging-pipe",
               "--js-flags=--expose-gc", "--window-size=1024,768",
               f"--user-data-dir={self.profile.name}", *extra_args, "about:blank"]
        self.proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                     preexec_fn=place_pipe, pass_fds=(3, 4),
                                     start_new_session=True)
        os.close(commands_r)
        os.close(answers_w)
        self.buffer = b""
        self.next_id = 0
        self.events = []
        targets = self.call("Target.getTargets")["targetInfos"]
        page = next(t for t in targets if t["type"] == "page")
        self.session = self.call("Target.attachToTarget", targetId=page["targetId"],
                                 flatten=True)["sessionId"]
        self.page("Page.enable")
        self.page("Runtime.enable")

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        try:
            os.killpg(self.proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.proc.wait()
        os.close(self.commands)
        os.close(self.answers)
        self.profile.cleanup()

    def _read_message(self, timeout):
        while b"\0" not in self.buffer:
            ready, _, _ = select.select([self.answers], [], [], timeout)
            if not ready:
                raise TimeoutError("the browser did not answer")
            chunk = os.read(self.answers, 1 << 20)
            if not chunk:
                raise EOFError("the browser ended")
            self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def call(self, method, session=None, timeout=60, **params):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        os.write(self.commands, json.dumps(message).encode() + b"\0")
        while True:
            answer = self._read_message(timeout)
            if answer.get("id") == self.next_id:
                if "error" in answer:
                    raise RuntimeError(f"{method}: {answer['error']}")
                return answer.get("result", {})
            if "method" in answer:
                self.events.append(answer)

    def page(self, method, **params):
        return self.call(method, session=self.session, **params)

    def evaluate(self, expression, timeout=60):
        """The value of a JavaScript expression in the page (promises awaited)."""
        result = self.call("Runtime.evaluate", session=self.session, timeout=timeout,
                           expression=expression, awaitPromise=True, returnByValue=True)
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def open(self, address):
        self.page("Page.navigate", url=address)
        self.wait_for("document.readyState === 'complete'")

    def wait_for(self, expression, timeout=120):
        """Waits until the expression is true in the page; returns its value."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                value = self.evaluate(expression)
            except RuntimeError:
                value = None
            if value:
                return value
            if time.monotonic() > deadline:
                raise TimeoutError(f"still false after {timeout} s: {expression}")
            time.sleep(0.05)

    def gc(self):
        self.page("HeapProfiler.collectGarbage")

    def renderer_rss(self):
        """Resident memory of the browser's renderer processes, in bytes."""
        total = 0
        for pid, _ in group_processes(self.proc.pid):
            try:
                with open(f"/proc/{pid}/cmdline", "rb") as f:
                    if b"--type=renderer" not in f.read():
                        continue
                with open(f"/proc/{pid}/statm") as f:
                    total += int(f.read().split()[1]) * os.sysconf("SC_PAGE_SIZE")
            except (OSError, IndexError, ValueError):
                pass
        return total

    def key(self, key, code, text="", modifiers=0, key_code=0):
        """Presses and releases one key as a person would, into the focused element."""
        down = {"type": "keyDown" if text else "rawKeyDown", "key": key, "code": code,
                "modifiers": modifiers, "windowsVirtualKeyCode": key_code}
        if text:
            down["text"] = text
        self.page("Input.dispatchKeyEvent", **down)
        self.page("Input.dispatchKeyEvent", type="keyUp", key=key, code=code,
                  modifiers=modifiers, windowsVirtualKeyCode=key_code)

    def type_text(self, text):
        for c in text:
            self.key(c, "", text=c, key_code=ord(c.upper()))
