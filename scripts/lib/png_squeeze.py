#!/usr/bin/env python3
"""Rewrites PNG files in place with their image data deflated at the highest level.

The game writes its screenshots with stored (uncompressed) deflate blocks; the copies kept in docs/
are squeezed so the repository stays small. The pixels are unchanged.
"""
import struct
import sys
import zlib


def squeeze(path):
    data = open(path, 'rb').read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise SystemExit(f'{path}: not a PNG file')
    chunks, at, idat = [], 8, b''
    while at < len(data):
        length, kind = struct.unpack('>I4s', data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b'IDAT':
            idat += body
        else:
            chunks.append((kind, body))
    raw = zlib.decompress(idat)

    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) & 0xFFFFFFFF)

    out = b'\x89PNG\r\n\x1a\n'
    for kind, body in chunks:
        if kind == b'IEND':
            out += chunk(b'IDAT', zlib.compress(raw, 9))
        out += chunk(kind, body)
    open(path, 'wb').write(out)


for name in sys.argv[1:]:
    squeeze(name)
