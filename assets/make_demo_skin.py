#!/usr/bin/env python3
"""Draws the demo skin's pictures with ImageMagick and writes the readable skin demo_skin.txt.

All art is made here from plain shapes; run it again after changing the look:
    python3 assets/make_demo_skin.py
"""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
W, H = 867, 461


def im(*args):
    # No time stamps or colour chunks, so the same script always makes the same bytes.
    *steps, output = args
    subprocess.run(["convert", *steps, "-strip", "-define", "png:exclude-chunks=date,time", output], check=True)


def rounded(out, w, h, radius, gradient, border=None, border_width=1, extra=()):
    """A rounded rectangle filled with a vertical gradient, transparent outside."""
    draw = [
        "-size", f"{w}x{h}", f"gradient:{gradient[0]}-{gradient[1]}",
        "(", "-size", f"{w}x{h}", "xc:none", "-fill", "white",
        "-draw", f"roundrectangle 0,0 {w - 1},{h - 1} {radius},{radius}", ")",
        "-alpha", "off", "-compose", "CopyOpacity", "-composite", "-compose", "Over",
    ]
    if border:
        draw += ["-fill", "none", "-stroke", border, "-strokewidth", str(border_width),
                 "-draw", f"roundrectangle 0.5,0.5 {w - 1.5},{h - 1.5} {radius},{radius}"]
    draw += list(extra)
    im(*draw, "PNG32:" + out)


def background(out):
    panel = "rgba(5,10,22,0.45)"
    line = "rgba(120,200,230,0.18)"
    im("-size", f"{W}x{H}", "xc:none",
       # soft shadow around the window
       "(", "-size", f"{W}x{H}", "xc:none", "-fill", "rgba(0,0,0,0.55)",
       "-draw", f"roundrectangle 10,13 {W - 11},{H - 5} 18,18", "-blur", "0x6", ")",
       "-compose", "Over", "-composite",
       # body, with a warm glow behind the title and a cool one at the right, all cut to the rounded shape
       "(", "-size", f"{W - 12}x{H - 12}", "gradient:#213a6b-#0a1328",
       "(", "-size", "520x220", "radial-gradient:rgba(232,176,74,0.22)-rgba(232,176,74,0)", ")",
       "-geometry", "-126-116", "-compose", "Over", "-composite",
       "(", "-size", "600x400", "radial-gradient:rgba(63,193,201,0.16)-rgba(63,193,201,0)", ")",
       "-geometry", "+514-126", "-compose", "Over", "-composite",
       "(", "-size", f"{W - 12}x{H - 12}", "xc:none", "-fill", "white",
       "-draw", f"roundrectangle 0,0 {W - 13},{H - 13} 14,14", ")",
       "-alpha", "off", "-geometry", "+0+0", "-compose", "CopyOpacity", "-composite", ")",
       "-compose", "Over", "-geometry", "+6+6", "-composite",
       # header band and its accent line
       "-fill", "rgba(255,255,255,0.05)", "-draw", f"roundrectangle 6,6 {W - 7},52 14,14",
       "-fill", "rgba(63,193,201,0.55)", "-draw", f"rectangle 20,52 {W - 21},52",
       # panels: server list, page, login, progress
       "-fill", panel, "-stroke", line, "-strokewidth", "1",
       "-draw", "roundrectangle 18,64 250,444 10,10",
       "-draw", f"roundrectangle 262,64 {W - 19},284 10,10",
       "-draw", f"roundrectangle 262,294 {W - 19},396 10,10",
       "-draw", f"roundrectangle 262,404 {W - 19},444 10,10",
       "-stroke", "none",
       # header marks: a small emblem left of the title
       "-fill", "#e8b04a", "-draw", "polygon 30,29 38,17 46,29 38,41",
       "-fill", "#0d1a33", "-draw", "polygon 34,29 38,23 42,29 38,35",
       "-fill", "rgba(63,193,201,0.55)", "-draw", "rectangle 30,90 238,90",
       "PNG32:" + out)


def buttons(tmp):
    pics = {}
    # the start button: gold, four states
    states = {
        "n": ("#f3c766", "#d8861e", "#ffe3a0"),
        "h": ("#ffd982", "#e79a2c", "#fff0c8"),
        "d": ("#d89a3c", "#b8680e", "#f1c070"),
        "x": ("#b59a66", "#8a6a3a", "#cdb58a"),
    }
    for state, (top, bottom, border) in states.items():
        path = os.path.join(tmp, f"start_{state}.png")
        rounded(path, 153, 70, 12, (top, bottom), border, 2,
                extra=["-fill", "rgba(255,255,255,0.18)", "-draw", "roundrectangle 4,4 148,30 9,9"])
        pics[f"start_{state}"] = path
    # small text buttons
    small = {
        "n": ("rgba(49,86,140,0.95)", "rgba(26,48,88,0.95)", "rgba(120,200,230,0.55)"),
        "h": ("rgba(66,112,176,0.98)", "rgba(36,66,116,0.98)", "rgba(150,225,240,0.85)"),
        "d": ("rgba(24,44,80,0.98)", "rgba(18,34,64,0.98)", "rgba(120,200,230,0.55)"),
        "x": ("rgba(80,84,92,0.9)", "rgba(60,63,70,0.9)", "rgba(140,140,140,0.5)"),
    }
    for state, (top, bottom, border) in small.items():
        path = os.path.join(tmp, f"small_{state}.png")
        rounded(path, 104, 28, 6, (top, bottom), border)
        pics[f"small_{state}"] = path
    # title bar icons: close, minimise, settings
    glyphs = {
        "close": ["-stroke", "{c}", "-strokewidth", "2", "-draw", "line 9,9 19,19", "-draw", "line 19,9 9,19"],
        "min": ["-stroke", "{c}", "-strokewidth", "2", "-draw", "line 8,15 20,15"],
        "config": ["-stroke", "{c}", "-strokewidth", "2", "-draw", "line 8,9 20,9", "-draw", "line 8,14 20,14",
                   "-draw", "line 8,19 20,19"],
    }
    faces = {"n": ("none", "#c9d6ea"), "h": ("rgba(255,255,255,0.16)", "#ffffff"),
             "d": ("rgba(0,0,0,0.3)", "#e8b04a"), "x": ("none", "#6b7280")}
    for glyph, commands in glyphs.items():
        for state, (face, colour) in faces.items():
            if glyph == "close" and state == "h":
                face = "rgba(220,60,60,0.85)"
            path = os.path.join(tmp, f"{glyph}_{state}.png")
            im("-size", "28x28", "xc:none", "-fill", face, "-draw", "roundrectangle 0,0 27,27 6,6",
               *[c.replace("{c}", colour) for c in commands], "PNG32:" + path)
            pics[f"{glyph}_{state}"] = path
    # drop-down arrow of the resolution list
    for state, (face, colour) in {"n": ("rgba(49,86,140,0.95)", "#c9d6ea"), "h": ("rgba(66,112,176,0.98)", "#ffffff"),
                                  "d": ("rgba(24,44,80,0.98)", "#e8b04a"), "x": ("rgba(80,84,92,0.9)", "#8a8f99")}.items():
        path = os.path.join(tmp, f"drop_{state}.png")
        im("-size", "26x26", "xc:none", "-fill", face, "-stroke", "rgba(120,200,230,0.55)",
           "-draw", "roundrectangle 0.5,0.5 25.5,25.5 5,5", "-stroke", "none", "-fill", colour,
           "-draw", "polygon 8,10 18,10 13,16", "PNG32:" + path)
        pics[f"drop_{state}"] = path
    combo = os.path.join(tmp, "combo_button.png")
    im("-size", "17x22", "xc:#1a3058", "-fill", "#c9d6ea", "-draw", "polygon 4,9 12,9 8,14", "PNG32:" + combo)
    pics["combo_button"] = combo
    # the login toggle: unchecked half, then checked half
    toggle = os.path.join(tmp, "toggle.png")
    im("-size", "104x26", "xc:none",
       "-fill", "#3a4150", "-draw", "roundrectangle 1,2 50,23 11,11",
       "-fill", "#dfe6f0", "-draw", "circle 13,12.5 13,3",
       "-fill", "#2fa7b0", "-draw", "roundrectangle 53,2 102,23 11,11",
       "-fill", "#ffffff", "-draw", "circle 90,12.5 90,3",
       "PNG32:" + toggle)
    pics["toggle"] = toggle
    return pics


def hex_block(path, indent):
    data = b"\x09TPngImage" + open(path, "rb").read()
    text = data.hex().upper()
    lines = [text[i:i + 64] for i in range(0, len(text), 64)]
    pad = " " * indent
    return "{\n" + "\n".join(pad + "  " + line for line in lines) + "}"


def main():
    with tempfile.TemporaryDirectory() as tmp:
        bg = os.path.join(tmp, "background.png")
        background(bg)
        pics = buttons(tmp)
        pics["background"] = bg
        template = open(os.path.join(HERE, "demo_skin.template.txt"), encoding="utf-8").read()
        out = []
        for line in template.splitlines():
            stripped = line.lstrip()
            if "= @" in stripped:
                name, ref = stripped.split("= @")
                indent = len(line) - len(stripped)
                out.append(" " * indent + name + "= " + hex_block(pics[ref.strip()], indent))
            else:
                out.append(line)
        with open(os.path.join(HERE, "demo_skin.txt"), "w", encoding="utf-8") as f:
            f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    sys.exit(main())
