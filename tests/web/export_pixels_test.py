#!/usr/bin/env python3
"""The video exports as Chromium shows them, against the native program's --frames.

usage: export_pixels_test.py CASE BUILD_DIR WEB_DIR

The demo's plasma is exported by the native program; a page of its own plays the file in a
<video> element in headless Chromium, draws each frame it presents on a canvas and gives back
the CRC-32 of its RGB bytes, which must be the one frames.log gave the picture shown at that
time. Exits 77 (skipped) when Chromium is missing, saying what to install.
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser, Server, skip, test_main  # noqa: E402

PAGE = """<!doctype html><meta charset="utf-8"><title>pixels</title>
<video id="v" muted preload="auto" src="%s"></video><canvas id="c"></canvas>
<script>
const table = new Uint32Array(256).map((_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xFFFFFFFF;
  for (const b of bytes) c = table[(c ^ b) & 0xFF] ^ (c >>> 8);
  return ((c ^ 0xFFFFFFFF) >>> 0).toString(16).padStart(8, "0");
}
// Plays the video through (at `rate` times its speed) and gives back each frame Chromium
// presented: its time in the video (seconds) and the CRC-32 of its RGB bytes.
async function playThrough(rate) {
  const v = document.getElementById("v"), c = document.getElementById("c");
  if (v.readyState < 1) await new Promise((ok, fail) => {
    v.addEventListener("loadedmetadata", ok, {once: true});
    v.addEventListener("error", () => fail(new Error("the video does not load")), {once: true});
  });
  c.width = v.videoWidth;
  c.height = v.videoHeight;
  const g = c.getContext("2d", {willReadFrequently: true});
  const frames = [];
  const take = (now, meta) => {
    g.drawImage(v, 0, 0);
    const rgba = g.getImageData(0, 0, c.width, c.height).data;
    const rgb = new Uint8Array(c.width * c.height * 3);
    for (let i = 0, j = 0; i < rgba.length; i += 4) {
      rgb[j++] = rgba[i]; rgb[j++] = rgba[i + 1]; rgb[j++] = rgba[i + 2];
    }
    frames.push([meta.mediaTime, crc32(rgb)]);
    if (!v.ended) v.requestVideoFrameCallback(take);
  };
  v.requestVideoFrameCallback(take);
  const ended = new Promise(ok => v.addEventListener("ended", ok, {once: true}));
  v.playbackRate = rate;
  await v.play();
  await ended;
  return {width: c.width, height: c.height, frames};
}
</script>
"""


def export(build, folder, name, options):
    """Exports the demo's plasma, played at a quarter of its speed so that a player at four
    times the speed presents most of its pictures; returns the size of its screen and the
    pictures the export holds, as (ms, crc), from the first one that is not all black on, their
    times from its."""
    frames = os.path.join(folder, "frames-" + name)
    subprocess.run([os.path.join(build, "vistrel"), "--headless", "--virtual-clock",
                    f"--frames={frames}", f"--export={name}", *options, "PLASMA.FLI", "S.25"],
                   cwd=folder, check=True, capture_output=True, timeout=300)
    with open(os.path.join(frames, "frames.log")) as f:
        log = [line.split() for line in f]
    from PIL import Image
    while log and Image.open(os.path.join(frames, log[0][0] + ".png")).getbbox() is None:
        log.pop(0)
    start = float(log[0][1])
    size = (max(int(line[2]) for line in log), max(int(line[3]) for line in log))
    return size, [(float(ms) - start, crc) for _, ms, _, _, crc in log]


def lossless_webm(build, folder):
    try:
        import PIL  # noqa: F401
    except ImportError:
        skip("Pillow is missing: install the Debian package python3-pil")
    subprocess.run([os.path.join(build, "make_demo"), folder], check=True, capture_output=True)
    size, pictures = export(build, folder, "show.webm", ["--export-quality=lossless"])
    if len(pictures) < 3:
        return [f"the movie showed {len(pictures)} pictures"]
    with open(os.path.join(folder, "pixels.html"), "w") as f:
        f.write(PAGE % "show.webm")
    autoplay = ["--autoplay-policy=no-user-gesture-required"]
    with Server(folder) as server, Browser(autoplay) as browser:
        browser.open(f"http://127.0.0.1:{server.port}/pixels.html")
        shown = browser.evaluate("playThrough(4)", timeout=120)
    failures = []
    if (shown["width"], shown["height"]) != size:
        failures.append(f"the video is {shown['width']}x{shown['height']}, not {size}")
    # Each frame presented is the picture shown at its time (a player may skip some). The
    # canvas copies the video's frame of the moment the callback runs, which on a busy machine
    # can already be one or two pictures past the one presented: a later picture of the run,
    # exact to the byte, is the same proof that the file decodes to what was shown.
    seen = set()
    for t, got in shown["frames"]:
        i = max(k for k in range(len(pictures)) if pictures[k][0] <= t * 1000 + 0.5)
        later = [k for k in range(i, min(i + 3, len(pictures))) if pictures[k][1] == got]
        if not later:
            failures.append(f"at {t:.3f} s picture {i + 1} shows as {got}, not {pictures[i][1]}")
            continue
        seen.add(later[0])
    if len(seen) < len(pictures) // 2:
        failures.append(f"only {len(seen)} of {len(pictures)} pictures were presented")
    return failures


CASES = {"lossless_webm": lossless_webm}

if __name__ == "__main__":
    sys.exit(test_main(__doc__, "vistrel-export-pixels-",
                       lambda case, build, web, folder: CASES[case](build, folder)))
