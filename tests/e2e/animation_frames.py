#!/usr/bin/env python3
"""Reads an animated GIF or WebP with Pillow, for the export tests.

Usage: animation_frames.py FILE [WxH ...]
Prints the screen ("WIDTH HEIGHT LOOP FRAMES", LOOP being "none" without a loop extension), then
one line per frame: its duration in ms, then for each size given (the whole frame when none is)
the CRC-32 of the RGB bytes of the picture of that size taken from the middle of the frame, and
1 when everything around that picture is black, else 0.
"""
import sys
import zlib

from PIL import Image, ImageSequence


def main():
    image = Image.open(sys.argv[1])
    sizes = [tuple(int(v) for v in s.split("x")) for s in sys.argv[2:]]
    print(image.size[0], image.size[1], image.info.get("loop", "none"), image.n_frames)
    for frame in ImageSequence.Iterator(image):
        rgb = frame.convert("RGB")
        width, height = rgb.size
        fields = [str(frame.info.get("duration", 0))]
        for w, h in sizes or [(width, height)]:
            left, top = (width - w) // 2, (height - h) // 2
            inner = rgb.crop((left, top, left + w, top + h)).tobytes()
            around = rgb.copy()
            around.paste((0, 0, 0), (left, top, left + w, top + h))
            black = around.getbbox() is None
            fields += [format(zlib.crc32(inner), "08x"), str(int(black))]
        print(" ".join(fields))

if __name__ == "__main__":
    main()
