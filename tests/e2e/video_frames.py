#!/usr/bin/env python3
"""Reads a video with ffprobe and ffmpeg, for the export tests, against the pictures --frames
wrote.

Usage: video_frames.py VIDEO FRAMES_DIR SCALE
Prints the video's size and frame count ("WIDTH HEIGHT FRAMES"), then one line per frame: its
time in ms, 1 when it is exactly the picture --frames wrote in its place (the last one for a
frame past it) (each pixel a SCALE x
SCALE block, centred on black on the largest screen; the all-black pictures before the first
other one are not exported) else 0, and its PSNR against that picture
in dB (100 when exact).
"""
import math
import subprocess
import sys

from PIL import Image, ImageChops, ImageStat


def main():
    video, frames_dir, scale = sys.argv[1], sys.argv[2], int(sys.argv[3])
    def probe(entries):
        out = subprocess.run(
            ["ffprobe", "-v", "error", "-select_streams", "v", "-show_entries", entries,
             "-of", "csv=p=0", video], check=True, capture_output=True, text=True).stdout
        return [l.strip(",") for l in out.split() if l.strip(",")]

    width, height = (int(v) for v in probe("stream=width,height")[0].split(","))
    times = [float(l) * 1000 for l in probe("frame=pts_time")]
    raw = subprocess.run(
        ["ffmpeg", "-v", "error", "-i", video, "-fps_mode", "passthrough", "-f", "rawvideo",
         "-pix_fmt", "rgb24", "-"], check=True, capture_output=True).stdout
    size = width * height * 3
    log = [l.split() for l in open(frames_dir + "/frames.log")]
    # The export starts with the first picture that is not all black.
    while log and Image.open(frames_dir + "/" + log[0][0] + ".png").getbbox() is None:
        log.pop(0)
    print(width, height, len(raw) // size)
    for i in range(len(raw) // size):
        got = Image.frombytes("RGB", (width, height), raw[i * size:(i + 1) * size])
        want = Image.new("RGB", (width, height))
        if log:
            # A frame past the last picture is that picture held to the end of the run.
            shown = Image.open(frames_dir + "/" + log[min(i, len(log) - 1)][0] + ".png").convert("RGB")
            shown = shown.resize((shown.width * scale, shown.height * scale), Image.NEAREST)
            canvas_w = max(int(l[2]) for l in log) * scale
            canvas_h = max(int(l[3]) for l in log) * scale
            want.paste(shown, ((canvas_w - shown.width) // 2, (canvas_h - shown.height) // 2))
        squares = sum(ImageStat.Stat(ImageChops.difference(got, want)).sum2)
        mse = squares / (width * height * 3)
        psnr = 100.0 if mse == 0 else min(100.0, 10 * math.log10(255 * 255 / mse))
        print("%.3f %d %.2f" % (times[i] if i < len(times) else -1, int(mse == 0), psnr))


if __name__ == "__main__":
    main()
