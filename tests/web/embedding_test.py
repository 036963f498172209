#!/usr/bin/env python3
"""The embedding page the README shows, taken from the README itself (so that the two cannot
drift apart), served beside the built player and driven in headless Chromium: both players play
the native program's pictures, its onEnd callback fires with the status, and the handles' stop()
and destroy() end their runs.

usage: embedding_test.py CASE BUILD_DIR WEB_DIR
"""
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser, Server, test_main  # noqa: E402
from player_test import copy_page, run_native, write_picture  # noqa: E402

README = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "README.md")

# Watches each player the page mounts, leaving its own options as they are but for a log of its
# pictures, and keeps its handle: Vistrel is caught as vistrel.js defines it.
WATCH = """window.mounted = [];
window.ends = [];
(function () {
  var vistrel;
  Object.defineProperty(window, 'Vistrel', {configurable: true, get: function () { return vistrel; },
    set: function (v) {
      vistrel = v;
      var mount = v.mount;
      v.mount = function (element, options) {
        var watched = {id: element.id, lines: []};
        mounted.push(watched);
        options.onLog = function (line) { watched.lines.push(line); };
        watched.handle = mount(element, options);
        return watched.handle;
      };
    }});
})();"""


def readme_page():
    """The complete page of the README's embedding section."""
    with open(README) as f:
        text = f.read()
    section = text[text.index("Vistrel.mount(element, options)"):]
    match = re.search(r"A complete page:\s*```html\n(.*?)```", section, re.S)
    if not match:
        raise RuntimeError("the README shows no embedding page")
    return match.group(1)


def pictures(lines):
    """The pictures of frames.log lines, each by its size and checksum."""
    return [tuple(line.split()[2:]) for line in lines]


def like_native(got, wanted):
    """True when the pictures `got` on the real clock are the native program's `wanted` (on the
    emulated clock) in their order. A busy machine may leave one out, and a field may now and
    then catch a frame half drawn (its colours written, its pixels not yet), which the emulated
    clock never does: at most one picture in five may be such a one."""
    known = [g for g in got if g in set(wanted)]
    rest = iter(wanted)
    return bool(got) and len(known) * 5 >= len(got) * 4 and \
        all(any(g == w for w in rest) for g in known)


def readme_page_case(build, web, root):
    copy_page(web, root)
    page = readme_page()
    files = re.search(r"files: \[([^\]]*)\],\s*play: 'SHOW.TXT'", page).group(1)
    names = re.findall(r"'([^']+)'", files)
    if names != ["SHOW.TXT", "TITLE.GIF", "INTRO.FLC"]:
        return [f"the README's show is {names}: this test makes SHOW.TXT, TITLE.GIF, INTRO.FLC"]
    write_picture(build, os.path.join(root, "TITLE.GIF"))
    subprocess.run([os.path.join(build, "write_movie"), "12", os.path.join(root, "INTRO.FLC")],
                   check=True, capture_output=True)
    with open(os.path.join(root, "SHOW.TXT"), "w", newline="") as f:
        f.write("TITLE.GIF P1\r\nINTRO.FLC\r\n")
    with open(os.path.join(root, "embed.html"), "w") as f:
        f.write(page)
    status, _, show_native = run_native(build, root, ["SHOW.TXT"])
    # The length of the intro's first pass, and three passes of its pictures.
    one_pass = len(run_native(build, root, ["INTRO.FLC", "L1"])[2])
    _, _, intro_native = run_native(build, root, ["INTRO.FLC", "L3"])
    show_native, intro_native = pictures(show_native), pictures(intro_native)
    failures = []
    with Server(root) as server, Browser() as browser:
        browser.page("Page.addScriptToEvaluateOnNewDocument", source=WATCH)
        browser.open(f"{server.origin}/embed.html")
        browser.wait_for("mounted.length === 2")

        def said(text):
            return [e for e in browser.events if e.get("method") == "Runtime.consoleAPICalled"
                    and any(a.get("value") == text for a in e["params"]["args"])]

        def lines(which):
            return pictures(browser.evaluate(f"mounted[{which}].lines"))

        ended = f"the show ended with status {status}"
        deadline = time.monotonic() + 120
        while not said(ended) and time.monotonic() < deadline:
            browser.evaluate("1")  # takes the page's messages in
            time.sleep(0.1)
        show = lines(0)
        if not said(ended):
            failures.append(f"onEnd did not say {ended!r}; {len(show)} pictures shown")
        elif not show or show[-1] != show_native[-1] or not like_native(show, show_native):
            failures.append(f"the show's {len(show)} pictures are not the native program's "
                            f"{len(show_native)}")
        # The intro loops for ever beside it, the native program's pictures in their order.
        before = len(lines(1))
        browser.wait_for(f"mounted[1].lines.length > {before + 5}", timeout=60)
        intro = lines(1)
        if intro[:1] != intro_native[:1] or not like_native(intro[:one_pass], intro_native) or \
                not like_native(intro, intro_native * (len(intro) // one_pass + 1)):
            failures.append(f"the intro's {len(intro)} pictures are not the native program's")
        # stop() ends the endless intro as a break does; it then shows nothing more.
        stopped = browser.evaluate("mounted[1].handle.stop()", timeout=30)
        count = len(lines(1))
        time.sleep(0.5)
        if stopped != 1 or len(lines(1)) != count:
            failures.append(f"stop(): {stopped}, pictures went on {len(lines(1)) - count}")
        # destroy() while the show plays again: the run ends, onEnd says so, and the player
        # leaves its element.
        browser.evaluate("void show.play()")
        browser.wait_for("mounted[0].lines.length > %d" % (len(show) + 2), timeout=60)
        destroyed = browser.evaluate("show.destroy()", timeout=30)
        left = browser.evaluate("document.getElementById('show').children.length")
        browser.evaluate("1")
        if destroyed != 1 or left or not said("the show ended with status 1"):
            failures.append(f"destroy(): {destroyed}, {left} elements left, onEnd said "
                            f"{bool(said('the show ended with status 1'))}")
        thrown = [e for e in browser.events if e.get("method") == "Runtime.exceptionThrown"]
        if thrown:
            failures.append(f"the page threw: {thrown[0]['params']['exceptionDetails']}")
    return failures


CASES = {"readme_page": readme_page_case}

if __name__ == "__main__":
    sys.exit(test_main(__doc__, "vistrel-embed-",
                       lambda case, build, web, root: CASES[case](build, web, root)))
