#!/usr/bin/env python3
"""Draws the demo town's map, symbols/engine/town.svg, from the streets of town.json.

The map is in Web Mercator: one SVG unit is "metresPerUnit" Mercator metres, the top-left
corner lies at ("west", "north"); both come from the "map" section of town.json, which the
engine's viewer reads as the map's calibration. Run it again after changing the streets.
"""
import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "symbols", "engine")
R = 6378137.0


def merc(lon, lat):
    return R * math.radians(lon), R * math.log(math.tan(math.pi / 4 + math.radians(lat) / 2))


def main():
    town = json.load(open(os.path.join(DATA, "town.json"), encoding="utf-8"))
    m = town["map"]
    x0, y0 = merc(m["west"], m["north"])
    x1, y1 = merc(m["east"], m["south"])
    k = m["metresPerUnit"]
    w, h = (x1 - x0) / k, (y0 - y1) / k

    def px(lon, lat):
        x, y = merc(lon, lat)
        return (x - x0) / k, (y0 - y) / k

    def pts(points):
        return " ".join("%.1f,%.1f" % px(p[0], p[1]) for p in points)

    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%.0f" height="%.0f">' % (w, h)]
    out.append('<rect x="0" y="0" width="%.0f" height="%.0f" fill="#efe9dc"/>' % (w, h))
    # The sea east of the lighthouse, a river from the west into it (Bridge Street crosses
    # it), a park and blocks of houses.
    sx = px(-27.977, 0)[0]
    out.append('<rect x="%.0f" y="0" width="%.0f" height="%.0f" fill="#a9cde6"/>' % (sx, w - sx, h))
    out.append('<polyline points="%s" fill="none" stroke="#a9cde6" stroke-width="36" stroke-linejoin="round"/>' % pts(
        [[-28.03, 46.0068], [-28.012, 46.0062], [-28.006, 46.0072], [-27.995, 46.0095], [-27.977, 46.011]]))
    out.append('<polygon points="%s" fill="#c8e2b4"/>' % pts(
        [[-28.0045, 46.0005], [-28.0005, 46.0005], [-28.0005, 46.0035], [-28.0045, 46.0035]]))
    for lon, lat in [(-28.009, 45.9965), (-28.0035, 45.9965), (-27.998, 45.9965), (-27.995, 45.998),
                     (-28.009, 45.9985), (-28.0035, 45.9985), (-27.998, 46.0015), (-27.994, 46.002),
                     (-28.0185, 46.011), (-28.022, 46.0085)]:
        a = px(lon, lat)
        b = px(lon + 0.003, lat + 0.0015)
        out.append('<rect x="%.0f" y="%.0f" width="%.0f" height="%.0f" fill="#ddd3c3"/>' % (
            a[0], b[1], b[0] - a[0], a[1] - b[1]))
    widths = {0: 9, 1: 13, 2: 17}
    colours = {0: "#ffffff", 1: "#fde68a", 2: "#f7b267"}
    for casing in (True, False):
        for s in town["streets"]:
            c = s.get("class", 0)
            out.append('<polyline points="%s" fill="none" stroke="%s" stroke-width="%d" '
                       'stroke-linecap="round" stroke-linejoin="round"/>' % (
                           pts(s["points"]), "#9a9486" if casing else colours[c], widths[c] + (4 if casing else 0)))
    out.append("</svg>")
    open(os.path.join(DATA, "town.svg"), "w", encoding="utf-8").write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
