#!/usr/bin/env python3
"""Draws the point pictures of the measurement page into assets/img/ with ImageMagick.

Each picture is a hand outline with the point to measure marked in red and named beside it:
L<code>.gif for the left hand, R<code>.gif for the right (drawn mirrored), upr.gif and za.gif
for the two points measured alike on both hands, and calib.gif with the two points of the
device calibration.

    python3 tools/pointpics/make_point_pictures.py [output folder]
"""
import os
import subprocess
import sys

WIDTH, HEIGHT = 200, 260
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"

# Hand outline of a left hand seen from the palm: palm, four fingers, thumb on the right.
OUTLINE = [
    "roundrectangle 45,110 150,220 18,18",
    "roundrectangle 45,40 68,120 10,10",
    "roundrectangle 71,20 94,120 10,10",
    "roundrectangle 97,25 120,120 10,10",
    "roundrectangle 123,45 146,120 10,10",
    "roundrectangle 150,120 175,175 10,10",
    "rectangle 70,220 125,250",
]

# Where each point lies on the left hand (x, y).
POINTS = {
    "I": (82, 35), "A": (108, 40), "E": (134, 58), "L": (56, 55),
    "D": (82, 70), "H": (108, 75), "J": (134, 90), "B": (56, 95),
    "F": (82, 105), "C": (108, 105), "K": (162, 140), "G": (134, 110),
    "upr": (97, 165), "za": (97, 235),
}


def draw(path, points, mirrored, caption):
    args = ["convert", "-size", f"{WIDTH}x{HEIGHT}", "xc:white",
            "-fill", "rgb(255,228,200)", "-stroke", "black", "-strokewidth", "2"]
    for shape in OUTLINE:
        args += ["-draw", shape]
    if mirrored:
        args += ["-flop"]
    args += ["-fill", "red", "-stroke", "darkred", "-strokewidth", "1"]
    for (x, y) in points:
        if mirrored:
            x = WIDTH - 1 - x
        args += ["-draw", f"circle {x},{y} {x + 6},{y}"]
    if os.path.exists(FONT):
        args += ["-font", FONT]
    args += ["-fill", "black", "-stroke", "none", "-pointsize", "14",
             "-draw", f"text 8,18 '{caption}'", path]
    subprocess.run(args, check=True)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "assets", "img")
    os.makedirs(out, exist_ok=True)
    for code in ["I", "A", "E", "L", "D", "H", "J", "B", "F", "C", "K", "G"]:
        draw(os.path.join(out, f"L{code}.gif"), [POINTS[code]], False, f"{code}  L")
        draw(os.path.join(out, f"R{code}.gif"), [POINTS[code]], True, f"{code}  R")
    draw(os.path.join(out, "upr.gif"), [POINTS["upr"]], False, "UPR")
    draw(os.path.join(out, "za.gif"), [POINTS["za"]], False, "ZA")
    draw(os.path.join(out, "calib.gif"), [POINTS["I"], POINTS["A"]], False, "I  A")


if __name__ == "__main__":
    main()
