#!/usr/bin/env python3
"""Writes the default skin's menu and tool-bar pictures into symbols/art/default:
pageMenuIcon<n> (64 x 64) for the entries of the demo command lists, with "Checked" forms for
the on/off commands and "Small"/"OffRoad" forms for the edition menu; pageMenuIcon-2 (the
next-page box) and its pressed form, with "Inverse" forms for right-to-left menus;
commonCommand<n> (32 x 32) with "Pressed" and "Disabled" forms for the demo tool bars (269
also "Pressed2", 292 "Pressed2"); the 16 x 16 strip toolbar_zarn_ol; commonCheckBoxSmall. Every
picture is a coloured tile with a simple glyph.

Run from the repository root: tools/make-menu-icons.py
"""
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "symbols", "art", "default")

# Glyphs drawn in a 64 x 64 box, white on the tile.
GLYPHS = {
    "pin": '<path d="M32 12 C22 12 16 19 16 27 C16 38 32 52 32 52 C32 52 48 38 48 27 C48 19 42 12 32 12 Z" fill="#FFFFFF"/><circle cx="32" cy="27" r="6" fill="{c}"/>',
    "gear": '<circle cx="32" cy="32" r="14" fill="none" stroke="#FFFFFF" stroke-width="8"/><rect x="28" y="10" width="8" height="10" fill="#FFFFFF"/><rect x="28" y="44" width="8" height="10" fill="#FFFFFF"/><rect x="10" y="28" width="10" height="8" fill="#FFFFFF"/><rect x="44" y="28" width="10" height="8" fill="#FFFFFF"/>',
    "list": '<rect x="16" y="18" width="32" height="5" fill="#FFFFFF"/><rect x="16" y="30" width="32" height="5" fill="#FFFFFF"/><rect x="16" y="42" width="32" height="5" fill="#FFFFFF"/>',
    "map": '<polygon points="12,18 26,12 38,18 52,12 52,46 38,52 26,46 12,52" fill="#FFFFFF"/><polyline points="26,12 26,46" stroke="{c}" stroke-width="2"/><polyline points="38,18 38,52" stroke="{c}" stroke-width="2"/>',
    "route": '<polyline points="16,48 28,32 36,38 48,16" fill="none" stroke="#FFFFFF" stroke-width="6" stroke-linecap="round" stroke-linejoin="round"/><circle cx="16" cy="48" r="5" fill="#FFFFFF"/><circle cx="48" cy="16" r="5" fill="#FFFFFF"/>',
    "info": '<circle cx="32" cy="18" r="5" fill="#FFFFFF"/><rect x="27" y="27" width="10" height="24" rx="3" fill="#FFFFFF"/>',
    "power": '<circle cx="32" cy="34" r="15" fill="none" stroke="#FFFFFF" stroke-width="6"/><rect x="26" y="8" width="12" height="24" fill="{c}"/><rect x="29" y="10" width="6" height="22" rx="3" fill="#FFFFFF"/>',
    "cube": '<polygon points="32,12 50,22 50,42 32,52 14,42 14,22" fill="none" stroke="#FFFFFF" stroke-width="5" stroke-linejoin="round"/><polyline points="14,22 32,32 50,22" fill="none" stroke="#FFFFFF" stroke-width="4"/><polyline points="32,32 32,52" stroke="#FFFFFF" stroke-width="4"/>',
    "compass": '<circle cx="32" cy="32" r="18" fill="none" stroke="#FFFFFF" stroke-width="5"/><polygon points="32,16 38,34 32,30 26,34" fill="#FFFFFF"/>',
    "chart": '<rect x="14" y="36" width="8" height="14" fill="#FFFFFF"/><rect x="28" y="24" width="8" height="26" fill="#FFFFFF"/><rect x="42" y="14" width="8" height="36" fill="#FFFFFF"/>',
    "plus": '<rect x="28" y="14" width="8" height="36" rx="3" fill="#FFFFFF"/><rect x="14" y="28" width="36" height="8" rx="3" fill="#FFFFFF"/>',
    "minus": '<rect x="14" y="28" width="36" height="8" rx="3" fill="#FFFFFF"/>',
    "file": '<polygon points="18,10 38,10 48,20 48,54 18,54" fill="#FFFFFF"/><polygon points="38,10 38,20 48,20" fill="{c}"/>',
    "track": '<circle cx="32" cy="32" r="14" fill="#FFFFFF"/><circle cx="32" cy="32" r="6" fill="{c}"/>',
    "pause": '<rect x="20" y="16" width="9" height="32" rx="2" fill="#FFFFFF"/><rect x="35" y="16" width="9" height="32" rx="2" fill="#FFFFFF"/>',
    "car": '<rect x="12" y="28" width="40" height="14" rx="4" fill="#FFFFFF"/><polygon points="20,28 26,18 40,18 46,28" fill="#FFFFFF"/><circle cx="22" cy="44" r="5" fill="#FFFFFF"/><circle cx="42" cy="44" r="5" fill="#FFFFFF"/>',
    "walk": '<circle cx="34" cy="14" r="5" fill="#FFFFFF"/><polyline points="32,22 28,36 36,44 34,54" fill="none" stroke="#FFFFFF" stroke-width="5" stroke-linecap="round"/><polyline points="28,36 22,50" fill="none" stroke="#FFFFFF" stroke-width="5" stroke-linecap="round"/>',
    "next": '<polyline points="22,14 40,32 22,50" fill="none" stroke="#FFFFFF" stroke-width="8" stroke-linecap="round" stroke-linejoin="round"/>',
    "nextInverse": '<polyline points="42,14 24,32 42,50" fill="none" stroke="#FFFFFF" stroke-width="8" stroke-linecap="round" stroke-linejoin="round"/>',
    "lang": '<circle cx="32" cy="32" r="18" fill="none" stroke="#FFFFFF" stroke-width="4"/><ellipse cx="32" cy="32" rx="8" ry="18" fill="none" stroke="#FFFFFF" stroke-width="3"/><rect x="14" y="30" width="36" height="4" fill="#FFFFFF"/>',
    "record": '<circle cx="32" cy="32" r="18" fill="none" stroke="#FFFFFF" stroke-width="5"/><circle cx="32" cy="32" r="10" fill="#FFFFFF"/>',
    "stop": '<rect x="18" y="18" width="28" height="28" rx="3" fill="#FFFFFF"/>',
    "bin": '<rect x="16" y="18" width="32" height="6" rx="2" fill="#FFFFFF"/><rect x="26" y="12" width="12" height="6" rx="2" fill="#FFFFFF"/><polygon points="20,26 44,26 41,52 23,52" fill="#FFFFFF"/>',
    "search": '<circle cx="28" cy="28" r="12" fill="none" stroke="#FFFFFF" stroke-width="6"/><rect x="36" y="40" width="18" height="7" rx="3" transform="rotate(45 40 44)" fill="#FFFFFF"/>',
}

GREEN, BLUE, ORANGE, GRAY, RED, PURPLE = "#2E9E4F", "#2F6DB5", "#D9822B", "#6B7B70", "#C0392B", "#7D4CA8"

# Command number: (tile colour, glyph).
MENU = {
    3006: (GREEN, "pin"), 272: (GREEN, "search"), 273: (GREEN, "list"), 274: (GREEN, "pin"),
    275: (GREEN, "map"), 185: (BLUE, "route"), 188: (BLUE, "compass"), 271: (BLUE, "route"), 2465: (BLUE, "minus"),
    807: (BLUE, "car"), 2508: (ORANGE, "track"), 3101: (ORANGE, "list"), 3015: (GRAY, "gear"),
    129: (GRAY, "map"), 276: (GRAY, "car"), 269: (GRAY, "cube"), 2512: (GRAY, "compass"),
    105: (GRAY, "compass"), 130: (GRAY, "info"), 501: (GRAY, "file"), 187: (GRAY, "list"),
    562: (GRAY, "gear"), 199: (GRAY, "lang"), 147: (GRAY, "gear"), 508: (GRAY, "list"),
    193: (PURPLE, "chart"), 3102: (ORANGE, "file"), 202: (RED, "record"), 708: (BLUE, "stop"),
    3103: (ORANGE, "list"), 3104: (ORANGE, "file"), 554: (ORANGE, "info"), 1504: (BLUE, "info"),
    506: (RED, "power"), 312: (BLUE, "route"), 235: (BLUE, "car"), 292: (ORANGE, "pause"),
    509: (GRAY, "file"), 566: (BLUE, "route"), 595: (GRAY, "gear"),
    3224: (GRAY, "gear"), 3225: (BLUE, "list"), 3226: (ORANGE, "file"), 2443: (RED, "info"),
}
# The on/off commands of the demo lists: a checked form with a white ring (the focus mark is
# yellow and near-black: a checked tile must not read as the focused one).
ON_OFF = [129, 276, 269, 2512, 105, 130, 562]
CHECKED_RING = "#FFFFFF"
TOOLS = {101: (GREEN, "plus"), 102: (GREEN, "minus"), 2512: (GRAY, "compass"), 269: (GRAY, "cube"),
         129: (GRAY, "map"), 193: (PURPLE, "chart"), 202: (RED, "record"), 12: (GREEN, "list"),
         276: (GRAY, "car"), 235: (BLUE, "car"), 292: (ORANGE, "pause"), 755: (ORANGE, "chart"), 708: (RED, "stop"),
         3113: (RED, "bin")}
# The strip's frames in the order of the engine's icon indexes (IDiconComanda).
STRIP = [12, 101, 102, 105, 129, 142, 193, 202, 232, 235, 269, 276, 292, 506, 550, 554, 562, 600, 708, 2512, 3001, 3101]


def tile(size, colour, glyph, ring=None, faded=False, comment="", dashed=False):
    scale = size / 64.0
    body = GLYPHS[glyph].replace("{c}", colour)
    extra = ""
    if ring:
        dash = ' stroke-dasharray="9 5"' if dashed else ""
        extra = ('<rect x="3" y="3" width="58" height="58" rx="12" fill="none" stroke="%s" stroke-width="5"%s/>'
                 % (ring, dash))
    opacity = ' opacity="0.4"' if faded else ""
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<!-- %s -->\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d">\n'
            '  <g transform="scale(%g)"%s>\n    <rect x="2" y="2" width="60" height="60" rx="12" fill="%s"/>\n'
            '    %s\n    %s\n  </g>\n</svg>\n' % (comment, size, size, scale, opacity, colour, body, extra))


def write(name, text):
    with open(os.path.join(OUT, name + ".svg"), "w") as f:
        f.write(text)


def darker(colour):
    v = int(colour[1:], 16)
    r, g, b = (v >> 16) * 3 // 4, ((v >> 8) & 255) * 3 // 4, (v & 255) * 3 // 4
    return "#%02X%02X%02X" % (r, g, b)


def main():
    for n, (c, g) in MENU.items():
        write("pageMenuIcon%d" % n, tile(64, c, g, comment="Menu entry of command %d." % n))
        write("pageMenuIcon%dSmall" % n, tile(32, c, g, comment="Bar button of command %d." % n))
        write("pageMenuIcon%dSmallPressed" % n, tile(32, darker(c), g, comment="Pressed bar button of command %d." % n))
        write("pageMenuIcon%dOffRoad" % n, tile(64, darker(c), g, comment="Menu entry of command %d off road." % n))
    for n in ON_OFF:
        c, g = MENU[n]
        write("pageMenuIcon%dChecked" % n, tile(64, c, g, ring=CHECKED_RING, comment="Menu entry of command %d, on." % n))
        write("pageMenuIcon%dCheckedOffRoad" % n,
              tile(64, darker(c), g, ring=CHECKED_RING, comment="Menu entry of command %d, on, off road." % n))
    c, g = MENU[269]
    write("pageMenuIcon269Checked2", tile(64, c, g, ring=CHECKED_RING, dashed=True, comment="Second 3-D view."))
    write("pageMenuIcon-2", tile(64, GREEN, "next", comment="Next menu page."))
    write("pageMenuIcon-2Pressed", tile(64, darker(GREEN), "next", comment="Next menu page, pressed."))
    # A right-to-left menu goes forward to the left.
    write("pageMenuIcon-2Inverse", tile(64, GREEN, "nextInverse", comment="Next menu page, right to left."))
    write("pageMenuIcon-2InversePressed",
          tile(64, darker(GREEN), "nextInverse", comment="Next menu page, right to left, pressed."))
    for n, (c, g) in TOOLS.items():
        write("commonCommand%d" % n, tile(32, c, g, comment="Tool-bar button of command %d." % n))
        write("commonCommand%dPressed" % n, tile(32, darker(c), g, comment="Pressed tool-bar button of command %d." % n))
        write("commonCommand%dDisabled" % n, tile(32, c, g, faded=True, comment="Disabled tool-bar button of command %d." % n))
    write("commonCommand269Pressed2", tile(32, darker(darker(MENU[269][0])), "cube", comment="Second 3-D view, pressed."))
    write("commonCommand292Pressed2", tile(32, RED, "track", comment="Track recording stopped or paused."))
    # The strip: 16 x 16 frames side by side.
    frames = []
    for i, n in enumerate(STRIP):
        c, g = TOOLS.get(n, MENU.get(n, (GRAY, "gear")))
        body = GLYPHS[g].replace("{c}", c)
        frames.append('  <g transform="translate(%d 0) scale(0.25)"><rect x="2" y="2" width="60" height="60" rx="12" fill="%s"/>%s</g>'
                      % (16 * i, c, body))
    write("toolbar_zarn_ol", '<?xml version="1.0" encoding="UTF-8"?>\n<!-- Tool-bar strip of 16 x 16 frames, by the '
          'engine\'s icon index. -->\n<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="16">\n%s\n</svg>\n'
          % (16 * len(STRIP), "\n".join(frames)))
    write("commonCheckBoxSmall", '<?xml version="1.0" encoding="UTF-8"?>\n<!-- Small check box of menu entries. -->\n'
          '<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16">\n'
          '  <rect x="1.5" y="1.5" width="13" height="13" rx="2" fill="#FFFFFF" stroke="#4A4A4A" stroke-width="1.5"/>\n'
          '  <polyline points="4,8.5 7,11.5 12,4.5" fill="none" stroke="#2E9E4F" stroke-width="2" stroke-linecap="round"/>\n'
          '</svg>\n')


if __name__ == "__main__":
    main()
