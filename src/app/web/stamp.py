"""Finishes the browser build: stamp.py BUILD_DIR PAGE_DIR [LANG_DIR].

The page's own texts (loading, the turn screen, the code's box, its errors)
are the entries with the context "page" of the game's catalogues (LANG_DIR,
assets/lang by default): written into the page as a table for each language,
before the version is taken, so the version covers them too.

The build's version is a hash of what the page loads (the script, the wasm,
the data and the page itself without its version), written into the page and
into the service worker, which checks it again before it keeps a copy. Also
writes the web app manifest and draws the home-screen icons at the sizes
phones ask for. Run by the build after every link; nothing changes when the
build did not.
"""
import hashlib
import json
import math
import re
import shutil
import struct
import sys
import zlib
from pathlib import Path

PLACEHOLDER = "@CONVOY_VERSION@"
VERSION_LINE = re.compile(r"var convoyVersion = '[^']*';")
TEXTS_LINE = re.compile(r"var convoyPageTexts = .*;")
PAGE_CONTEXT = "page"


def po_string(line: str, where: str) -> str:
    """The text of a quoted .po string, its C escapes undone."""
    if len(line) < 2 or not (line.startswith('"') and line.endswith('"')):
        sys.exit(f"{where}: expected a quoted string, not {line!r}")
    out, body, i = [], line[1:-1], 0
    escapes = {"n": "\n", "t": "\t", '"': '"', "\\": "\\"}
    while i < len(body):
        c = body[i]
        if c == "\\":
            if i + 1 >= len(body) or body[i + 1] not in escapes:
                sys.exit(f"{where}: unknown escape in {line!r}")
            out.append(escapes[body[i + 1]])
            i += 2
            continue
        out.append(c)
        i += 1
    return "".join(out)


def page_texts(po: Path) -> dict:
    """The page's entries of one catalogue: English text to translation (fuzzy and empty ones left out)."""
    texts, entry, field, fuzzy = {}, {}, None, False

    def finish():
        nonlocal entry, field, fuzzy
        if entry.get("msgctxt") == PAGE_CONTEXT and entry.get("msgstr") and not fuzzy:
            texts[entry["msgid"]] = entry["msgstr"]
        entry, field, fuzzy = {}, None, False

    for number, raw in enumerate(po.read_text(encoding="utf-8").splitlines(), 1):
        line, where = raw.strip(), f"{po}:{number}"
        if not line:
            finish()
        elif line.startswith("#"):
            if line.startswith("#,") and "fuzzy" in line:
                fuzzy = True
        elif line.startswith('"'):
            if field is None:
                sys.exit(f"{where}: a continued string with nothing to continue")
            entry[field] += po_string(line, where)
        else:
            key, _, rest = line.partition(" ")
            if key in ("msgctxt", "msgid") and "msgstr" in entry:
                finish()
            field = key if key in ("msgctxt", "msgid", "msgstr") else None
            if field is None:
                continue  # plural forms: the page has none
            entry[field] = po_string(rest.strip(), where)
    finish()
    return texts


def stamp_texts(build: Path, lang: Path) -> None:
    html = (build / "convoy.html").read_text(encoding="utf-8")
    if not TEXTS_LINE.search(html):
        sys.exit(f"{build / 'convoy.html'}: no \"var convoyPageTexts = ...;\" line to stamp")
    table = {po.stem: page_texts(po) for po in sorted(lang.glob("*.po"))}
    line = "var convoyPageTexts = " + json.dumps(table, ensure_ascii=False, sort_keys=True) + ";"
    write_if_changed(build / "convoy.html", TEXTS_LINE.sub(lambda _: line, html).encode("utf-8"))


def version_of(build: Path) -> str:
    html = (build / "convoy.html").read_text(encoding="utf-8")
    unstamped = VERSION_LINE.sub(f"var convoyVersion = '{PLACEHOLDER}';", html)
    digest = hashlib.sha256()
    for name in ("convoy.js", "convoy.wasm", "convoy.data"):
        digest.update((build / name).read_bytes())
    digest.update(unstamped.encode("utf-8"))
    return digest.hexdigest()[:12]


def write_if_changed(path: Path, data: bytes) -> None:
    if not path.exists() or path.read_bytes() != data:
        path.write_bytes(data)


def png(width: int, height: int, pixels: bytearray) -> bytes:
    rows = b"".join(b"\0" + bytes(pixels[y * width * 4:(y + 1) * width * 4]) for y in range(height))
    def chunk(kind: bytes, body: bytes) -> bytes:
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def hex_colour(text: str):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


# The icon: an army truck side on, on the game's green. Shapes in a unit
# square (y down): rounded boxes and discs, drawn in order.
TRUCK = [
    ("box", (0.12, 0.28, 0.62, 0.63, 0.03), "#c8b98a"),  # the canvas over the load
    ("box", (0.61, 0.40, 0.88, 0.63, 0.05), "#4f5f33"),  # the cab
    ("box", (0.69, 0.44, 0.84, 0.53, 0.02), "#a9d3e8"),  # its window
    ("box", (0.09, 0.61, 0.91, 0.68, 0.02), "#20241c"),  # the chassis
    ("disc", (0.26, 0.70, 0.085), "#161616"),
    ("disc", (0.47, 0.70, 0.085), "#161616"),
    ("disc", (0.77, 0.70, 0.085), "#161616"),
    ("disc", (0.26, 0.70, 0.035), "#9a9a90"),
    ("disc", (0.47, 0.70, 0.035), "#9a9a90"),
    ("disc", (0.77, 0.70, 0.035), "#9a9a90"),
]
THEME = "#2f6d3a"


def distance(kind, shape, x, y):
    """Signed distance from (x, y) to the shape's edge, negative inside."""
    if kind == "disc":
        cx, cy, r = shape
        return math.hypot(x - cx, y - cy) - r
    x0, y0, x1, y1, r = shape
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r
    dx, dy = abs(x - cx) - hx, abs(y - cy) - hy
    return math.hypot(max(dx, 0), max(dy, 0)) + min(max(dx, dy), 0) - r


def icon(size: int, maskable: bool, opaque: bool) -> bytes:
    # A maskable icon is cropped to a circle or a squircle by the phone: the
    # truck stays inside the middle 80% and the green fills the whole square.
    scale = 0.8 if maskable else 1.0
    background = ("box", (0, 0, 1, 1, 0 if (maskable or opaque) else 0.18), THEME)
    shapes = [background] + TRUCK
    pixels = bytearray(size * size * 4)
    for py in range(size):
        for px in range(size):
            u, v = (px + 0.5) / size, (py + 0.5) / size
            r = g = b = a = 0.0
            for i, (kind, shape, colour) in enumerate(shapes):
                su, sv = (u, v) if i == 0 else ((u - 0.5) / scale + 0.5, (v - 0.5) / scale + 0.5)
                d = distance(kind, shape, su, sv) * size * (1 if i == 0 else scale)
                cover = min(1.0, max(0.0, 0.5 - d))
                if cover <= 0:
                    continue
                cr, cg, cb = hex_colour(colour)
                r, g, b = r + (cr - r) * cover, g + (cg - g) * cover, b + (cb - b) * cover
                a = a + (1 - a) * cover
            at = (py * size + px) * 4
            if a > 0:
                pixels[at:at + 4] = bytes((round(r), round(g), round(b), round(a * 255)))
    return png(size, size, pixels)


def main() -> None:
    if len(sys.argv) not in (3, 4):
        sys.exit("usage: stamp.py BUILD_DIR PAGE_DIR [LANG_DIR]")
    build, page = Path(sys.argv[1]), Path(sys.argv[2])
    lang = Path(sys.argv[3]) if len(sys.argv) == 4 else page.resolve().parents[2] / "assets" / "lang"
    stamp_texts(build, lang)
    version = version_of(build)
    html = (build / "convoy.html").read_text(encoding="utf-8")
    if not VERSION_LINE.search(html):
        sys.exit(f"{build / 'convoy.html'}: no \"var convoyVersion = '...';\" line to stamp")
    write_if_changed(build / "convoy.html",
                     VERSION_LINE.sub(f"var convoyVersion = '{version}';", html).encode("utf-8"))
    worker = (page / "sw.js").read_text(encoding="utf-8").replace(PLACEHOLDER, version)
    write_if_changed(build / "sw.js", worker.encode("utf-8"))
    (build / "sw.js").touch()  # the build's record that this run happened
    shutil.copyfile(page / "convoy.webmanifest", build / "convoy.webmanifest")
    icons = build / "icons"
    icons.mkdir(exist_ok=True)
    for name, size, maskable, opaque in (("icon-192.png", 192, False, False), ("icon-512.png", 512, False, False),
                                         ("icon-maskable-512.png", 512, True, True),
                                         ("apple-touch-icon.png", 180, False, True)):
        target = icons / name
        if not target.exists() or target.stat().st_mtime < Path(__file__).stat().st_mtime:
            target.write_bytes(icon(size, maskable, opaque))
    print(f"web: build {version}")


if __name__ == "__main__":
    main()
