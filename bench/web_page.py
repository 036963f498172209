#!/usr/bin/env python3
"""The player page against the native program: CPU and timing, and the page's size.

- Size of vistrel.wasm and vistrel.js, as they are and gzipped.
- The demo show on the emulated clock: wall time of the native run against the page's run
  (measured inside the page, from the program's start to its exit).
- The demo show's script five times over on the emulated clock, with the log (log=1) and
  without: the page's time for each, and the whole browser's CPU time (steadier on a busy
  machine).
- Time from opening the page to its first picture (TITLE.GIF on the real clock), median of 5.
- The tab's memory (the renderer's resident memory after a forced garbage collection) after the
  first and after the twelfth run of TUNNEL.FLC on the emulated clock.
- TUNNEL.FLC (the demo's, 640x480) on the real clock for SECONDS (default 20), at the same
  picture size in the page and in the native program's window (under Xvfb when there is no
  display): 640x480 and 1280x960, REPEATS times each (default 3), the page and the window one
  after the other: CPU time of the whole browser (every process: renderer, GPU, browser and the
  rest, each shown) against the native program's process, and the native program headless.
  The browser counts twice: started for the page (its own start included), and from the
  page's opening in a browser that already runs and has settled on a blank page (the part the
  page causes). An idle browser (a blank page) for as long shows the part that is the
  browser's own. A run with the log then says how many pictures the page showed on time.
  With BASELINE=WEB_DIR (the page of an earlier build), each repeat also opens that page in a
  running browser, just before this one: the two side by side in one run. The page counts its
  wakes (timers set, and turns handed back at once), shown a second.

usage: [BASELINE=WEB_DIR] bench/web_page.py BUILD_DIR WEB_DIR [SECONDS [REPEATS]]
"""
import functools
import gzip
import http.server
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from browser import CHROMIUM, Browser, Server, group_processes  # noqa: E402
RESULTS = {}
# How long a browser just started on a blank page takes to fall idle (its start is done).
BROWSER_SETTLE_SECONDS = 4

BENCH_PAGE = """<!DOCTYPE html><html><body style="margin:0;background:#000">
<div id="box" style="width:BOX_Wpx;height:BOX_Hpx;background:#000;display:flex;align-items:center;
justify-content:center"><canvas id="c" style="image-rendering:pixelated"></canvas></div>
<pre id="log"></pre><script>
// The page's wakes: each sleep of the program is a timer, each turn handed back at once a message
// the page sends itself.
var wakes = {timers: 0, turns: 0};
var setTimer = window.setTimeout, post = MessagePort.prototype.postMessage;
window.setTimeout = function () { wakes.timers++; return setTimer.apply(window, arguments); };
MessagePort.prototype.postMessage = function () { wakes.turns++; return post.apply(this, arguments); };
</script><script src="vistrel.js"></script><script>
var q = new URLSearchParams(location.search), log = document.getElementById('log');
var started = performance.now();
Vistrel.play(document.getElementById('c'), {files: q.get('files').split(','), play: q.get('play'),
  virtualClock: q.has('virtual-clock'), keys: q.get('keys') || '', log: q.get('log') === '0' ? null : log,
  title: false}).then(function (s) {
  fetch('/done', {method: 'POST', body: JSON.stringify({status: s, ms: performance.now() - started,
                                                        log: log.textContent, wakes: wakes})});
});
</script></body></html>"""


# The first picture's time from the page's opening (performance.now counts from it); and runs of
# the tunnel one after another for the memory they leave.
FIRST_PAGE = """<!DOCTYPE html><html><body style="margin:0;background:#000">
<div style="width:960px;height:720px;background:#000;display:flex;align-items:center;
justify-content:center"><canvas id="c" style="image-rendering:pixelated"></canvas></div>
<script src="vistrel.js"></script><script>
var canvas = document.getElementById('c');
function tunnel() {
  return Vistrel.play(canvas, {files: ['TUNNEL.FLC'], play: 'TUNNEL.FLC L1', virtualClock: true,
                               title: false});
}
if (!location.search) {
  Vistrel.play(canvas, {files: ['TITLE.GIF'], play: 'TITLE.GIF P', title: false,
    onLog: function () { if (!window.firstPicture) window.firstPicture = performance.now(); }});
}
</script></body></html>"""


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def log_message(self, *args):
        pass

    def do_POST(self):
        body = self.rfile.read(int(self.headers["Content-Length"]))
        RESULTS["done"] = json.loads(body)
        self.send_response(204)
        self.end_headers()


def cpu_by_process(pgid):
    """Each process of a browser's group: pid -> (its kind, CPU seconds so far). The kind is its
    --type (renderer, gpu-process, utility, ...; the browser itself has none)."""
    processes = {}
    for pid, fields in group_processes(pgid):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                words = f.read().replace(b"\0", b" ").split()
        except OSError:
            continue
        kind = next((w[7:].decode() for w in words if w.startswith(b"--type=")), "browser")
        processes[pid] = (kind, (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK"))
    return processes


def cpu_of_group(pgid, since=None):
    """CPU seconds of each kind of process of a browser's group; with `since` (an earlier
    cpu_by_process), only what each used after it (a process started since counts whole)."""
    kinds = {}
    for pid, (kind, seconds) in cpu_by_process(pgid).items():
        before = since.get(pid, (kind, 0.0))[1] if since else 0.0
        kinds[kind] = kinds.get(kind, 0.0) + seconds - before
    return kinds


def browse(folder, query, seconds, page="bench.html", window="1000,800", kinds=None):
    """Opens a page of the folder; returns (result posted by the page, browser CPU seconds).
    The CPU of each kind of process goes into `kinds` when given."""
    RESULTS.clear()
    handler = functools.partial(Handler, directory=folder)
    httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=httpd.serve_forever, daemon=True).start()
    with tempfile.TemporaryDirectory(prefix="vistrel-bench-") as profile:
        proc = subprocess.Popen(
            [CHROMIUM, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
             "--no-first-run", "--disable-background-networking", "--disable-component-update",
             "--disable-sync", f"--user-data-dir={profile}", f"--window-size={window}",
             "--remote-debugging-port=0",
             f"http://127.0.0.1:{httpd.server_address[1]}/{page}?{query}"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline and "done" not in RESULTS:
            time.sleep(0.05)
        by_kind = cpu_of_group(proc.pid)
        if kinds is not None:
            kinds.update(by_kind)
        os.killpg(proc.pid, signal.SIGKILL)
        proc.wait()
    httpd.shutdown()
    httpd.server_close()
    return RESULTS.get("done"), sum(by_kind.values())


def open_in_running_browser(folder, query, seconds, page, window, kinds):
    """Opens a page of the folder in a browser that already runs (started on a blank page and
    settled); returns (result posted by the page, CPU seconds of every browser process from the
    page's opening on, by kind into `kinds`). The browser's own start is not the page's: a
    person opens the page in a browser that runs already, and the native program's figure is
    its whole run."""
    RESULTS.clear()
    handler = functools.partial(Handler, directory=folder)
    httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=httpd.serve_forever, daemon=True).start()
    with Browser([f"--window-size={window}"]) as browser:
        time.sleep(BROWSER_SETTLE_SECONDS)
        before = cpu_by_process(browser.proc.pid)
        browser.page("Page.navigate",
                     url=f"http://127.0.0.1:{httpd.server_address[1]}/{page}?{query}")
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline and "done" not in RESULTS:
            time.sleep(0.05)
        kinds.update(cpu_of_group(browser.proc.pid, since=before))
    httpd.shutdown()
    httpd.server_close()
    return RESULTS.get("done"), sum(kinds.values())


def wakes(done, seconds):
    if not done or "wakes" not in done:
        return "wakes not counted"
    w = done["wakes"]
    return f"{w['timers'] / seconds:.0f} timers + {w['turns'] / seconds:.0f} turns a second"


def kind_list(kinds):
    return ", ".join(f"{k} {v:.2f}" for k, v in sorted(kinds.items(), key=lambda kv: -kv[1])
                     if v >= 0.01)


def native_cpu(args, folder, env=None):
    start = os.times()
    wall = time.monotonic()
    subprocess.run(args, cwd=folder, capture_output=True, env=env)
    end = os.times()
    return (end.children_user - start.children_user + end.children_system
            - start.children_system), time.monotonic() - wall


def main():
    build, web = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 20.0
    repeats = int(sys.argv[4]) if len(sys.argv) > 4 else 3
    for label, where in (("size", web), ("the baseline's size", os.environ.get("BASELINE"))):
        if not where:
            continue
        wasm = open(os.path.join(where, "vistrel.wasm"), "rb").read()
        js = open(os.path.join(where, "vistrel.js"), "rb").read()
        print(f"{label}: vistrel.wasm {len(wasm)} + vistrel.js {len(js)} = {len(wasm) + len(js)}"
              f" bytes; gzip -9: {len(gzip.compress(wasm, 9)) + len(gzip.compress(js, 9))} bytes")

    with tempfile.TemporaryDirectory(prefix="vistrel-bench-") as folder:
        for name in ("vistrel.js", "vistrel.wasm"):
            shutil.copy(os.path.join(web, name), folder)
        for name, (w, h) in (("bench.html", (960, 720)), ("bench1.html", (640, 480)),
                             ("bench2.html", (1280, 960))):
            with open(os.path.join(folder, name), "w") as f:
                f.write(BENCH_PAGE.replace("BOX_W", str(w)).replace("BOX_H", str(h)))
        with open(os.path.join(folder, "idle.html"), "w") as f:
            f.write("<!DOCTYPE html><html><body style=\"margin:0;background:#000\"></body></html>")
        with open(os.path.join(folder, "first.html"), "w") as f:
            f.write(FIRST_PAGE)
        subprocess.run([os.path.join(build, "make_demo"), folder], check=True, capture_output=True)
        files = [n for n in sorted(os.listdir(folder)) if n.upper() == n]
        # The earlier page beside this one, in a folder of its own with the same files.
        baseline = os.environ.get("BASELINE")
        if baseline:
            os.makedirs(os.path.join(folder, "baseline"))
            for name in ("vistrel.js", "vistrel.wasm"):
                shutil.copy(os.path.join(baseline, name), os.path.join(folder, "baseline"))
            for name in ("bench1.html", "bench2.html", "TUNNEL.FLC"):
                shutil.copy(os.path.join(folder, name), os.path.join(folder, "baseline"))
        vistrel = os.path.join(build, "vistrel")
        _, native_wall = native_cpu([vistrel, "--headless", "--virtual-clock",
                                     "--frames=" + os.path.join(folder, "f"), "SHOW.TXT"], folder)
        shutil.rmtree(os.path.join(folder, "f"))
        done, _ = browse(folder, f"play=SHOW.TXT&files={','.join(files)}&virtual-clock", 300)
        page_ms = done["ms"] if done else float("nan")
        print(f"demo show, emulated clock, pictures logged: native {native_wall * 1000:.0f} ms, "
              f"page {page_ms:.0f} ms (program start to exit), ratio "
              f"{page_ms / (native_wall * 1000):.2f}")

        with open(os.path.join(folder, "SHOW.TXT")) as f:
            lines = [l for l in f.read().splitlines() if l and not l.startswith("#")]
        with open(os.path.join(folder, "LOOP5.TXT"), "w") as f:
            f.write("\r\n".join(lines * 5) + "\r\n")
        times, cpu = {}, {}
        for log in ("1", "0"):
            done, cpu[log] = browse(folder, f"play=LOOP5.TXT&files=LOOP5.TXT,{','.join(files)}"
                                            f"&virtual-clock&log={log}", 600)
            times[log] = done["ms"] if done else float("nan")
        print(f"demo show five times, emulated clock: page {times['1']:.0f} ms with the log, "
              f"{times['0']:.0f} ms without (ratio {times['1'] / times['0']:.2f}); browser CPU "
              f"{cpu['1']:.1f} s and {cpu['0']:.1f} s (ratio {cpu['1'] / cpu['0']:.2f})")

        with Server(folder) as server, Browser() as browser:
            firsts = []
            for _ in range(5):
                browser.open("about:blank")
                browser.page("Page.navigate", url=f"{server.origin}/first.html")
                firsts.append(browser.wait_for("window.firstPicture", timeout=60))
            print(f"first picture: {sorted(firsts)[2]:.0f} ms from opening the page (median of 5:"
                  f" {', '.join(f'{t:.0f}' for t in firsts)})")
            browser.open(f"{server.origin}/first.html?memory")
            rss = []
            for i in range(12):
                browser.evaluate("tunnel()", timeout=300)
                if i in (0, 11):
                    for _ in range(3):
                        browser.gc()
                        time.sleep(0.3)
                    rss.append(browser.renderer_rss())
            print(f"tab memory: {rss[0] / 2**20:.0f} MB after the first run of TUNNEL.FLC, "
                  f"{rss[1] / 2**20:.0f} MB after the twelfth (ratio {rss[1] / rss[0]:.3f})")

        keys = f"{seconds:g}:Esc"
        headless_cpu, _ = native_cpu([vistrel, "--headless", f"--keys={keys}", "TUNNEL.FLC",
                                      "L0"], folder)
        print(f"TUNNEL.FLC, real clock, {seconds:g} s: native headless {headless_cpu:.2f} s CPU")
        kinds = {}
        _, idle_cpu = browse(folder, "", seconds + 2, page="idle.html", kinds=kinds)
        print(f"idle browser (a blank page) for {seconds + 2:g} s: {idle_cpu:.2f} s CPU "
              f"({kind_list(kinds)})")
        # The window's desktop holds the picture at twice its size (the window takes nine tenths
        # of it at most); the page's box is the same size as the window's picture.
        window = [vistrel, f"--keys={keys}"]
        if not os.environ.get("DISPLAY") and shutil.which("xvfb-run"):
            window = ["xvfb-run", "-a", "-s", "-screen 0 1600x1200x24"] + window
        # Each repeat runs the page twice, in a browser started for it (its start counted, as
        # this row always did) and opened in a browser that runs already (the page's part
        # alone), then the native window.
        for scale, page, size in ((1, "bench1.html", (640, 480)), (2, "bench2.html", (1280, 960))):
            ratios, page_ratios, baseline_ratios = [], [], []
            query = f"play=TUNNEL.FLC L0&files=TUNNEL.FLC&keys={keys}&log=0"
            browser_window = f"{size[0] + 40},{size[1] + 40}"
            for _ in range(repeats):
                kinds, page_kinds, baseline_kinds = {}, {}, {}
                done, browser_cpu = browse(folder, query, seconds + 15, page=page,
                                           window=browser_window, kinds=kinds)
                if baseline:
                    baseline_done, baseline_cpu = open_in_running_browser(
                        folder, query, seconds + 15, "baseline/" + page, browser_window,
                        baseline_kinds)
                page_done, page_cpu = open_in_running_browser(folder, query, seconds + 15, page,
                                                              browser_window, page_kinds)
                window_cpu, _ = native_cpu(window + [f"--scale={scale}", "TUNNEL.FLC", "L0"],
                                           folder)
                ratios.append(browser_cpu / max(window_cpu, 1e-9))
                page_ratios.append(page_cpu / max(window_cpu, 1e-9))
                ended = f"exit {done['status']}" if done else "did not end"
                page_ended = f"exit {page_done['status']}" if page_done else "did not end"
                print(f"TUNNEL.FLC, real clock, {seconds:g} s at {size[0]}x{size[1]}: browser CPU "
                      f"from its start {browser_cpu:.2f} s ({kind_list(kinds)}; {ended}); the "
                      f"page opened in a running browser {page_cpu:.2f} s "
                      f"({kind_list(page_kinds)}; {page_ended}; {wakes(page_done, seconds)}); "
                      f"native window "
                      f"{window_cpu:.2f} s; ratios {ratios[-1]:.2f} and {page_ratios[-1]:.2f}")
                if baseline:
                    baseline_ratios.append(baseline_cpu / max(window_cpu, 1e-9))
                    ended = f"exit {baseline_done['status']}" if baseline_done else "did not end"
                    print(f"  the baseline's page opened in a running browser {baseline_cpu:.2f}"
                          f" s ({kind_list(baseline_kinds)}; {ended}; "
                          f"{wakes(baseline_done, seconds)}); ratio "
                          f"{baseline_ratios[-1]:.2f}")
            print(f"  at {size[0]}x{size[1]}: ratio median {sorted(ratios)[len(ratios) // 2]:.2f}"
                  f" with the browser's start, {sorted(page_ratios)[len(page_ratios) // 2]:.2f}"
                  f" the page alone, of {repeats}")
            if baseline:
                print(f"  at {size[0]}x{size[1]}: the baseline's page alone, ratio median "
                      f"{sorted(baseline_ratios)[len(baseline_ratios) // 2]:.2f}")

        # Timing: the log says when each picture reached the page (its lines cost the page a
        # CRC of every picture, so this run is not one of the CPU's).
        done, _ = browse(folder, f"play=TUNNEL.FLC L0&files=TUNNEL.FLC&keys={keys}&log=1",
                         seconds + 15)
        if done:
            times = [float(line.split()[1]) for line in done["log"].splitlines()
                     if not line.startswith("exit")]
            gaps = [b - a for a, b in zip(times, times[1:])]
            if gaps:
                usual = sorted(gaps)[len(gaps) // 2]
                late = sum(1 for g in gaps if g > usual + 8)
                print(f"TUNNEL.FLC in the page: {len(times)} pictures, usual gap {usual:.1f} ms, "
                      f"{late} gaps more than 8 ms (half a field) over it, longest "
                      f"{max(gaps):.1f} ms; exit status {done['status']}")
        else:
            print("TUNNEL.FLC in the page: the run did not end")
    return 0


if __name__ == "__main__":
    sys.exit(main())
