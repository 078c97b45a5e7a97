#!/usr/bin/env python3
"""Draws the package's design-time images and writes its description.

- resources/palette/<CLASS>.dib: the palette bitmaps, 24 x 24 device-independent bitmaps with
  8 bits per pixel and a 256-entry colour table, stored as the host reads a bitmap resource:
  the 40-byte header, the colour table and the rows, 1,640 bytes, no file header.
- resources/about/KEL_ABOUT_BANNER.bmp: the About box's banner, a 372 x 77 BMP file, 8 bits per
  pixel.
- resources/package/DESCRIPTION.utf16: the package description, UTF-16LE, ending in a NUL.
- apps/designer/palette/<CLASS>.dib: the designer's own palette bitmaps, for the platform's web
  controls, data-access and security-core components, in the same form.

Run this again after changing a drawing.
"""
import os
import struct

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources")
DESIGNER_PALETTE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "apps", "designer", "palette")

# Palette index: colour. The rest of the 256 entries is a grey ramp.
COLOURS = {
    '.': (192, 192, 192),  # the palette's button face, drawn as background
    'k': (0, 0, 0),
    'w': (255, 255, 255),
    'b': (40, 90, 180),
    'l': (150, 180, 225),
    'y': (230, 180, 40),
    'r': (200, 40, 40),
    'g': (60, 150, 60),
    's': (128, 128, 128),
}
KEYS = list(COLOURS)


def colour_table():
    table = [COLOURS[k] for k in KEYS]
    table += [(i, i, i) for i in range(len(table), 256)]
    return b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in table)


def dib(rows, width, height):
    """Header, colour table and bottom-up rows of an 8-bit bitmap; rows is a list of index lists."""
    stride = (width + 3) & ~3
    pixels = b"".join(bytes(row) + b"\0" * (stride - width) for row in reversed(rows))
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(pixels), 3780, 3780, 256, 0)
    return header + colour_table() + pixels


def bmp_file(data):
    offset = 14 + 40 + 1024
    return struct.pack("<2sIHHI", b"BM", 14 + len(data), 0, 0, offset) + data


def canvas(width, height, fill='.'):
    return [[fill] * width for _ in range(height)]


def rect(c, x0, y0, x1, y1, colour, fill=None):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            edge = x in (x0, x1) or y in (y0, y1)
            if edge:
                c[y][x] = colour
            elif fill:
                c[y][x] = fill


def draw(c, x0, y0, pattern):
    for y, row in enumerate(pattern):
        for x, ch in enumerate(row):
            if ch != ' ':
                c[y0 + y][x0 + x] = ch


PERSON = [
    "  kkkk  ",
    " kyyyyk ",
    " kyyyyk ",
    " kyyyyk ",
    "  kyyk  ",
    " kkbbkk ",
    "kbbbbbbk",
    "kbbbbbbk",
    "kbbbbbbk",
    "kkkkkkkk",
]
KEY = [
    " kkk         ",
    "kyyyk        ",
    "ky kykkkkkkk ",
    "ky kyyyyyyyyk",
    "kyyykkkkykyk ",
    " kkk    k k  ",
]
PADLOCK = [
    "  kkkk  ",
    " k    k ",
    " k    k ",
    "kkkkkkkk",
    "kyyyyyyk",
    "kyyykyyk",
    "kyyykyyk",
    "kyyyyyyk",
    "kkkkkkkk",
]
ARROW = [
    "   g   ",
    "   gg  ",
    "ggggggg",
    "ggggggg",
    "   gg  ",
    "   g   ",
]


def window(c):
    """A small dialog window: title bar and white client area."""
    rect(c, 1, 2, 22, 21, 'k', 'w')
    for x in range(2, 22):
        for y in range(3, 6):
            c[y][x] = 'b'


def security_dlg():
    c = canvas(24, 24)
    window(c)
    draw(c, 3, 8, PERSON)
    draw(c, 13, 10, PADLOCK)
    return c


def form_policy_dlg():
    c = canvas(24, 24)
    window(c)
    for i, y in enumerate((8, 12, 16)):
        rect(c, 4, y, 7, y + 2, 'k', 'w')
        for x in range(10, 20):
            c[y + 1][x] = 's'
        if i != 1:
            c[y + 1][5] = 'g'
            c[y + 1][6] = 'g'
        else:
            c[y + 1][5] = 'r'
            c[y + 1][6] = 'r'
    return c


def change_password_dlg():
    c = canvas(24, 24)
    window(c)
    rect(c, 4, 9, 19, 12, 'k', 'w')
    for x in range(6, 18, 3):
        c[10][x] = c[11][x] = 'k'
    draw(c, 7, 14, KEY)
    return c


def login_dlg():
    c = canvas(24, 24)
    window(c)
    draw(c, 4, 9, PERSON)
    draw(c, 14, 12, ARROW)
    return c


# 5 x 7 letters for the banner's name.
FONT = {
    'Q': ["01110", "10001", "10001", "10001", "10101", "10010", "01101"],
    'U': ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    'E': ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    'L': ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    'V': ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    'O': ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    'S': ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    'C': ["01111", "10000", "10000", "10000", "10000", "10000", "01111"],
    'R': ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    'I': ["11111", "00100", "00100", "00100", "00100", "00100", "11111"],
    'T': ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    'Y': ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
    'A': ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    ' ': ["00000"] * 7,
}


def text(c, x0, y0, s, scale, colour):
    for ch in s:
        for y, row in enumerate(FONT[ch]):
            for x, bit in enumerate(row):
                if bit == '1':
                    for dy in range(scale):
                        for dx in range(scale):
                            c[y0 + y * scale + dy][x0 + x * scale + dx] = colour
        x0 += 6 * scale


def banner():
    width, height = 372, 77
    # A blue band with a yellow rule under it, white below.
    c = [['b' if y < 60 else 'w'] * width for y in range(height)]
    for x in range(width):
        c[60][x] = 'y'
        c[61][x] = 'y'
    text(c, 12, 10, "QUELVO", 5, 'w')
    text(c, 210, 22, "SECURITY", 2, 'l')
    draw(c, 330, 14, PADLOCK)
    return c


CYLINDER = [
    " kkkkk ",
    "kyyyyyk",
    "kkkkkkk",
    "kyyyyyk",
    "kkkkkkk",
    "kyyyyyk",
    " kkkkk ",
]
TICK = [
    "      g",
    "     gg",
    "g   gg ",
    "gg gg  ",
    " ggg   ",
    "  g    ",
]


def raised(c, x0, y0, x1, y1):
    """A raised face: light top and left edges, dark bottom and right ones."""
    rect(c, x0, y0, x1, y1, 'k', '.')
    for x in range(x0 + 1, x1):
        c[y0 + 1][x] = 'w'
        c[y1 - 1][x] = 's'
    for y in range(y0 + 1, y1):
        c[y][x0 + 1] = 'w'
        c[y][x1 - 1] = 's'


def edit_box(c, y0):
    rect(c, 2, y0, 21, y0 + 7, 'k', 'w')
    for x in range(4, 13):
        c[y0 + 4][x] = 's'
    for y in range(y0 + 2, y0 + 6):
        c[y][14] = 'k'


def button():
    c = canvas(24, 24)
    raised(c, 1, 6, 22, 17)
    for x in range(6, 18):
        c[11][x] = c[12][x] = 'k'
    return c


def label():
    c = canvas(24, 24)
    text(c, 7, 5, "A", 2, 'b')
    return c


def edit():
    c = canvas(24, 24)
    edit_box(c, 8)
    return c


def region():
    c = canvas(24, 24)
    rect(c, 1, 2, 22, 21, 's', 'l')
    for x in range(1, 23, 2):
        c[2][x] = c[21][x] = 'k'
    for y in range(2, 22, 2):
        c[y][1] = c[y][22] = 'k'
    return c


def tab_control():
    c = canvas(24, 24)
    rect(c, 1, 7, 22, 21, 'k', 'w')
    rect(c, 1, 3, 8, 7, 'k', 'w')
    rect(c, 9, 4, 15, 7, 'k', '.')
    c[7][2:8] = ['w'] * 6
    return c


def tree_view():
    c = canvas(24, 24)
    rect(c, 1, 1, 22, 22, 'k', 'w')
    for y, x in ((4, 4), (9, 8), (14, 8), (19, 4)):
        rect(c, x, y - 1, x + 2, y + 1, 'b', 'b')
        for xx in range(x + 4, 20):
            c[y][xx] = 's'
    for y in range(6, 15):
        c[y][5] = 's'
    for x in range(5, 8):
        c[9][x] = c[14][x] = 's'
    return c


def radio_group():
    c = canvas(24, 24)
    rect(c, 1, 3, 22, 21, 's')
    for y in (8, 15):
        for dy, row in enumerate([" kkk ", "kwwwk", "kwbwk" if y == 8 else "kwwwk", "kwwwk", " kkk "]):
            for dx, ch in enumerate(row):
                if ch != ' ':
                    c[y - 2 + dy][4 + dx] = ch
        for x in range(11, 20):
            c[y][x] = 'k'
    return c


def image_file():
    c = canvas(24, 24)
    rect(c, 1, 3, 22, 20, 'k', 'l')
    rect(c, 15, 5, 18, 8, 'y', 'y')
    for x in range(2, 22):
        top = 19 - min(abs(x - 8), 7) if x < 14 else 19 - min(abs(x - 17), 5)
        for y in range(max(top, 9), 20):
            c[y][x] = 'g'
    return c


def with_cylinder(c):
    draw(c, 16, 16, CYLINDER[:7])
    return c


def db_edit():
    c = canvas(24, 24)
    edit_box(c, 4)
    return with_cylinder(c)


def db_label():
    c = label()
    return with_cylinder(c)


def db_check_box():
    c = canvas(24, 24)
    rect(c, 2, 3, 12, 13, 'k', 'w')
    draw(c, 4, 5, TICK)
    return with_cylinder(c)


def connection():
    c = canvas(24, 24)
    draw(c, 3, 6, [row.replace('y', 'y') for row in CYLINDER])
    draw(c, 12, 6, CYLINDER)
    for x in range(10, 12):
        c[9][x] = 'k'
    for y in range(15, 21):
        c[y][6] = 'k'
    return c


def table():
    c = canvas(24, 24)
    rect(c, 2, 3, 21, 20, 'k', 'w')
    for x in range(3, 21):
        for y in range(4, 7):
            c[y][x] = 'b'
    for y in (10, 14):
        for x in range(3, 21):
            c[y][x] = 's'
    for y in range(7, 20):
        c[y][9] = c[y][15] = 's'
    return c


def data_source():
    c = canvas(24, 24)
    draw(c, 2, 8, CYLINDER)
    draw(c, 12, 9, ARROW)
    return c


def security_manager():
    c = canvas(24, 24)
    draw(c, 2, 4, PERSON)
    draw(c, 13, 9, PADLOCK)
    return c


def form_policy():
    c = form_policy_dlg()
    draw(c, 14, 12, PADLOCK)
    return c


def designer_palette():
    return {
        "TIWBUTTON": button(), "TIWLABEL": label(), "TIWEDIT": edit(), "TIWREGION": region(),
        "TIWTABCONTROL": tab_control(), "TIWTREEVIEW": tree_view(), "TIWRADIOGROUP": radio_group(),
        "TIWIMAGEFILE": image_file(), "TIWDBEDIT": db_edit(), "TIWDBLABEL": db_label(),
        "TIWDBCHECKBOX": db_check_box(), "TSQLITECONNECTION": connection(), "TSQLITETABLE": table(),
        "TDATASOURCE": data_source(), "TKELSECURITYMANAGER": security_manager(), "TKELFORMPOLICY": form_policy(),
    }


def indices(c):
    return [[KEYS.index(ch) for ch in row] for row in c]


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    palette = {
        "TKELIWSECURITYDLG": security_dlg(),
        "TKELIWFORMPOLICYDLG": form_policy_dlg(),
        "TKELIWCHANGEPASSWORDDLG": change_password_dlg(),
        "TKELIWLOGINDLG": login_dlg(),
    }
    for folder, images in ((os.path.join(ROOT, "palette"), palette), (DESIGNER_PALETTE, designer_palette())):
        for name, c in images.items():
            data = dib(indices(c), 24, 24)
            assert len(data) == 1640, len(data)
            write(os.path.join(folder, name + ".dib"), data)
    write(os.path.join(ROOT, "about", "KEL_ABOUT_BANNER.bmp"), bmp_file(dib(indices(banner()), 372, 77)))
    description = "Quelvo IntraWeb Security System components"
    write(os.path.join(ROOT, "package", "DESCRIPTION.utf16"), (description + "\0").encode("utf-16-le"))


if __name__ == "__main__":
    main()
