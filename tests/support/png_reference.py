#!/usr/bin/python3
# Decodes PNG files with PIL into binary PPMs composited over white: the
# reference the rendered pages are compared with. A file gamma (gAMA
# without sRGB, iCCP or cHRM) is corrected for a display of gamma 2.2 as a
# reader shows it: v' = v ^ (1 / (gamma x 2.2)).
# With --no-gamma the file gamma is not applied, as readers that ignore
# transfer functions show the file.
# Usage: png_reference.py [--no-gamma] OUTDIR FILE...
import os
import sys

from PIL import Image


def decode(path, apply_gamma):
    im = Image.open(path)
    im.load()
    info = im.info
    if im.mode in ("I", "I;16", "I;16B"):
        key = info.get("transparency")
        gray = im.point(lambda v: v * (1 / 256.0)).convert("L")
        if key is not None:
            alpha = im.point(lambda v: 0 if v == key else 255).convert("L")
        else:
            alpha = Image.new("L", im.size, 255)
        rgba = Image.merge("RGBA", (gray, gray, gray, alpha))
    else:
        rgba = im.convert("RGBA")
    gamma = info.get("gamma")
    if apply_gamma and gamma and "srgb" not in info and "icc_profile" not in info and "chromaticity" not in info:
        e = 1.0 / (gamma * 2.2)
        if abs(gamma * 2.2 - 1) >= 1e-3:
            lut = [round(255 * ((v / 255.0) ** e)) for v in range(256)]
            r, g, b, a = rgba.split()
            rgba = Image.merge("RGBA", (r.point(lut), g.point(lut), b.point(lut), a))
    white = Image.new("RGBA", rgba.size, (255, 255, 255, 255))
    return Image.alpha_composite(white, rgba).convert("RGB")


def main():
    args = sys.argv[1:]
    apply_gamma = True
    if args[0] == "--no-gamma":
        apply_gamma = False
        args = args[1:]
    out = args[0]
    for path in args[1:]:
        name = os.path.splitext(os.path.basename(path))[0]
        decode(path, apply_gamma).save(os.path.join(out, name + ".ppm"))


main()
