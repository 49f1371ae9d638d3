#!/usr/bin/env python3
"""Seeds for the soundfont reader's fuzz target: soundfont_seeds.py OUTDIR [FONT].

From FONT (a real General MIDI soundfont) its preset tables as they are, for
the cut alone, and the whole file with its sample data shrunk to a few
points (every sample header moved into them), for the view. Then small
fonts made here: a font of one piano, and damaged forms of it."""
import pathlib
import struct
import sys


def chunk(cid, body):
    return cid + struct.pack("<I", len(body)) + body + (b"\0" if len(body) % 2 else b"")


def lists(*pairs):
    body = b"sfbk" + b"".join(chunk(b"LIST", kind + data) for kind, data in pairs)
    return chunk(b"RIFF", body)


def sub_chunks(body):
    at = 0
    while at + 8 <= len(body):
        cid, size = body[at:at + 4], struct.unpack_from("<I", body, at + 4)[0]
        yield cid, body[at + 8:at + 8 + size]
        at += 8 + size + size % 2


def tables(phdr, pbag, pgen, inst, ibag, igen, shdr):
    empty_mod = b"\0" * 10
    return b"".join(chunk(cid, data) for cid, data in [
        (b"phdr", phdr), (b"pbag", pbag), (b"pmod", empty_mod), (b"pgen", pgen),
        (b"inst", inst), (b"ibag", ibag), (b"imod", empty_mod), (b"igen", igen),
        (b"shdr", shdr)])


def name(text):
    return text.encode().ljust(20, b"\0")


def small_font():
    """A piano (0:0) of one instrument on one mono sample of 64 points."""
    phdr = (name("Piano") + struct.pack("<HHH", 0, 0, 0) + b"\0" * 12 +
            name("EOP") + struct.pack("<HHH", 0, 0, 1) + b"\0" * 12)
    pbag = struct.pack("<HHHH", 0, 0, 1, 0)
    pgen = struct.pack("<HH", 41, 0) + struct.pack("<HH", 0, 0)
    inst = name("Piano") + struct.pack("<H", 0) + name("EOI") + struct.pack("<H", 1)
    ibag = struct.pack("<HHHH", 0, 0, 1, 0)
    igen = struct.pack("<HH", 53, 0) + struct.pack("<HH", 0, 0)
    shdr = (name("C") + struct.pack("<IIIIIBbHH", 0, 64, 8, 56, 44100, 60, 0, 0, 1) +
            name("EOS") + b"\0" * 26)
    info = chunk(b"ifil", struct.pack("<HH", 2, 1)) + chunk(b"INAM", b"seed\0\0")
    return info, chunk(b"smpl", b"\0" * 2 * 110), tables(phdr, pbag, pgen, inst, ibag, igen, shdr)


def main():
    out = pathlib.Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    seeds = {}
    info, samples, pdta = small_font()
    font = lists((b"INFO", info), (b"sdta", samples), (b"pdta", pdta))
    seeds["small"] = font
    seeds["small-truncated"] = font[:-30]
    seeds["riff-size-max"] = font[:4] + b"\xff\xff\xff\xff" + font[8:]
    seeds["tables-shorter-than-type"] = b"RIFF\x10\0\0\0sfbkLIST\0\0\0\0pdta"
    seeds["no-tables"] = lists((b"INFO", info), (b"sdta", samples))
    seeds["small-tables"] = struct.pack("<I", 2 * 110)[:4], pdta
    if len(sys.argv) > 2:
        real = pathlib.Path(sys.argv[2]).read_bytes()
        parts = dict((kind_body[:4], kind_body[4:])
                     for cid, kind_body in sub_chunks(real[12:]) if cid == b"LIST")
        real_tables = parts[b"pdta"]
        smpl = dict(sub_chunks(parts[b"sdta"]))[b"smpl"]
        seeds["real-tables"] = struct.pack("<I", len(smpl)), real_tables
        # Every sample header moved into 64 points of silence.
        shrunk = b""
        for cid, data in sub_chunks(real_tables):
            if cid == b"shdr":
                records = bytearray(data)
                for at in range(0, len(records), 46):
                    struct.pack_into("<IIII", records, at + 20, 0, 32, 8, 24)
                data = bytes(records)
            shrunk += chunk(cid, data)
        seeds["real-file"] = lists((b"INFO", parts[b"INFO"]),
                                   (b"sdta", chunk(b"smpl", b"\0" * 2 * 64)), (b"pdta", shrunk))
    for seed, data in seeds.items():
        # Byte 0: even for a whole file, odd for a sample data size and tables.
        data = b"\x01" + b"".join(data) if isinstance(data, tuple) else b"\x00" + data
        (out / seed).write_bytes(data)


if __name__ == "__main__":
    main()
