#!/usr/bin/python3
"""Checks that every word picture stands out of the cream background it is shown on and keeps a
margin: of the ring of pixels along the drawing's outline (RING px deep), at most RING_SHARE may lie
within ΔE 20 (CIE76) of the background, and no drawn pixel may touch the picture's edge. Prints the
share of the whole drawing near the background too, the figure a pale drawing shows.

Usage (from tools/content): python3 -m pictures.contrast WORD_IMAGES_DIR
"""
import os
import subprocess
import sys

import numpy as np

BACKGROUND = "#fff9ec"
NEAR_DE = 20
RING = 4
RING_SHARE = 0.10
EDGE_PX = 2


def lab(rgb):
    """CIE Lab (D65) of sRGB values in 0..1, along the last axis."""
    c = np.where(rgb > 0.04045, ((rgb + 0.055) / 1.055) ** 2.4, rgb / 12.92)
    xyz = c @ np.array([[0.4124, 0.2126, 0.0193], [0.3576, 0.7152, 0.1192], [0.1805, 0.0722, 0.9505]])
    xyz /= np.array([0.95047, 1.0, 1.08883])
    f = np.where(xyz > 216 / 24389, np.cbrt(xyz), (24389 / 27 * xyz + 16) / 116)
    return np.stack([116 * f[..., 1] - 16, 500 * (f[..., 0] - f[..., 1]), 200 * (f[..., 1] - f[..., 2])], axis=-1)


def read(path):
    size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, text=True, check=True).stdout
    w, h = map(int, size.split())
    raw = subprocess.run(["convert", path, "-depth", "8", "rgba:-"], capture_output=True, check=True).stdout
    return np.frombuffer(raw, dtype=np.uint8).reshape(h, w, 4).astype(np.float64) / 255


def measure(path):
    """(share of the drawing near the background, share of its outline ring near it, touches the edge)."""
    px = read(path)
    alpha = px[..., 3]
    bg = np.array([int(BACKGROUND[i:i + 2], 16) / 255 for i in (1, 3, 5)])
    shown = px[..., :3] * alpha[..., None] + bg * (1 - alpha[..., None])
    near = np.linalg.norm(lab(shown) - lab(bg), axis=-1) < NEAR_DE
    drawn = alpha > 0.5
    inside = drawn.copy()
    for _ in range(RING):
        inside[1:-1, 1:-1] &= inside[:-2, 1:-1] & inside[2:, 1:-1] & inside[1:-1, :-2] & inside[1:-1, 2:]
    ring = drawn & ~inside
    edge = np.zeros_like(drawn)
    edge[:EDGE_PX, :] = edge[-EDGE_PX:, :] = edge[:, :EDGE_PX] = edge[:, -EDGE_PX:] = True
    return (float(near[drawn].mean()), float(near[ring].mean()) if ring.any() else 0.0,
            bool((alpha[edge] > 0.05).any()))


def main():
    folder = sys.argv[1]
    names = sorted(f[:-4] for f in os.listdir(folder) if f.endswith(".png") and "@" not in f)
    got = {n: measure(os.path.join(folder, n + ".png")) for n in names}
    pale = sorted(names, key=lambda n: -got[n][0])[:8]
    print("contrast: drawing near the cream (outline ring near it): "
          + ", ".join(f"{n} {100 * got[n][0]:.0f} % ({100 * got[n][1]:.0f} %)" for n in pale))
    worst = max(names, key=lambda n: got[n][1])
    touching = [n for n in names if got[n][2]]
    print(f"contrast: {len(names)} pictures, outline ring near the cream at most {100 * got[worst][1]:.0f} %"
          f" ({worst}), {len(touching)} touching the edge")
    problems = [f"contrast: {n}: {100 * got[n][1]:.0f} % of its outline is within ΔE {NEAR_DE} of the background"
                for n in names if got[n][1] > RING_SHARE]
    problems += [f"contrast: {n} touches the edge of its picture" for n in touching]
    if problems:
        sys.exit("\n".join(problems))


if __name__ == "__main__":
    main()
