"""An independent reader and writer of the backup archive (.as2), written from
the format alone with nothing but zlib and struct:

    archive_peer.py read ARCHIVE OUTDIR      each entry into OUTDIR; prints "name<TAB>size" per entry
    archive_peer.py write ARCHIVE FILE...    an archive of the files, in the order given

Integers are 32-bit signed little-endian: the entry count, then per entry the
name length, the name (Windows-1250), the size and one zlib stream at level 9.
The reader finds where a stream ends by inflating it. Exit status 1 on any
inconsistency (the message on stderr).
"""
import os
import struct
import sys
import zlib


def read(archive, outdir):
    data = open(archive, 'rb').read()
    pos = 0

    def take(n):
        nonlocal pos
        if pos + n > len(data):
            raise ValueError(f'truncated at byte {pos}')
        chunk = data[pos:pos + n]
        pos += n
        return chunk

    (count,) = struct.unpack('<i', take(4))
    for _ in range(count):
        (length,) = struct.unpack('<i', take(4))
        name = take(length).decode('cp1250')
        (size,) = struct.unpack('<i', take(4))
        inflater = zlib.decompressobj()
        content = inflater.decompress(data[pos:])
        if not inflater.eof:
            raise ValueError(f'{name}: the stream does not end')
        if len(content) != size:
            raise ValueError(f'{name}: {len(content)} bytes, {size} declared')
        pos = len(data) - len(inflater.unused_data)
        with open(os.path.join(outdir, name), 'wb') as out:
            out.write(content)
        print(f'{name}\t{size}')
    if pos != len(data):
        raise ValueError(f'{len(data) - pos} bytes after the last entry')


def write(archive, files):
    with open(archive, 'wb') as out:
        out.write(struct.pack('<i', len(files)))
        for path in files:
            name = os.path.basename(path).encode('cp1250')
            content = open(path, 'rb').read()
            out.write(struct.pack('<i', len(name)) + name + struct.pack('<i', len(content)))
            out.write(zlib.compress(content, 9))


if __name__ == '__main__':
    try:
        if sys.argv[1] == 'read':
            read(sys.argv[2], sys.argv[3])
        elif sys.argv[1] == 'write':
            write(sys.argv[2], sys.argv[3:])
        else:
            raise SystemExit(__doc__)
    except (ValueError, zlib.error, UnicodeError, struct.error) as e:
        print(e, file=sys.stderr)
        sys.exit(1)
