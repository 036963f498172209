#!/usr/bin/env python3
"""The player page in headless Chromium against the native program.

usage: page_test.py CASE BUILD_DIR WEB_DIR

The page is served from 127.0.0.1 with the show's files beside it; Chromium loads it with
log=1, and its log must hold exactly the native program's frames.log lines for the same show,
then `exit STATUS` with the native status. Exits 77 (skipped) when Chromium or the page is
missing, saying what to install.
"""
import html
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import urllib.parse
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import CHROMIUM, Server, skip, test_main  # noqa: E402

def chromium(args, timeout):
    """Runs headless Chromium with a fresh profile; returns its standard output."""
    with tempfile.TemporaryDirectory(prefix="vistrel-chromium-") as profile:
        cmd = [CHROMIUM, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
               "--no-first-run", "--disable-background-networking", "--disable-component-update",
               "--disable-sync", "--hide-scrollbars", f"--user-data-dir={profile}"] + args
        proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                start_new_session=True)
        try:
            out, _ = proc.communicate(timeout=timeout)
        finally:
            # Chromium's helper processes share its process group: all end with it.
            try:
                os.killpg(proc.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            proc.wait()
        return out.decode("utf-8", "replace")


def element_text(dom, element_id):
    """The text of an element of a dumped page, as textContent gives it (the log holds a block
    for each turn of the page)."""
    m = re.search(rf'<pre id="{element_id}"[^>]*>(.*?)</pre>', dom, re.S)
    return html.unescape(re.sub(r"<[^>]*>", "", m.group(1))) if m else None


def run_native(build, folder, program_args):
    frames = os.path.join(folder, "native-frames")
    proc = subprocess.run([os.path.join(build, "vistrel"), "--headless", "--virtual-clock",
                           f"--frames={frames}"] + program_args,
                          cwd=folder, capture_output=True, timeout=300)
    with open(os.path.join(frames, "frames.log")) as f:
        lines = f.read().splitlines()
    shutil.rmtree(frames)
    return proc.returncode, proc.stdout.decode("latin-1"), lines


def page_address(port, play, files, extra=""):
    return (f"http://127.0.0.1:{port}/vistrel.html?play={urllib.parse.quote(play)}"
            f"&files={','.join(files)}"
            f"&virtual-clock&log=1{extra}")


def play_in_page(web, folder, play, files, extra=""):
    """The page's panel and log after a run on the emulated clock."""
    for name in ("vistrel.html", "vistrel.js", "vistrel.wasm"):
        shutil.copy(os.path.join(web, name), folder)
    with Server(folder) as server:
        # The emulated clock never waits on a timer: the budget runs out only once the
        # show has ended and the page is idle.
        dom = chromium(["--virtual-time-budget=600000", "--dump-dom",
                        page_address(server.port, play, files, extra)], timeout=300)
    return element_text(dom, "vistrel-panel") or "", element_text(dom, "vistrel-log") or ""


def check_same_as_native(build, web, folder, play, files, shows_pictures=True):
    status, out, native = run_native(build, folder, play.split())
    panel, log = play_in_page(web, folder, play, files)
    page = log.splitlines()
    failures = []
    if shows_pictures and not native:
        failures.append("the native run showed no picture")
    if page[:-1] != native:
        failures.append(f"page log differs from native frames.log ({len(page) - 1} lines "
                        f"against {len(native)})")
        for i, (a, b) in enumerate(zip(page, native)):
            if a != b:
                failures.append(f"first difference at line {i + 1}: page {a!r} native {b!r}")
                break
    if not page or page[-1] != f"exit {status}":
        failures.append(f"page log ends {page[-1:]!r}, native status {status}")
    if panel != out:
        failures.append(f"page panel {panel!r} differs from native output {out!r}")
    return failures


def make_demo(build, folder):
    subprocess.run([os.path.join(build, "make_demo"), folder], check=True, capture_output=True)
    return "SHOW.TXT", sorted(os.listdir(folder))


def make_flc(build, folder):
    subprocess.run([os.path.join(build, "write_movie"), "--size=800x600", "6",
                    os.path.join(folder, "PLASMA.FLC")], check=True, capture_output=True)
    return "PLASMA.FLC L1", ["PLASMA.FLC"]


def make_planar_vsl(build, folder):
    # Three 320x200 pictures with their palettes (8-bit values), each a different pattern.
    names = []
    for i in range(3):
        pixels = bytes(((x * (i + 1)) ^ (y * (3 - i))) & 0xFF for y in range(200)
                       for x in range(320))
        palette = bytes(((c * (i + 2)) & 0x3F) << 2 for c in range(768))
        name = os.path.join(folder, f"P{i}.RAW")
        with open(name, "wb") as f:
            f.write(pixels + palette)
        names.append(name)
    subprocess.run([os.path.join(build, "write_vsl"), "--planar", "--delay=120",
                    os.path.join(folder, "PLANES.VSL")] + names, check=True, capture_output=True)
    for name in names:
        os.remove(name)
    return "PLANES.VSL L1", ["PLANES.VSL"]


def make_subfolder(build, folder):
    # A script that names its picture in a sub-folder, as DOS names it.
    os.makedirs(os.path.join(folder, "PICS"))
    subprocess.run([os.path.join(build, "write_picture"), "gif", "320", "200",
                    os.path.join(folder, "PICS", "TITLE.GIF")], check=True, capture_output=True)
    with open(os.path.join(folder, "SHOW.TXT"), "w") as f:
        f.write("PICS\\TITLE.GIF P1\r\n")
    return "SHOW.TXT", ["SHOW.TXT", "PICS/TITLE.GIF"]


def missing_file(build, folder):
    # Named in files= but not on the server: the fetch fails and DOS finds no such file.
    return "GONE.FLI", ["GONE.FLI"]


SHOWS = {"demo": make_demo, "flc800": make_flc, "vsl_planar": make_planar_vsl,
         "subfolder": make_subfolder, "missing": missing_file}


def real_clock_canvas(build, web, folder):
    """a.fli on the real clock for three seconds: the canvas shows the picture the program
    logged last (the one on the screen then), scaled to 4:3 with square-edged pixels."""
    corpus = os.environ.get("VISTREL_CORPUS")
    if not corpus:
        skip("VISTREL_CORPUS is not set (the folder of real files, see the corpus README)")
    try:
        from PIL import Image
    except ImportError:
        skip("Pillow is missing: install the Debian package python3-pil")
    shutil.copy(os.path.join(corpus, "movies", "a.fli"), os.path.join(folder, "A.FLI"))
    for name in ("vistrel.html", "vistrel.js", "vistrel.wasm"):
        shutil.copy(os.path.join(web, name), folder)
    shot = os.path.join(folder, "shot.png")
    with Server(folder) as server:
        # The page's timers and clock follow Chromium's virtual time; the screenshot and the
        # log are taken at the same moment, when the budget runs out.
        dom = chromium(["--window-size=1024,768", "--virtual-time-budget=3000",
                        f"--screenshot={shot}", "--dump-dom",
                        f"http://127.0.0.1:{server.port}/vistrel.html?play=A.FLI&files=A.FLI"
                        "&log=1"], timeout=300)
    log = [line.split() for line in (element_text(dom, "vistrel-log") or "").splitlines()]
    if len(log) < 2:
        return [f"the movie did not play on: log {log!r}"]
    number, _, width, height, crc = log[-1]
    if (width, height) != ("320", "200"):
        return [f"picture {number} is {width}x{height}"]
    image = Image.open(shot).convert("RGB")
    # The picture box is the page's width by three quarters of its height; the 320x200
    # picture fills the largest 4:3 area inside it, centred. Each pixel is read at its middle.
    box_w, box_h = image.width, image.height * 3 // 4
    scale = min(box_w / 320, box_h / 240)
    w, h = int(320 * scale), int(240 * scale)
    left, top = (box_w - w) // 2, (box_h - h) // 2
    shown = bytes(c for y in range(200) for x in range(320)
                  for c in image.getpixel((left + int((x + 0.5) * w / 320),
                                           top + int((y + 0.5) * h / 200))))
    if f"{zlib.crc32(shown):08x}" != crc:
        return [f"the canvas does not show picture {number} (CRC {crc}), the last one logged"]
    # Outside the 4:3 area the box is black.
    if image.getpixel((left // 2, box_h // 2)) != (0, 0, 0):
        return ["the bars beside the picture are not black"]
    return []


def run_case(case, build, web, folder):
    if case == "real_clock_canvas":
        return real_clock_canvas(build, web, folder)
    play, files = SHOWS[case](build, folder)
    return check_same_as_native(build, web, folder, play, files, shows_pictures=case != "missing")


if __name__ == "__main__":
    sys.exit(test_main(__doc__, "vistrel-page-", run_case))
