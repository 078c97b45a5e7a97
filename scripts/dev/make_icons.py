#!/usr/bin/env python3
"""Draws the package's 16 x 16 web images as GIF files under resources/images/.

Each icon is a small pixel pattern in a few colours; run this again after changing a pattern.
"""
import os
import struct

PALETTE = [(255, 255, 255), (0, 0, 0), (40, 90, 180), (230, 180, 40), (200, 40, 40), (60, 150, 60), (150, 150, 150), (119, 152, 196)]

# '.' transparent-ish white, 'k' black, 'b' blue, 'y' yellow, 'r' red, 'g' green, 's' grey, 'l' light blue
KEY = {'.': 0, 'k': 1, 'b': 2, 'y': 3, 'r': 4, 'g': 5, 's': 6, 'l': 7}

PERSON = [
    "................", ".....kkkkk......", "....kyyyyyk.....", "....kyyyyyk.....",
    "....kyyyyyk.....", "....kyyyyyk.....", ".....kyyyk......", "......kkk.......",
    "....kkbbbkk.....", "...kbbbbbbbk....", "..kbbbbbbbbbk...", "..kbbbbbbbbbk...",
    "..kbbbbbbbbbk...", "..kbbbbbbbbbk...", "..kkkkkkkkkkk...", "................"]
KEY_ICON = [
    "................", "................", "..kkkk..........", ".kyyyyk.........",
    "kyy..yyk........", "kyy..yykkkkkkkk.", "kyy..yyyyyyyyyyk", "kyy..yykkkkyykyk",
    ".kyyyyk....kk.k.", "..kkkk..........", "................", "................",
    "................", "................", "................", "................"]


def overlay(base, top, dx, dy):
    rows = [list(r) for r in base]
    for y, row in enumerate(top):
        for x, c in enumerate(row):
            if c != '.' and 0 <= x + dx < 16 and 0 <= y + dy < 16:
                rows[y + dy][x + dx] = c
    return ["".join(r) for r in rows]


def box(color, fill):
    rows = []
    for y in range(16):
        if y in (1, 14):
            rows.append("." + color * 14 + ".")
        elif 1 < y < 14:
            rows.append("." + color + fill * 12 + color + ".")
        else:
            rows.append("." * 16)
    return rows


def small_person(color):
    return [r.replace('b', color) for r in PERSON]


ICONS = {
    "IW_GFX_user": PERSON,
    "IW_GFX_groups": overlay(small_person('g'), PERSON, 3, 1),
    "IW_GFX_permission": KEY_ICON[:9] + ["." * 16] * 7,
    "IW_GFX_userpermission": overlay(PERSON, KEY_ICON[:9], 2, 7),
    "IW_GFX_disable": overlay(box('k', 's'), ["r..r", ".rr.", ".rr.", "r..r"], 6, 6),
    "IW_GFX_hide": box('k', '.'),
    "IW_GFX_custom": overlay(box('k', 'l'), ["yyyy", "y..y", "yyyy", "y..."], 6, 6),
    "IW_GFX_readonly": overlay(box('k', 'l'), ["rrrrrr", "r....r", "r....r", "rrrrrr"], 5, 5),
    "IW_GFX_component": box('b', 'l'),
    "IW_GFX_comptype": overlay(box('g', '.'), ["gggg", "g..g", "gggg"], 6, 6),
    "IW_GFX_policy": overlay(box('k', 'y'), ["kkkkkk", "......", "kkkkkk", "......", "kkkk.."], 5, 4),
}


def lzw(indices, min_code_size=3):
    """Encodes palette indices with GIF's variable-width LZW."""
    clear, end = 1 << min_code_size, (1 << min_code_size) + 1
    table = {(i,): i for i in range(clear)}
    next_code, width = end + 1, min_code_size + 1
    out, bits, nbits = bytearray(), 0, 0

    def emit(code):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += width
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8

    emit(clear)
    prefix = ()
    for p in indices:
        candidate = prefix + (p,)
        if candidate in table:
            prefix = candidate
            continue
        emit(table[prefix])
        if next_code < 4096:
            table[candidate] = next_code
            next_code += 1
            if next_code > (1 << width) and width < 12:
                width += 1
        prefix = (p,)
    emit(table[prefix])
    emit(end)
    if nbits:
        out.append(bits & 0xFF)
    return bytes(out)


def gif(rows):
    pixels = [KEY[c] for row in rows for c in row]
    palette = b"".join(bytes(c) for c in PALETTE)
    data = lzw(pixels)
    blocks = b"".join(bytes([len(data[i:i + 255])]) + data[i:i + 255] for i in range(0, len(data), 255))
    return (b"GIF89a" + struct.pack("<HHBBB", 16, 16, 0xF2, 0, 0) + palette +
            b"\x21\xf9\x04\x01\x00\x00\x00\x00" +  # graphic control: palette index 0 is transparent
            b"\x2c" + struct.pack("<HHHHB", 0, 0, 16, 16, 0) + b"\x03" + blocks + b"\x00\x3b")


if __name__ == "__main__":
    target = os.path.join(os.path.dirname(__file__), "..", "..", "resources", "images")
    for name, rows in ICONS.items():
        assert len(rows) == 16 and all(len(r) == 16 for r in rows), name
        with open(os.path.join(target, name + ".gif"), "wb") as f:
            f.write(gif(rows))
