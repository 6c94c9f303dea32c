"""Writes a seed corpus for fuzz_archive: small well-formed archives (one or
several entries, an empty file, stored and compressed streams, a Windows-1250
name). Usage: archive_seeds.py CORPUS_DIR"""
import os
import struct
import sys
import zlib

def archive(entries):
    out = struct.pack('<i', len(entries))
    for name, content, level in entries:
        raw = name.encode('cp1250')
        out += struct.pack('<i', len(raw)) + raw + struct.pack('<i', len(content))
        out += zlib.compress(content, level)
    return out

seeds = {
    'one': [('Cereri.dbf', b'POPESCU ION     ' * 20, 9)],
    'two': [('Cereri.dbf', b'abc', 9), ('Oameni.dbf', bytes(range(256)), 9)],
    'empty-file': [('Gol.txt', b'', 9)],
    'stored': [('a', b'xyz' * 10, 0), ('b', b'', 0)],
    'cp1250': [('\u0162ara.rtf', b'{\\rtf1}', 9)],
    'zero': [],
}
folder = sys.argv[1]
os.makedirs(folder, exist_ok=True)
for name, entries in seeds.items():
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(archive(entries))
