#!/usr/bin/env python3
"""The player page as a person and a site use it, in headless Chromium driven over its DevTools
protocol: what it fetches, what it holds after many runs, the keys it takes, what it downloads,
and players embedded side by side.

usage: player_test.py CASE BUILD_DIR WEB_DIR
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser, Server, test_main  # noqa: E402

PAGE_FILES = ("vistrel.html", "vistrel.js", "vistrel.wasm")
ENDED = "/(^|\\n)exit -?\\d+\\n$/.test(document.getElementById('vistrel-log').textContent)"


def copy_page(web, folder):
    os.makedirs(folder, exist_ok=True)
    for name in PAGE_FILES:
        shutil.copy(os.path.join(web, name), folder)


def run_native(build, folder, args):
    """Status, standard output and frames.log lines of the native program on the emulated
    clock, run in `folder`."""
    frames = tempfile.mkdtemp(prefix="vistrel-native-")
    proc = subprocess.run([os.path.join(build, "vistrel"), "--headless", "--virtual-clock",
                           f"--frames={frames}/f"] + args, cwd=folder, capture_output=True,
                          timeout=300)
    log = os.path.join(frames, "f", "frames.log")
    lines = open(log).read().splitlines() if os.path.exists(log) else []
    shutil.rmtree(frames)
    return proc.returncode, proc.stdout.decode("latin-1"), lines


def page_run(browser, address):
    """Opens the page with log=1 and waits for the run's end: status, panel and log lines."""
    browser.open(address + "&log=1")
    browser.wait_for(ENDED)
    panel = browser.evaluate("document.getElementById('vistrel-panel').textContent")
    log = browser.evaluate("document.getElementById('vistrel-log').textContent").splitlines()
    return int(log[-1].split()[1]), panel, log[:-1]


def write_picture(build, path, kind="gif", size=("320", "200")):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    subprocess.run([os.path.join(build, "write_picture"), kind, *size, path], check=True,
                   capture_output=True)


def fetching(build, web, root):
    """Names that are not plain names under the page's folder are never fetched, and the run
    ends as the program ends on a missing file; plain names, in sub-folders and with blanks,
    are fetched."""
    site, away = os.path.join(root, "site"), os.path.join(root, "away")
    copy_page(web, site)
    write_picture(build, os.path.join(root, "SECRET.GIF"))
    write_picture(build, os.path.join(away, "EVIL.GIF"))
    write_picture(build, os.path.join(site, "PLAIN.GIF"))
    write_picture(build, os.path.join(site, "PICS", "A B.GIF"))
    empty = os.path.join(root, "empty")
    os.makedirs(empty)
    native = {name: run_native(build, empty, [name])[:2] for name in ("EVIL.GIF", "SECRET.GIF")}
    failures = []
    with Server(root) as server, Server(away) as other, Browser() as browser:
        page = f"{server.origin}/site/vistrel.html"
        refused = [
            (f"http://127.0.0.1:{other.port}/EVIL.GIF", "EVIL.GIF"),
            (f"//127.0.0.1:{other.port}/EVIL.GIF", "EVIL.GIF"),
            ("../SECRET.GIF", "SECRET.GIF"),
            ("%2e%2e/SECRET.GIF", "SECRET.GIF"),
            ("%252e%252e/SECRET.GIF", "SECRET.GIF"),
            ("PICS/../../SECRET.GIF", "SECRET.GIF"),
            ("PICS%5c..%5c..%5cSECRET.GIF", "SECRET.GIF"),
            ("/SECRET.GIF", "SECRET.GIF"),
        ]
        for files, play in refused:
            missing_status, missing_out = native[play]
            server.requests.clear()
            other.requests.clear()
            status, panel, _ = page_run(browser, f"{page}?play={play}&files={files}"
                                                 "&virtual-clock")
            if status != missing_status:
                failures.append(f"files={files}: status {status}, native {missing_status}")
            if not panel.endswith(missing_out):
                failures.append(f"files={files}: panel {panel!r} does not end with {missing_out!r}")
            fetched = [r for r in server.requests + other.requests
                       if "SECRET" in r.split("?")[0] or "EVIL" in r.split("?")[0]]
            if fetched:
                failures.append(f"files={files}: fetched {fetched}")
        # A play line naming a file above the show's folder, or a drive, is refused as a bad
        # host option is.
        for play in ("..\\SECRET.GIF", "C:\\SECRET.GIF", "--export=../OUT.GIF PLAIN.GIF"):
            status, panel, _ = page_run(browser, f"{page}?play={play}&files=PLAIN.GIF"
                                                 "&virtual-clock")
            if status != 64 or "not a plain name" not in panel:
                failures.append(f"play={play}: status {status}, panel {panel!r}")
        # Plain names are fetched, from sub-folders and with blanks; a long name is the
        # program's under the short name DOS gives it.
        server.requests.clear()
        status, _, log = page_run(browser, f"{page}?play=PICS\\AB~1.GIF P1&files=PLAIN.GIF,"
                                           "PICS/A%20B.GIF&virtual-clock")
        if status != 0 or not log:
            failures.append(f"PICS\\AB~1.GIF: status {status}, {len(log)} pictures")
        for wanted in ("/site/PLAIN.GIF", "/site/PICS/A B.GIF"):
            if wanted not in server.requests:
                failures.append(f"{wanted} was not fetched: {server.requests}")
        # Names and messages stay text.
        status, panel, _ = page_run(browser, f"{page}?play=%3Cb%3EX%3C/b%3E.GIF&virtual-clock")
        children = browser.evaluate("document.getElementById('vistrel-panel').children.length")
        if children or "<B>X</B>" not in panel.upper():
            failures.append(f"a name with markup: panel {panel!r}, {children} elements in it")
        # The page's policy: a script of the page's own that fetches from elsewhere is stopped.
        with open(os.path.join(site, "vistrel.html")) as f:
            probe_page = f.read().replace(
                '<script src="vistrel.js"', '<script src="probe.js"></script>\n<script src="vistrel.js"')
        with open(os.path.join(site, "probe.html"), "w") as f:
            f.write(probe_page)
        with open(os.path.join(site, "probe.js"), "w") as f:
            f.write(f"""window.probe = 'started';
fetch('{other.origin}/EVIL.GIF?fetch').then(function () {{ window.probe = 'fetched'; }},
                                           function () {{ window.probe = 'refused'; }});
new Image().src = '{other.origin}/EVIL.GIF?image';\n""")
        browser.open(f"{server.origin}/site/probe.html")
        probe = browser.wait_for("window.probe !== 'started' && window.probe")
        time.sleep(0.5)
        if probe != "refused" or other.requests:
            failures.append(f"the policy let a script fetch elsewhere: {probe}, {other.requests}")
    return failures


MEMORY_PAGE = """<!DOCTYPE html><html><body style="margin:0;background:#000">
<div style="width:640px;height:480px;background:#000;display:flex;align-items:center;
justify-content:center"><canvas id="c"></canvas></div>
<script src="vistrel.js"></script><script>
var canvas = document.getElementById('c');
function show(clock) {
  return Vistrel.play(canvas, {files: ['TUNNEL.FLC'], play: 'TUNNEL.FLC L1', title: false,
                               virtualClock: clock === 'virtual'});
}
// Runs replaced one by one while they play, the last of them by a run on the emulated clock;
// resolves with every run's status once all settle (or 'unsettled' after a minute).
function replaced(count) {
  var all = [];
  var late = new Promise(function (done) { setTimeout(done, 60000, 'unsettled'); });
  return Promise.race([late, new Promise(function (done) {
    (function next() {
      all.push(show(all.length === count ? 'virtual' : 'real'));
      if (all.length > count) { done(Promise.all(all)); return; }
      setTimeout(next, 400);
    })();
  })]);
}
</script></body></html>"""


def memory(build, web, root):
    """The tab's memory after 12 runs, each finished, and after 12 runs each replaced by the
    next while it played, stays within 10% of the memory after the first run."""
    copy_page(web, root)
    subprocess.run([os.path.join(build, "make_demo"), root], check=True, capture_output=True)
    with open(os.path.join(root, "memory.html"), "w") as f:
        f.write(MEMORY_PAGE)
    failures = []
    with Server(root) as server, Browser() as browser:
        browser.open(f"{server.origin}/memory.html")

        def settled_memory():
            for _ in range(3):
                browser.gc()
                time.sleep(0.3)
            return browser.renderer_rss()

        statuses = [browser.evaluate("show('virtual')", timeout=300)]
        first = settled_memory()
        for _ in range(11):
            statuses.append(browser.evaluate("show('virtual')", timeout=300))
        after_finished = settled_memory()
        replaced = browser.evaluate("replaced(11)", timeout=300)
        after_replaced = settled_memory()
    if statuses != [0] * 12:
        failures.append(f"statuses of the finished runs: {statuses}")
    # A replaced run ends as a break ends it; the run after the last plays to its end.
    if replaced != [1] * 11 + [0]:
        failures.append(f"statuses of the replaced runs: {replaced}")
    for what, rss in (("12 finished runs", after_finished), ("12 replaced runs", after_replaced)):
        print(f"{what}: {rss / 2**20:.0f} MB against {first / 2**20:.0f} MB after the first")
        if rss > first * 1.10:
            failures.append(f"after {what} the tab holds {rss / 2**20:.0f} MB, more than 10% "
                            f"over {first / 2**20:.0f} MB after the first run")
    return failures


LOG_WATCH = """window.logChanges = {added: 0, removed: 0, text: 0};
new MutationObserver(function (records) {
  records.forEach(function (m) {
    var log = document.getElementById('vistrel-log');
    if (!log || (m.target !== log && m.target.parentNode !== log)) return;
    if (m.type === 'characterData') logChanges.text++;
    logChanges.added += m.addedNodes.length;
    logChanges.removed += m.removedNodes.length;
  });
}).observe(document, {childList: true, subtree: true, characterData: true});"""


def log_appends(build, web, root):
    """log=1 adds each picture's line to the log without touching what is there (copying the
    whole log for every line made a long show's log take minutes); the lines are the native
    frames.log's."""
    copy_page(web, root)
    subprocess.run([os.path.join(build, "make_demo"), root], check=True, capture_output=True)
    files = ",".join(n for n in sorted(os.listdir(root)) if n.upper() == n)
    status, _, native = run_native(build, root, ["SHOW.TXT"])
    with Server(root) as server, Browser() as browser:
        browser.page("Page.addScriptToEvaluateOnNewDocument", source=LOG_WATCH)
        page_status, _, log = page_run(browser, f"{server.origin}/vistrel.html?play=SHOW.TXT"
                                                f"&files={files}&virtual-clock")
        changes = browser.evaluate("logChanges")
    failures = []
    if (page_status, log) != (status, native):
        failures.append(f"page: status {page_status}, {len(log)} lines; native: status {status}, "
                        f"{len(native)} lines")
    if changes["removed"] or changes["text"] or not changes["added"]:
        failures.append(f"the log was rewritten, not added to: {changes}")
    return failures


KEYS_PAGE = """<!DOCTYPE html><html><body>
<p><label>Name <input id="field"></label></p>
<div id="player" style="width:640px"></div>
<script src="vistrel.js"></script><script>
window.lines = [];
window.taken = {};
// Whether the page took each key from the browser, seen after the player's own listener.
window.addEventListener('keydown', function (e) { taken[e.key] = e.defaultPrevented; });
window.ended = null;
Vistrel.mount(document.getElementById('player'), {
  files: ['TITLE.GIF'], play: 'TITLE.GIF P',
  onLog: function (line) { lines.push(line); },
  onEnd: function (status) { ended = status; }});
</script></body></html>"""


def keyboard(build, web, root):
    """Keys reach the player only while its canvas has the focus, which a click gives it; Tab
    and the browser's keys are never taken; a text field beside it gets every key."""
    copy_page(web, root)
    write_picture(build, os.path.join(root, "TITLE.GIF"))
    with open(os.path.join(root, "keys.html"), "w") as f:
        f.write(KEYS_PAGE)
    failures = []
    with Server(root) as server, Browser() as browser:
        browser.open(f"{server.origin}/keys.html")
        browser.wait_for("lines.length > 0")

        def click(selector):
            box = browser.evaluate(f"(function () {{ var r = document.querySelector('{selector}')"
                                   ".getBoundingClientRect(); return [r.x + r.width / 2, "
                                   "r.y + r.height / 2]; })()")
            for kind in ("mousePressed", "mouseReleased"):
                browser.page("Input.dispatchMouseEvent", type=kind, x=box[0], y=box[1],
                             button="left", clickCount=1)

        click("#field")
        browser.type_text("hello")
        browser.key("Backspace", "Backspace", key_code=8)
        browser.key(" ", "Space", text=" ", key_code=32)
        browser.type_text("x")
        value = browser.evaluate("document.getElementById('field').value")
        if value != "hell x":
            failures.append(f"typed hello, Backspace, Space, x into the field: {value!r}")
        time.sleep(0.3)
        if browser.evaluate("ended") is not None:
            failures.append("keys typed into the field reached the show")

        click("canvas")
        if not browser.evaluate("document.activeElement === document.querySelector('canvas')"):
            failures.append("a click on the picture did not give it the focus")
        outline = browser.evaluate("getComputedStyle(document.querySelector('canvas')).outlineStyle")
        if outline in ("none", ""):
            failures.append("the focused picture does not show its focus")
        # Ctrl = 2 in the protocol's modifier bits.
        for key, code, mods, key_code in (("F12", "F12", 0, 123), ("F11", "F11", 0, 122),
                                          ("l", "KeyL", 2, 76), ("Tab", "Tab", 0, 9)):
            browser.key(key, code, modifiers=mods, key_code=key_code)
            if browser.evaluate(f"taken[{json.dumps(key)}]") is not False:
                failures.append(f"{key} (modifiers {mods}) on the picture was taken from the browser")
        if browser.evaluate("document.activeElement === document.querySelector('canvas')"):
            failures.append("Tab did not move the focus away from the picture")
        elif browser.evaluate("getComputedStyle(document.querySelector('canvas')).outlineStyle")\
                != "none":
            failures.append("the picture shows the focus it no longer has")
        time.sleep(0.3)
        if browser.evaluate("ended") is not None:
            failures.append("a browser key reached the show")

        click("canvas")
        browser.key("Enter", "Enter", text="\r", key_code=13)
        status = browser.wait_for("ended !== null && String(ended)", timeout=30)
        if status != "0" or browser.evaluate("taken.Enter") is not True:
            failures.append(f"Enter on the focused picture: status {status}, "
                            f"taken {browser.evaluate('taken.Enter')}")
        # After the end the picture takes nothing.
        browser.key(" ", "Space", text=" ", key_code=32)
        if browser.evaluate("taken[' ']") is not False:
            failures.append("Space on the picture was taken after the show ended")
    return failures


def downloads(build, web, root):
    """A snapshot taken in the last moment of a run on the emulated clock downloads, and so
    does an export; both are the native program's bytes."""
    site = os.path.join(root, "site")
    copy_page(web, site)
    subprocess.run([os.path.join(build, "write_movie"), "8", os.path.join(site, "M.FLC")],
                   check=True, capture_output=True)
    native_dir = os.path.join(root, "native")
    os.makedirs(native_dir)
    shutil.copy(os.path.join(site, "M.FLC"), native_dir)
    # Stopped on its last frame, saved, and quit a thousandth of a second later.
    runs = [("--keys=0.4:S,0.401:G,0.402:Esc M.FLC", "M8.GIF"),
            ("--export=OUT.GIF M.FLC L1", "OUT.GIF")]
    failures = []
    with Server(site) as server, Browser() as browser:
        for play, made in runs:
            subprocess.run([os.path.join(build, "vistrel"), "--headless", "--virtual-clock",
                            *play.split()], cwd=native_dir, capture_output=True, timeout=120)
            with open(os.path.join(native_dir, made), "rb") as f:
                native = f.read()
            got = os.path.join(root, "got-" + made)
            os.makedirs(got)
            browser.call("Browser.setDownloadBehavior", behavior="allow", downloadPath=got)
            status, _, _ = page_run(browser, f"{server.origin}/vistrel.html?play={play}"
                                             "&files=M.FLC&virtual-clock")
            path = os.path.join(got, made)
            deadline = time.monotonic() + 20
            while not os.path.exists(path) and time.monotonic() < deadline:
                time.sleep(0.1)
            if status != 0 or not os.path.exists(path):
                failures.append(f"{play}: status {status}, downloaded {os.listdir(got)}")
                continue
            time.sleep(0.5)
            with open(path, "rb") as f:
                if f.read() != native:
                    failures.append(f"{play}: {made} differs from the native program's")
    return failures


TWO_PAGE = """<!DOCTYPE html><html><body>
<div id="a" style="width:400px"></div><div id="b" style="width:400px"></div>
<script src="vistrel.js"></script><script>
window.players = {};
function start(id, files, play) {
  if (players[id]) players[id].handle.destroy();
  var p = players[id] = {lines: [], ended: null};
  p.handle = Vistrel.mount(document.getElementById(id), {
    files: files, play: play, choose: !play, clock: 'virtual',
    onLog: function (line) { p.lines.push(line); },
    onEnd: function (status) { p.ended = status; }});
}
</script></body></html>"""


def two_players(build, web, root):
    """Two players on one page, the second started while the first plays: both play to their
    end with the native program's pictures; stop() and destroy() end a run and settle it."""
    copy_page(web, root)
    subprocess.run([os.path.join(build, "make_demo"), root], check=True, capture_output=True)
    files = [n for n in sorted(os.listdir(root)) if n.upper() == n]
    with open(os.path.join(root, "two.html"), "w") as f:
        f.write(TWO_PAGE)
    shows = {"a": "SHOW.TXT", "b": "TUNNEL.FLC L2"}
    native = {k: run_native(build, root, play.split()) for k, play in shows.items()}
    failures = []
    with Server(root) as server, Browser() as browser:
        browser.open(f"{server.origin}/two.html")
        browser.evaluate(f"start('a', {json.dumps(files)}, 'SHOW.TXT')")
        browser.wait_for("players.a.lines.length > 20")
        browser.evaluate(f"start('b', ['TUNNEL.FLC'], 'TUNNEL.FLC L2')")
        browser.wait_for("players.a.ended !== null && players.b.ended !== null", timeout=300)
        for k in ("a", "b"):
            got = browser.evaluate(f"players.{k}")
            status, _, lines = native[k]
            if got["ended"] != status or got["lines"] != lines:
                failures.append(f"player {k}: status {got['ended']}, {len(got['lines'])} pictures;"
                                f" native: status {status}, {len(lines)} pictures")
        # A run on the real clock that would hold for ever: stop() ends it as a break does.
        browser.evaluate("start('a', ['TITLE.GIF'], 'TITLE.GIF P')")
        browser.wait_for("players.a.lines.length > 0")
        stopped = browser.evaluate("players.a.handle.stop()", timeout=30)
        if stopped != 1:
            failures.append(f"stop() settled with {stopped}")
        browser.evaluate("start('b', ['TITLE.GIF'], 'TITLE.GIF P')")
        browser.wait_for("players.b.lines.length > 0")
        destroyed = browser.evaluate("players.b.handle.destroy()", timeout=30)
        left = browser.evaluate("document.getElementById('b').children.length")
        if destroyed != 1 or left:
            failures.append(f"destroy() settled with {destroyed}, left {left} elements")
        # With no play line the player plays what the files ask for: the demo's script, whose
        # first line is a comment.
        browser.evaluate(f"start('a', {json.dumps(files)}, '')")
        got = browser.wait_for("players.a.ended !== null && players.a", timeout=300)
        status, _, lines = native["a"]
        if got["ended"] != status or got["lines"] != lines:
            failures.append(f"chosen: status {got['ended']}, {len(got['lines'])} pictures; "
                            f"native SHOW.TXT: status {status}, {len(lines)} pictures")
    return failures


def choose_folder(browser, address, folder):
    """Opens the page and chooses a folder with its Folder button: status, log lines."""
    browser.open(address)
    element = browser.page("Runtime.evaluate",
                           expression="document.getElementById('vistrel-folder')")["result"]
    browser.page("DOM.enable")
    browser.page("DOM.setFileInputFiles", files=[folder], objectId=element["objectId"])
    browser.wait_for(ENDED)
    log = browser.evaluate("document.getElementById('vistrel-log').textContent").splitlines()
    return int(log[-1].split()[1]), log[:-1]


def folders(build, web, root):
    """A folder chosen whole keeps its sub-folders; it plays the first of its text files that
    reads as a script (SHOW.TXT before the others), or else all its movies and pictures in name
    order, as the native program plays them from a script."""
    copy_page(web, os.path.join(root, "site"))
    shows = os.path.join(root, "shows")
    with_script = os.path.join(shows, "with-script")
    write_picture(build, os.path.join(with_script, "PICS", "TITLE.GIF"))
    write_picture(build, os.path.join(with_script, "OTHER.PCX"), "pcx")
    texts = {"README.TXT": "This show was made for a party.\r\n",
             "A.TXT": "OTHER.PCX P1\r\n",
             "SHOW.TXT": "PICS\\TITLE.GIF P1\r\nOTHER.PCX P1\r\n"}
    for name, text in texts.items():
        with open(os.path.join(with_script, name), "w") as f:
            f.write(text)
    no_show = os.path.join(shows, "no-show")
    shutil.copytree(with_script, no_show)
    os.remove(os.path.join(no_show, "SHOW.TXT"))
    pictures = os.path.join(shows, "pictures")
    write_picture(build, os.path.join(pictures, "B.GIF"), size=("640", "480"))
    write_picture(build, os.path.join(pictures, "A.TGA"), "tga")
    write_picture(build, os.path.join(pictures, "C", "D.PCX"), "pcx", size=("800", "600"))
    # A long name with a blank plays under the short name DOS gives it.
    write_picture(build, os.path.join(pictures, "my picture.gif"))
    with open(os.path.join(pictures, "NOTES.TXT"), "w") as f:
        f.write("Three pictures.\r\n")
    # What the native program shows for each, run on the folder (a script written beside the
    # pictures for the last).
    expected = {with_script: run_native(build, with_script, ["SHOW.TXT"]),
                no_show: run_native(build, no_show, ["A.TXT"])}
    listed = os.path.join(root, "listed")
    shutil.copytree(pictures, listed)
    os.rename(os.path.join(listed, "my picture.gif"), os.path.join(listed, "MYPICT~1.GIF"))
    with open(os.path.join(listed, "LIST.TXT"), "w") as f:
        f.write("A.TGA\r\nB.GIF\r\nC\\D.PCX\r\nMYPICT~1.GIF\r\n")
    expected[pictures] = run_native(build, listed, ["LIST.TXT"])
    # A script that names the show's files by their own long names (blanks, more than 8.3, in
    # a sub-folder, a LINK to a script without its extension), beside a text that is no script
    # and after a comment line: it reads as the script and plays the files DOS knows by their
    # short names, as the same script written with those names plays natively.
    long_names = os.path.join(shows, "long-names")
    write_picture(build, os.path.join(long_names, "Opening Titles.gif"))
    write_picture(build, os.path.join(long_names, "LongFileName.pcx"), "pcx", size=("640", "480"))
    write_picture(build, os.path.join(long_names, "PICS", "Title Card.tga"), "tga")
    scripts = {"A.TXT": ("About the party.\r\n", "About the party.\r\n"),
               "PLAY.TXT": ("# Our party show\r\nOpening Titles.gif P1\r\n"
                            "  longfilename.PCX P1 # the big one\r\nPICS\\Title Card.tga P1\r\n"
                            "LINK more/Part Two\r\n",
                            "# Our party show\r\nOPENIN~1.GIF P1\r\n  LONGFI~1.PCX P1 # the big one\r\n"
                            "PICS\\TITLEC~1.TGA P1\r\nLINK MORE\\PARTTW~1.TXT\r\n"),
               os.path.join("more", "Part Two.txt"): ("Opening Titles.gif P1\r\n",
                                                      "OPENIN~1.GIF P1\r\n")}
    short_names = os.path.join(root, "short-names")
    for name, (text, dos_text) in scripts.items():
        os.makedirs(os.path.dirname(os.path.join(long_names, name)), exist_ok=True)
        with open(os.path.join(long_names, name), "w", newline="") as f:
            f.write(text)
        dos_name = {"A.TXT": "A.TXT", "PLAY.TXT": "PLAY.TXT"}.get(name, "MORE/PARTTW~1.TXT")
        os.makedirs(os.path.dirname(os.path.join(short_names, dos_name)), exist_ok=True)
        with open(os.path.join(short_names, dos_name), "w", newline="") as f:
            f.write(dos_text)
    for name, dos_name in (("Opening Titles.gif", "OPENIN~1.GIF"),
                           ("LongFileName.pcx", "LONGFI~1.PCX"),
                           ("PICS/Title Card.tga", "PICS/TITLEC~1.TGA")):
        os.makedirs(os.path.dirname(os.path.join(short_names, dos_name)), exist_ok=True)
        shutil.copy(os.path.join(long_names, name), os.path.join(short_names, dos_name))
    expected[long_names] = run_native(build, short_names, ["PLAY.TXT"])
    failures = []
    with Server(root) as server, Browser() as browser:
        for folder, (status, _, lines) in expected.items():
            got_status, got = choose_folder(browser, f"{server.origin}/site/vistrel.html"
                                                     "?virtual-clock&log=1", folder)
            if not lines or (got_status, got) != (status, lines):
                failures.append(f"{os.path.basename(folder)}: status {got_status}, "
                                f"{len(got)} pictures; native: status {status}, "
                                f"{len(lines)} pictures")
    return failures


def controlled_show(build, web, root):
    """A show that waits for its viewer: a picture held until a key, a movie looped until one,
    another picture held."""
    copy_page(web, root)
    write_picture(build, os.path.join(root, "A.GIF"))
    write_picture(build, os.path.join(root, "B.GIF"))
    subprocess.run([os.path.join(build, "write_movie"), "8", os.path.join(root, "M.FLC")],
                   check=True, capture_output=True)
    with open(os.path.join(root, "S.TXT"), "w") as f:
        f.write("A.GIF P\r\nM.FLC L0\r\nB.GIF P\r\n")
    return "vistrel.html?play=S.TXT&files=S.TXT,A.GIF,B.GIF,M.FLC&log=1"


STATUS = "document.getElementById('vistrel-status').textContent"
HELD_PICTURE = "/^%s\\.GIF \\u00b7 [1-9]\\d* s$/.test(s)"
PLAYING_MOVIE = "/^M\\.FLC \\u00b7 frame ([4-9]|\\d\\d+)/.test(s)"


def wait_status(browser, failures, what, expression, timeout=20):
    """Waits for the status line to satisfy `expression` (of `s`, its text)."""
    try:
        browser.wait_for(f"(function (s) {{ return {expression}; }})({STATUS})", timeout)
        return True
    except TimeoutError:
        failures.append(f"{what}: the status line says {browser.evaluate(STATUS)!r}, title "
                        f"{browser.evaluate('document.title')!r}")
        return False


def movie_frame(browser):
    return int(browser.evaluate(STATUS).split("frame ")[1].split()[0])


def controls(build, web, root):
    """The buttons drive a show; the status line names the item with its frame, says "stopped"
    while S holds a movie and "Show ended" with the status at the end, with a button that plays
    the show again; the title and the picture's label follow the item; every control has a
    name, and the message panel is a live region."""
    address = controlled_show(build, web, root)
    failures = []
    with Server(root) as server, Browser() as browser:
        browser.open(f"{server.origin}/{address}")

        def click(button):
            browser.evaluate(f"document.getElementById('vistrel-{button}').click()")

        unnamed = browser.evaluate("""Array.prototype.filter.call(
            document.querySelectorAll('button, input'), function (e) {
              return !(e.getAttribute('aria-label') || e.textContent.trim());
            }).map(function (e) { return e.id; })""")
        if unnamed:
            failures.append(f"controls without a name: {unnamed}")
        panel = browser.evaluate("(function (p) { return [p.getAttribute('role'), "
                                 "p.getAttribute('aria-live')]; })"
                                 "(document.getElementById('vistrel-panel'))")
        if panel != ["log", "polite"]:
            failures.append(f"the message panel's role and aria-live: {panel}")
        role = browser.evaluate("document.getElementById('vistrel-canvas').getAttribute('role')")
        if role != "img":
            failures.append(f"the picture's role: {role!r}")
        # A key pressed while an item loads is not its own: each step waits for the item to
        # be on the screen (a second of the picture, a few frames of the movie).
        if wait_status(browser, failures, "the first picture", HELD_PICTURE % "A"):
            label = browser.evaluate("document.getElementById('vistrel-canvas')"
                                     ".getAttribute('aria-label')")
            if "A.GIF" not in label or "A.GIF" not in browser.evaluate("document.title"):
                failures.append(f"label {label!r}, title {browser.evaluate('document.title')!r}")
        # Full screen and back, as a person's click does it (a page may ask for it only then):
        # the picture fills the screen's height at 4:3.
        fitted = ("(function (c) { var h = c.parentElement.clientHeight; return "
                  "parseInt(c.style.height) === h && Math.abs(parseInt(c.style.width) - h * 4 / 3)"
                  " <= 1; })(document.getElementById('vistrel-canvas'))")
        for wanted in ("vistrel-screen", None):
            browser.page("Runtime.evaluate", userGesture=True,
                         expression="document.getElementById('vistrel-full').click()")
            try:
                browser.wait_for("(document.fullscreenElement && document.fullscreenElement.id) "
                                 f"=== {json.dumps(wanted)} && {fitted}", timeout=10)
            except TimeoutError:
                failures.append(f"the full screen button: {wanted or 'back'} did not come")
        click("next")
        if wait_status(browser, failures, "next, to the movie", PLAYING_MOVIE):
            click("stop")
            if wait_status(browser, failures, "stop", "/stopped/.test(s)"):
                time.sleep(0.3)  # the program takes the key at its next poll
                held = movie_frame(browser)
                time.sleep(0.5)
                if movie_frame(browser) != held or "stopped" not in browser.evaluate(STATUS):
                    failures.append(f"the stopped movie went on: {browser.evaluate(STATUS)!r}")
                click("stop")
                wait_status(browser, failures, "go on", f"!/stopped/.test(s)")
                time.sleep(0.3)
                if movie_frame(browser) <= held:
                    failures.append("the movie did not go on after the second press of stop")
        click("back")
        wait_status(browser, failures, "back, to the first picture", HELD_PICTURE % "A")
        click("next")
        wait_status(browser, failures, "next, to the movie", PLAYING_MOVIE)
        click("next")
        wait_status(browser, failures, "next, to B.GIF", HELD_PICTURE % "B")
        click("next")
        if wait_status(browser, failures, "the end", "s === 'Show ended (status 0)'"):
            if browser.evaluate("document.getElementById('vistrel-replay').hidden"):
                failures.append("no button to play the show again at its end")
            if browser.evaluate("document.title") != "Vistrel - Show ended":
                failures.append(f"the title at the end: {browser.evaluate('document.title')!r}")
            click("replay")
            wait_status(browser, failures, "played again", "s.indexOf('A.GIF') === 0")
    return failures


def touch(build, web, root):
    """On a touch screen a tap goes on, a swipe to the right goes back and a long press stops
    a movie as S does."""
    address = controlled_show(build, web, root)
    failures = []
    with Server(root) as server, Browser() as browser:
        browser.open(f"{server.origin}/{address}")
        x, y = browser.evaluate("(function () { var r = document.getElementById('vistrel-screen')"
                                ".getBoundingClientRect(); return [r.x + r.width / 2, "
                                "r.y + r.height / 2]; })()")

        # Each event carries the time a finger would make it at, however late a busy machine
        # sends it: the page judges a gesture by those times.
        def gesture(dx, hold, end="touchEnd"):
            start = time.time()
            browser.page("Input.dispatchTouchEvent", type="touchStart", timestamp=start,
                         touchPoints=[{"x": x, "y": y}])
            steps = 5
            for i in range(1, steps + 1):
                if dx:
                    browser.page("Input.dispatchTouchEvent", type="touchMove",
                                 timestamp=start + hold * i / steps,
                                 touchPoints=[{"x": x + dx * i / steps, "y": y}])
            browser.page("Input.dispatchTouchEvent", type=end, timestamp=start + hold,
                         touchPoints=[])

        wait_status(browser, failures, "the first picture", HELD_PICTURE % "A")
        gesture(0, 0.05)
        wait_status(browser, failures, "a tap, to the movie", PLAYING_MOVIE)
        if not browser.evaluate("document.activeElement === "
                                "document.getElementById('vistrel-canvas')"):
            failures.append("a tap did not give the picture the focus")
        gesture(0, 1.0)
        wait_status(browser, failures, "a long press", "/stopped/.test(s)")
        gesture(200, 0.2)
        wait_status(browser, failures, "a swipe right, back", "s.indexOf('A.GIF') === 0")
        # A long press the browser ends with a cancel (taking it for its own menu) still stops;
        # a short touch it cancels does nothing.
        wait_status(browser, failures, "A.GIF on the screen", HELD_PICTURE % "A")
        gesture(0, 0.05)
        wait_status(browser, failures, "a tap, to the movie again", PLAYING_MOVIE)
        gesture(0, 0.1, "touchCancel")
        time.sleep(0.5)
        if "stopped" in browser.evaluate(STATUS) or "M.FLC" not in browser.evaluate(STATUS):
            failures.append(f"a short cancelled touch: {browser.evaluate(STATUS)!r}")
        gesture(0, 1.0, "touchCancel")
        wait_status(browser, failures, "a long press cancelled", "/stopped/.test(s)")
    return failures


def first_visit(build, web, root):
    """Opened without a show, the page says what it plays and how, and offers the sample show
    that `make web` puts beside it; its button plays the demo as the native program does, and
    Open files opens the picker, whose file plays."""
    copy_page(web, root)
    demo = os.path.join(root, "demo")
    subprocess.run([os.path.join(build, "make_demo"), demo], check=True, capture_output=True)
    status, _, native = run_native(build, demo, ["SHOW.TXT"])
    write_picture(build, os.path.join(root, "picked", "ONE.GIF"))
    _, _, picked = run_native(build, os.path.join(root, "picked"), ["ONE.GIF"])
    failures = []
    with Server(root) as server, Browser() as browser:
        browser.open(f"{server.origin}/vistrel.html?virtual-clock&log=1")
        intro = browser.evaluate("document.getElementById('vistrel-intro').textContent")
        for words in ("FLI", "GIF", "Drop", "sample"):
            if words not in intro:
                failures.append(f"the first visit's paragraph does not say {words!r}: {intro!r}")
        try:
            browser.wait_for("!document.getElementById('vistrel-sample').hidden", timeout=10)
        except TimeoutError:
            failures.append("no button for the sample show")
            return failures
        browser.evaluate("document.getElementById('vistrel-sample').click()")
        browser.wait_for(ENDED, timeout=300)
        log = browser.evaluate("document.getElementById('vistrel-log').textContent").splitlines()
        if log != native + [f"exit {status}"]:
            failures.append(f"the sample show: {len(log) - 1} pictures, {log[-1:]}; native "
                            f"{len(native)} pictures, status {status}")
        if not browser.evaluate("document.getElementById('vistrel-intro').hidden"):
            failures.append("the first visit's paragraph stays once a show plays")
        # Open files: the picker opens (a browser's picker cannot be driven; the input it
        # belongs to can).
        browser.evaluate("window.picked = 0; document.getElementById('vistrel-files')"
                         ".addEventListener('click', function (e) { picked++; e.preventDefault(); })")
        browser.evaluate("document.getElementById('vistrel-open').click()")
        if browser.evaluate("picked") != 1:
            failures.append("Open files did not open the picker")
        element = browser.page("Runtime.evaluate",
                               expression="document.getElementById('vistrel-files')")["result"]
        browser.page("DOM.enable")
        browser.page("DOM.setFileInputFiles", files=[os.path.join(root, "picked", "ONE.GIF")],
                     objectId=element["objectId"])
        browser.wait_for(ENDED + " && document.getElementById('vistrel-log').textContent"
                         ".indexOf('exit') > 0 && document.getElementById('vistrel-log')"
                         ".textContent.split('\\n').length < 10", timeout=60)
        log = browser.evaluate("document.getElementById('vistrel-log').textContent").splitlines()
        if log != picked + ["exit 0"]:
            failures.append(f"the picked file: log {log}, native {picked}")
    return failures


CASES = {"fetching": fetching, "memory": memory, "log_appends": log_appends,
         "keyboard": keyboard, "downloads": downloads, "two_players": two_players,
         "folders": folders, "controls": controls, "touch": touch, "first_visit": first_visit}

if __name__ == "__main__":
    sys.exit(test_main(__doc__, "vistrel-player-",
                       lambda case, build, web, root: CASES[case](build, web, root)))
