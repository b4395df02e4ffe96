#!/usr/bin/python3
"""Prints the code point ranges of TextWidth.cpp: zero-width marks and double-width characters.

Run with Debian's Python (its unicodedata matches what terminals on this system use):
    /usr/bin/python3 typeset/tools/width_table.py
"""
import sys
import unicodedata


def is_zero(cp):
    if 0x1160 <= cp <= 0x11FF:  # Hangul medial vowels and final consonants join the syllable
        return True
    if cp == 0x00AD:  # the soft hyphen is drawn like a hyphen
        return False
    return unicodedata.category(chr(cp)) in ("Mn", "Me", "Cf")


# Blocks whose unassigned code points are wide too, as East Asian Width assigns them.
WIDE_BLOCKS = [(0x3400, 0x4DBF), (0x4E00, 0x9FFF), (0xF900, 0xFAFF), (0x20000, 0x2FFFD),
               (0x30000, 0x3FFFD)]


def is_wide(cp):
    if any(lo <= cp <= hi for lo, hi in WIDE_BLOCKS):
        return True
    # This Python reports unassigned code points as fullwidth: ask only of assigned ones.
    c = chr(cp)
    return unicodedata.category(c) != "Cn" and unicodedata.east_asian_width(c) in ("W", "F")


def ranges(predicate):
    out, start = [], None
    for cp in range(0x110000 + 1):
        inside = cp <= 0x10FFFF and predicate(cp)
        if inside and start is None:
            start = cp
        elif not inside and start is not None:
            out.append((start, cp - 1))
            start = None
    return out


def emit(name, items):
    print(f"constexpr Range {name}[] = {{")
    line = "   "
    for lo, hi in items:
        cell = f" {{0x{lo:X}, 0x{hi:X}}},"
        if len(line) + len(cell) > 100:
            print(line)
            line = "   "
        line += cell
    print(line)
    print("};")


print(f"// Unicode {unicodedata.unidata_version}", file=sys.stderr)
emit("kZeroWidth", ranges(is_zero))
emit("kDoubleWidth", ranges(is_wide))
