#!/usr/bin/env python3
"""The video exports as Chromium shows them, against the native program's --frames.

usage: export_pixels_test.py CASE BUILD_DIR WEB_DIR

A movie of the demo is exported by the native program; a page of its own plays the file in a
<video> element in headless Chromium and draws each frame it presents on a canvas. A lossless
export gives back the CRC-32 of its RGB bytes, which must be the one frames.log gave the picture
shown at that time; a lossy one is compared there with the pictures --frames wrote, each frame
at least 40 dB PSNR against the picture of its time. Exits 77 (skipped) when Chromium is
missing, saying what to install.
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
// The pictures --frames wrote (PNG files by name), each as the video shows it: its pixels
// `scale` x `scale` blocks, centred on a black screen of the video's size; RGBA.
async function loadPictures(names, width, height, scale) {
  const c = document.createElement("canvas");
  c.width = width;
  c.height = height;
  const g = c.getContext("2d", {willReadFrequently: true});
  g.imageSmoothingEnabled = false;
  const pictures = [];
  for (const name of names) {
    const image = new Image();
    image.src = name;
    await image.decode();
    const w = image.width * scale, h = image.height * scale;
    g.fillStyle = "black";
    g.fillRect(0, 0, width, height);
    g.drawImage(image, (width - w) >> 1, (height - h) >> 1, w, h);
    pictures.push(g.getImageData(0, 0, width, height).data);
  }
  return pictures;
}
// PSNR in dB of two RGBA pictures of one size over their RGB (100 when they are equal).
function psnr(a, b) {
  let squares = 0;
  for (let i = 0; i < a.length; i += 4) {
    for (let k = 0; k < 3; k++) {
      const d = a[i + k] - b[i + k];
      squares += d * d;
    }
  }
  const mse = squares / (a.length / 4 * 3);
  return mse === 0 ? 100 : Math.min(100, 10 * Math.log10(255 * 255 / mse));
}
// The video element, once its size is known.
async function loaded() {
  const v = document.getElementById("v");
  if (v.readyState < 1) await new Promise((ok, fail) => {
    v.addEventListener("loadedmetadata", ok, {once: true});
    v.addEventListener("error", () => fail(new Error("the video does not load")), {once: true});
  });
  return v;
}
// Plays the video through at `rate` times its speed and gives back, for each frame Chromium
// presented, what `look` makes of its RGBA bytes and its time in the video (seconds).
async function playFrames(rate, look) {
  const v = await loaded(), c = document.getElementById("c");
  c.width = v.videoWidth;
  c.height = v.videoHeight;
  const g = c.getContext("2d", {willReadFrequently: true});
  const frames = [];
  const take = (now, meta) => {
    g.drawImage(v, 0, 0);
    frames.push(look(g.getImageData(0, 0, c.width, c.height).data, meta.mediaTime));
    if (!v.ended) v.requestVideoFrameCallback(take);
  };
  v.requestVideoFrameCallback(take);
  const ended = new Promise(ok => v.addEventListener("ended", ok, {once: true}));
  v.playbackRate = rate;
  await v.play();
  await ended;
  return {width: c.width, height: c.height, frames};
}
// Each frame presented: its time and the CRC-32 of its RGB bytes.
function playThrough(rate) {
  return playFrames(rate, (rgba, t) => {
    const rgb = new Uint8Array(rgba.length / 4 * 3);
    for (let i = 0, j = 0; i < rgba.length; i += 4) {
      rgb[j++] = rgba[i]; rgb[j++] = rgba[i + 1]; rgb[j++] = rgba[i + 2];
    }
    return [t, crc32(rgb)];
  });
}
// Each frame presented against the pictures of the run (`times` in ms, `names` their PNG
// files, `scale` the video's): its time, the picture of that time or one of the two after it
// (the canvas may copy a later frame than the one presented, on a busy machine) that it is
// nearest, and its PSNR against that one.
async function compareThrough(rate, times, names, scale) {
  const v = await loaded();
  const pictures = await loadPictures(names, v.videoWidth, v.videoHeight, scale);
  return playFrames(rate, (rgba, t) => {
    let i = 0;
    while (i + 1 < times.length && times[i + 1] <= t * 1000 + 0.5) i++;
    let best = [i, -1];
    for (let k = i; k < Math.min(i + 3, pictures.length); k++) {
      const db = psnr(rgba, pictures[k]);
      if (db > best[1]) best = [k, db];
    }
    return [t, best[0], best[1]];
  });
}
</script>
"""


def export(build, folder, name, options, movie="PLASMA.FLI"):
    """Exports a movie of the demo, played at a quarter of its speed so that a player at four
    times the speed presents most of its pictures; returns the size of its screen and the
    pictures the export holds, as (ms, crc, PNG file), from the first one that is not all black
    on, their times from its."""
    frames = "frames-" + name
    subprocess.run([os.path.join(build, "vistrel"), "--headless", "--virtual-clock",
                    f"--frames={frames}", f"--export={name}", *options, movie, "S.25"],
                   cwd=folder, check=True, capture_output=True, timeout=300)
    with open(os.path.join(folder, frames, "frames.log")) as f:
        log = [line.split() for line in f]
    from PIL import Image
    while log and Image.open(os.path.join(folder, frames, log[0][0] + ".png")).getbbox() is None:
        log.pop(0)
    start = float(log[0][1])
    size = (max(int(line[2]) for line in log), max(int(line[3]) for line in log))
    return size, [(float(ms) - start, crc, f"{frames}/{n}.png") for n, ms, _, _, crc in log]


def demo(build, folder):
    """Writes the demo's movies into `folder` (the case is skipped without Pillow)."""
    try:
        import PIL  # noqa: F401
    except ImportError:
        skip("Pillow is missing: install the Debian package python3-pil")
    subprocess.run([os.path.join(build, "make_demo"), folder], check=True, capture_output=True)


def play(folder, name, expression):
    with open(os.path.join(folder, "pixels.html"), "w") as f:
        f.write(PAGE % name)
    autoplay = ["--autoplay-policy=no-user-gesture-required"]
    with Server(folder) as server, Browser(autoplay) as browser:
        browser.open(f"http://127.0.0.1:{server.port}/pixels.html")
        return browser.evaluate(expression, timeout=120)


def lossless_webm(build, folder):
    demo(build, folder)
    size, pictures = export(build, folder, "show.webm", ["--export-quality=lossless"])
    if len(pictures) < 3:
        return [f"the movie showed {len(pictures)} pictures"]
    shown = play(folder, "show.webm", "playThrough(4)")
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


def lossy(name, scale):
    """The demo's tunnel (640x480, colours meeting everywhere) as a lossy video at its default
    scale: each frame Chromium presents keeps 40 dB against the picture of its time, as in
    ffmpeg, so the browser plays the encoder's profile (4:4:4 colour) and reads its colour tags
    as the encoder meant them."""
    def run(build, folder):
        demo(build, folder)
        size, pictures = export(build, folder, name, [], "TUNNEL.FLC")
        if len(pictures) < 3:
            return [f"the movie showed {len(pictures)} pictures"]
        times = [ms for ms, _, _ in pictures]
        names = [png for _, _, png in pictures]
        shown = play(folder, name, f"compareThrough(2, {times}, {names}, {scale})")
        failures = []
        if (shown["width"], shown["height"]) != (size[0] * scale, size[1] * scale):
            failures.append(f"the video is {shown['width']}x{shown['height']}, not {size} "
                            f"at scale {scale}")
        seen = set()
        for t, i, db in shown["frames"]:
            if db < 40:
                failures.append(f"at {t:.3f} s picture {i + 1} shows at {db:.2f} dB")
            seen.add(i)
        # The tunnel's movie frames are each two pictures, the new colours and then the
        # drawing a field later, so a player presents about half of them.
        if len(seen) < len(pictures) // 3:
            failures.append(f"only {len(seen)} of {len(pictures)} pictures were presented")
        return failures
    return run


CASES = {"lossless_webm": lossless_webm, "lossy_mp4": lossy("show.mp4", 1),
         "lossy_webm": lossy("show.webm", 1)}

if __name__ == "__main__":
    sys.exit(test_main(__doc__, "vistrel-export-pixels-",
                       lambda case, build, web, folder: CASES[case](build, folder)))
