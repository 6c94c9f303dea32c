#!/usr/bin/env python3
"""The peer of kvtctl f2201 in the benchmark: reads the member rows that the sqlite3 shell selects
(.mode ascii: fields split by 0x1F, rows by 0x1E; CERENR, CEREDATA as ISO text, IDANCHET, CNPDATA)
from stdin and writes the same F2201 files with xml.sax.saxutils, one row at a time:

    sqlite3 -batch FLOOR < statements.sql | python3 peer.py OUT_DIR FISCAL_CODE "dd.MM.yyyy HH:mm:ss"

Same rules as the program: every 501st row starts a new file, a member is reported when the birth
date decoded from the code lies strictly before today moved back by 216 months, request numbers from
the moment. Prints the files written."""
import calendar
import datetime
import sys
from xml.sax.saxutils import escape

NAMESPACE = 'mfp:anaf:dgti:primarii:formulare:v1'
XSI = 'http://www.w3.org/2001/XMLSchema-instance'
ORIGIN = datetime.date(1899, 12, 30)
DIGITS = '0123456789'


def attr(value):
    return escape(value, {'"': '&quot;'})


def months_back(day, months):
    m = day.year * 12 + day.month - 1 - months
    y, m = divmod(m, 12)
    return datetime.date(y, m + 1, min(day.day, calendar.monthrange(y, m + 1)[1]))


def birth_date(cnp):
    """The birth date of a code, None when it carries none (or not a real one)."""
    if len(cnp) <= 6:
        return None
    parts = (cnp[1:3], cnp[3:5], cnp[5:7])
    if any(len(p) != 2 or p[0] not in DIGITS or p[1] not in DIGITS for p in parts):
        return None
    century = 2000 if cnp[0] in '56' else 1900
    try:
        return datetime.date(century + int(parts[0]), int(parts[1]), int(parts[2]))
    except ValueError:
        return None  # 01.01.1900: no day number above 1000


def rows(stream):
    pending = b''
    while True:
        chunk = stream.read(1 << 16)
        if not chunk:
            break
        records = (pending + chunk).split(b'\x1e')
        pending = records.pop()
        for record in records:
            yield record.decode('utf-8').split('\x1f')
    if pending:
        yield pending.decode('utf-8').split('\x1f')


def main():
    folder, fiscal_code, moment = sys.argv[1], sys.argv[2], sys.argv[3]
    now = datetime.datetime.strptime(moment, '%d.%m.%Y %H:%M:%S')
    days = (now.date() - ORIGIN).days + (now - datetime.datetime.combine(now.date(), datetime.time())) \
        .total_seconds() * 1000 / 86400000.0
    request = int((days - 2017.0) * 10000000.0)
    cutoff = months_back(now.date(), 216)
    location = folder.lstrip('/')
    files = []
    out = path = None

    def start():
        nonlocal request, out, path
        request += 1
        path = f'{folder}/F2201_{len(files) + 1}.xml'
        out = open(path, 'w', encoding='utf-8', newline='\n', buffering=1 << 16)
        out.write('<?xml version="1.0" encoding="utf-8"?>\n')
        out.write(f'<F2201 xmlns="{NAMESPACE}" xmlns:xsi="{XSI}" '
                  f'xsi:schemaLocation="{attr(NAMESPACE + " file:/" + location + "/F2201_1.xsd")}" '
                  f'Req_id="{request}" Cui_primarie="{attr(fiscal_code)}" '
                  f'Data_creare_mesaj="{now.strftime("%Y%m%d%H%M")}"')  # ">" or "/>" follows

    def save(empty):
        out.write('/>\n' if empty else '\n</F2201>\n')
        out.close()
        files.append(path)

    start()
    empty = True
    for r, (cerenr, ceredata, _idanchet, cnp) in enumerate(rows(sys.stdin.buffer), 1):
        if r % 501 == 0:
            save(empty)
            start()
            empty = True
        born = birth_date(cnp)
        if born is not None and born < cutoff:
            date = f'{ceredata[8:10]}.{ceredata[5:7]}.{ceredata[0:4]}' if ceredata else ''
            if empty:  # the root's start tag is closed by its first child
                out.write('>')
                empty = False
            out.write(f'\n    <persoane cif="{attr(cnp)}" motiv="2" nr_dosar="{attr(cerenr)}" '
                      f'data_dosar="{date}" banci="0" venituri_cu_sume="1" venituri_fara_sume="0" bunuri="1"/>')
    save(empty)
    print('\n'.join(files))


if __name__ == '__main__':
    main()
