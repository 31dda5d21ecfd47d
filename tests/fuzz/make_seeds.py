#!/usr/bin/env python3
"""Cuts the fuzz harnesses' seed inputs from real files.

    tests/fuzz/make_seeds.py PROGRAM_DIR INSTALLER_DIR CONF_DIR
    tests/fuzz/make_seeds.py --fixtures FOLDER   (seeds made here, into FOLDER/<harness>/)

PROGRAM_DIR is a built program folder (build/program), INSTALLER_DIR the built installer
(build/installer), CONF_DIR a "conf" folder written by the program at its first start
(prefer.cfg, config.dat, sys.cfg). The seeds go to tests/fuzz/corpus/<harness>/seed-*;
inputs kept as regression cases (crash-*, bound-*, ...) are left alone.
"""

import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")
SOURCE = os.path.dirname(os.path.dirname(HERE))


def two_parts(first, second):
    return struct.pack("<I", len(first)) + first + second


def save(harness, name, data):
    folder = os.path.join(CORPUS, harness)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "seed-" + name), "wb") as f:
        f.write(data)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def short_string(field, capacity):
    n = min(field[0], capacity)
    return field[1:1 + n]


def stroke_db(program):
    """A few entries of the real database with an index of their own: the first ones, a
    common character and the demonstration entries that use every point kind."""
    index = read(os.path.join(program, "strokes-idx.dat"))
    archive = read(os.path.join(program, "strokes.cdf"))
    records, offset = [], 0
    for i in range(0, len(index), 48):
        rec = index[i:i + 48]
        plain, packed = struct.unpack("<ii", rec[36:44])
        records.append((rec, offset, packed, plain))
        offset += packed
    by_key = {short_string(r[0][11:36], 24).strip(): r for r in records}
    wanted = [records[0], records[1]]
    for key in ["永".encode("gbk") + b".wrt", b"001.wrt", b"002.wrt", b"003.wrt"]:
        if key in by_key:
            wanted.append(by_key[key])
    entries = []
    for rec, off, packed, plain in wanted:
        entries.append((rec, archive[off:off + packed], plain))
    small_index = b"".join(e[0] for e in entries)
    small_archive = b"".join(e[1] for e in entries)
    for pick, mode in [(0, 1), (2, 5), (3, 2), (len(entries) - 1, 4), (255, 5)]:
        save("stroke_db", "pick%d-mode%d" % (pick, mode),
             bytes([mode - 1, pick]) + two_parts(small_index, small_archive))
    # The writing files inside: seeds of the readers that take a writing file.
    wrts = {}
    for number, (rec, data, plain) in enumerate(entries):
        key = short_string(rec[11:36], 24).strip()
        name = key[:-4].decode("ascii") if key[:-4].isdigit() else "entry%d" % number
        wrts[name] = zlib.decompress(data)
    return wrts


def writing_files(wrts):
    for name, text in wrts.items():
        save("wrt", name, text)
        save("playback", name + "-flash", b"\x01" + text)
        save("playback", name + "-two-colour", b"\x03" + text)
    # Hand-edited forms the reader accepts: "," as the separator, LF only, no last line end.
    demo = wrts.get("002") or next(iter(wrts.values()))
    save("wrt", "lf-comma", demo.replace(b"\r\n", b"\n").replace(b".", b",").rstrip(b"\n"))
    # A line longer than any record: the reader stops there, with the lines before it kept.
    first = demo.split(b"\r\n")[0]
    save("wrt", "long-line", first + b"\r\n" + first.replace(b"\t", b" " * 700 + b"\t") + b"\r\n")


def def_record(character, background, grid, grey, glyph, speed, interval):
    rec = bytearray(264)
    rec[1], rec[2], rec[3] = grid, grey, glyph
    rec[4] = len(character)
    rec[5:5 + len(character)] = character
    font = b"AR PL UKai HK"
    rec[15] = len(font)
    rec[16:16 + len(font)] = font
    rec[48:52] = struct.pack("<i", 20)
    rec[53] = len(background)
    rec[54:54 + len(background)] = background
    rec[256:264] = struct.pack("<ii", speed, interval)
    return bytes(rec)


def settings_files():
    big5 = "永".encode("big5")
    save("def", "glyph-background", def_record(big5, b"bg.bmp", 1, 0, 1, 50, 10))
    save("def", "no-glyph", def_record(big5, b"", 0, 1, 0, 100, 0))
    save("def", "missing-background", def_record(b"", b"nothing.bmp", 1, 1, 1, 0, 30))


def kai_fixtures(folder):
    """A small Kai glyph dictionary and archive made here, not cut from the built one (its
    pictures are derived from the Arphic fonts): three glyphs keyed by the characters
    themselves, each a small grey PNG. Written at fuzz time (scripts/fuzz.sh)."""

    def png(width, height, shade):
        def chunk(kind, data):
            return (struct.pack(">I", len(data)) + kind + data +
                    struct.pack(">I", zlib.crc32(kind + data)))
        rows = b"".join(b"\0" + bytes([shade]) * width for _ in range(height))
        header = struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))

    def field(text, capacity):
        return bytes([len(text)]) + text.ljust(capacity, b"\0")

    dictionary, archive = b"", b""
    # In the order of their keys' bytes, as the built dictionary keeps them.
    for character, size, shade in [("一", 16, 200), ("字", 64, 96), ("永", 48, 0)]:
        picture = png(size, size, shade)
        dictionary += (field(character.encode(), 21) + field(str(len(picture)).encode(), 10) +
                       field(str(len(archive)).encode(), 10))
        archive += picture
    os.makedirs(folder, exist_ok=True)
    for pick in [0, 1, 2, 255]:
        with open(os.path.join(folder, "seed-pick%d" % pick), "wb") as f:
            f.write(bytes([pick]) + two_parts(dictionary, archive))


def package(installer):
    """The records of the real package whose files are small, with their bytes."""
    index = read(os.path.join(installer, "index.dat"))
    pack_path = os.path.join(installer, "filepack.dat")
    chosen_index, chosen_pack = b"", b""
    offset = 0
    with open(pack_path, "rb") as f:
        for i in range(0, len(index), 524):
            rec = index[i:i + 524]
            size = struct.unpack("<i", rec[516:520])[0]
            if size <= 4096 and len(chosen_index) < 524 * 6:
                f.seek(offset)
                chosen_index += rec
                chosen_pack += f.read(size)
            offset += size
    save("package", "small-files", two_parts(chosen_index, chosen_pack))
    # One file in a subfolder.
    rec = bytearray(524)
    folder, name, body = b"docs/", b"readme.txt", b"hello\r\n"
    rec[0] = len(folder)
    rec[1:1 + len(folder)] = folder
    rec[256] = len(name)
    rec[257:257 + len(name)] = name
    rec[516:520] = struct.pack("<i", len(body))
    save("package", "subfolder", two_parts(bytes(rec), body))


def shell_files(conf):
    save("prefer", "first-start", read(os.path.join(conf, "prefer.cfg")))
    save("config_dat", "first-start", read(os.path.join(conf, "config.dat")))
    save("sys_cfg", "first-start", read(os.path.join(conf, "sys.cfg")))
    save("sys_cfg", "personal", b"PERSONAL\r\n")
    data = os.path.join(SOURCE, "data")
    for name in ["lang.txt", "lang-gb.txt", "english.txt"]:
        save("lang", name, read(os.path.join(data, name)))
    save("textlist", "textlist.txt", read(os.path.join(data, "textlist.txt")))
    save("palette", "c.cfg", read(os.path.join(data, "c.cfg")))
    save("palette", "hex", b"$00FF00\r\n0x0000ff\r\n  255  \r\n-1")


def recognizer_fixtures(folder):
    """Small handwriting data files made here, not cut from the built one: no character, one
    character of one stroke, three characters. Written at fuzz time (scripts/fuzz.sh)."""
    points = 16

    def line(x0, y0, x1, y1):
        out = b""
        for i in range(points):
            out += bytes([x0 + (x1 - x0) * i // (points - 1), y0 + (y1 - y0) * i // (points - 1)])
        return out

    def record(character, strokes):
        name = character.encode("utf-8")
        return bytes([len(name)]) + name + bytes([len(strokes)]) + b"".join(strokes)

    def sealed(records):
        body = b"VEMOHWR1" + struct.pack("<II", points, len(records)) + b"".join(records)
        return body + struct.pack("<I", zlib.crc32(body))

    one = record("一", [line(20, 128, 236, 128)])
    two = record("二", [line(60, 80, 196, 80), line(20, 180, 236, 180)])
    ten = record("十", [line(20, 128, 236, 128), line(128, 20, 128, 236)])
    os.makedirs(folder, exist_ok=True)
    for name, data in [("empty", sealed([])), ("one", sealed([one])),
                       ("three", sealed([one, two, ten]))]:
        with open(os.path.join(folder, "seed-" + name), "wb") as f:
            f.write(data)


def readings_fixtures(folder):
    """Small readings files made here, not cut from the built one: no character, one
    character, three characters with variants. Written at fuzz time (scripts/fuzz.sh)."""

    def sealed(entries):
        records, pool = b"", b""
        for code_point, strokes, fields in sorted(entries):
            text = "\x1f".join(fields).encode("utf-8")
            records += struct.pack("<IIHBB", code_point, len(pool), len(text), strokes, 0)
            pool += text
        body = b"VRDG" + struct.pack("<III", 1, len(entries), len(pool)) + records + pool
        return body + struct.pack("<I", zlib.crc32(body))

    hao = (0x597D, 6, ["hǎo hāo hào", "hou2 hou3", "good, excellent, fine; well", "", ""])
    rang = (0x8B93, 24, ["ràng", "joeng6", "allow, permit, yield, concede", "让", ""])
    rang_s = (0x8BA9, 5, ["ràng", "joeng6", "allow, permit, yield, concede", "", "讓"])
    odd = (0x55EF, 13, ["ń ňg m̀ ê̄ lüè zhe", "ng6", "", "", ""])
    os.makedirs(folder, exist_ok=True)
    for name, data in [("empty", sealed([])), ("one", sealed([hao])),
                       ("four", sealed([hao, rang, rang_s, odd]))]:
        with open(os.path.join(folder, "seed-" + name), "wb") as f:
            f.write(data)


def worksheet_cfg_fixtures(folder):
    """A worksheet settings file the fuzzer once found: a title of NUL bytes and a space,
    which did not read back the same after a write. Kept as an input of the regression run;
    written here because it is not text."""
    title = b"\0" * 14 + b" " + b"\0" * 18 + b"\n"
    data = (b"grid=mir=1\r\ntitle=\xe7\xac\xac\xe4\xb8\x89\xe8\xaa\xb2\r\nreading=\r\ncell_mm=18\r\n"
            b"rows=3\r\ntraced=4\r\nmodel=1=\nheadcr=1\r\ntitle=" + title +
            b"reading=zhuyin\r\r\npaper=l\xfe\xff\xff\xfcr\r\n")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "crash-title-of-nul-and-space"), "wb") as f:
        f.write(data)


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--fixtures":
        recognizer_fixtures(os.path.join(sys.argv[2], "recognizer"))
        kai_fixtures(os.path.join(sys.argv[2], "kai_glyph"))
        readings_fixtures(os.path.join(sys.argv[2], "readings"))
        worksheet_cfg_fixtures(os.path.join(sys.argv[2], "worksheet_cfg"))
        return
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    program, installer, conf = sys.argv[1:]
    writing_files(stroke_db(program))
    settings_files()
    package(installer)
    shell_files(conf)


if __name__ == "__main__":
    main()
