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
# A stream far longer than a level-9 compressor writes (empty stored blocks
# before the data), followed by another entry: the reader's piecewise path.
def long_stream(content, empty_blocks):
    stream = b'\x78\x01' + b'\x00\x00\x00\xff\xff' * empty_blocks
    stream += b'\x01' + struct.pack('<H', len(content)) + struct.pack('<H', 0xFFFF ^ len(content)) + content
    return stream + struct.pack('>I', zlib.adler32(content))

folder = sys.argv[1]
os.makedirs(folder, exist_ok=True)
for name, entries in seeds.items():
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(archive(entries))
with open(os.path.join(folder, 'long-stream'), 'wb') as f:
    f.write(struct.pack('<i', 2) + struct.pack('<i', 1) + b'a' + struct.pack('<i', 3) + long_stream(b'abc', 40)
            + struct.pack('<i', 1) + b'b' + struct.pack('<i', 3) + zlib.compress(b'xyz', 9))
