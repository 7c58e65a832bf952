#!/usr/bin/env python3
"""Draws knifeedge's desktop icons from the program's own picture of the
Couder mask: the program runs headless up to the readings entry, where the
mask is shown in greys, and the dumped screen is cut to the mask's square
and scaled to every icon size.

Usage: make_icons.py KNIFEEDGE OUTPUT_DIR
       make_icons.py --web KNIFEEDGE OUTPUT_DIR

writes OUTPUT_DIR/hicolor/NxN/apps/knifeedge.png for each size, the mask
opaque within its rim and transparent outside it.  With --web it writes
the web page's icons instead: OUTPUT_DIR/icon-192.png and icon-512.png
drawn the same way, and icon-maskable-512.png, the mask on the page's
black within the middle 80 %, which a phone may cut to any shape.  Needs
Pillow (Debian package python3-pil).
"""

import os
import subprocess
import sys
import tempfile

from PIL import Image, ImageDraw

SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
WEB_SIZES = (192, 512)
# A maskable icon keeps what matters within a circle of 80 % of its size.
MASKABLE_SIZE = 512
MASKABLE_SAFE = 0.8

# Title key, a 200 mm f/6 mirror, the recommended zone count, a sphere and
# the recommended radii: the readings entry then shows the mask.
KEYS = "x200\n1200\n\n\n\n\n\n\n<shot>"

# The mask's square on the 640 x 480 screen (both corners included) and
# the radius of its rim: centre (320, 200), radius 150.
MASK_BOX = (170, 50, 471, 351)
RIM_RADIUS_PX = 150.5


def screen_at_readings(knifeedge, folder):
    keys = os.path.join(folder, "icon.keys")
    with open(keys, "w", encoding="utf-8") as f:
        f.write(KEYS)
    dumps = os.path.join(folder, "dumps")
    # The keys end at the first reading prompt: the run stops with status 3.
    run = subprocess.run([knifeedge, "--headless", "--keys", keys, "--dump", dumps],
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    shot = os.path.join(dumps, "0001.png")
    if run.returncode != 3 or not os.path.exists(shot):
        sys.exit("make_icons.py: the headless run ended with status %d: %s"
                 % (run.returncode, run.stderr.decode(errors="replace").strip()))
    return Image.open(shot).convert("RGB")


def mask_picture(screen):
    square = screen.crop(MASK_BOX).convert("RGBA")
    size = square.size[0]
    # Drawn four times larger and scaled down, so that the rim's edge is smooth.
    scale = 4
    alpha = Image.new("L", (size * scale, size * scale), 0)
    centre = (size * scale) / 2
    r = RIM_RADIUS_PX * scale
    ImageDraw.Draw(alpha).ellipse((centre - r, centre - r, centre + r, centre + r), fill=255)
    square.putalpha(alpha.resize((size, size), Image.LANCZOS))
    return square


def write_web_icons(picture, out):
    os.makedirs(out, exist_ok=True)
    for size in WEB_SIZES:
        picture.resize((size, size), Image.LANCZOS).save(os.path.join(out, "icon-%d.png" % size), optimize=True)
    maskable = Image.new("RGBA", (MASKABLE_SIZE, MASKABLE_SIZE), (0, 0, 0, 255))
    inner = int(MASKABLE_SIZE * MASKABLE_SAFE)
    offset = (MASKABLE_SIZE - inner) // 2
    maskable.alpha_composite(picture.resize((inner, inner), Image.LANCZOS), (offset, offset))
    maskable.convert("RGB").save(os.path.join(out, "icon-maskable-%d.png" % MASKABLE_SIZE), optimize=True)


def main(argv):
    web = len(argv) == 4 and argv[1] == "--web"
    if len(argv) != 3 and not web:
        sys.exit(__doc__)
    knifeedge, out = argv[-2], argv[-1]
    with tempfile.TemporaryDirectory() as folder:
        picture = mask_picture(screen_at_readings(knifeedge, folder))
    if web:
        write_web_icons(picture, out)
        return
    for size in SIZES:
        folder = os.path.join(out, "hicolor", "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        picture.resize((size, size), Image.LANCZOS).save(os.path.join(folder, "knifeedge.png"), optimize=True)


if __name__ == "__main__":
    main(sys.argv)
