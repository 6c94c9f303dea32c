#!/usr/bin/env python3
"""Two workstations on one shared data folder, each its own process.

Each workstation has its own program folder (KVT_HOME) and works on the one
server folder through kvtctl, as offices script it: for every case it takes
the identifiers from the shared counters and adds an application, an inquiry
and a decision. Meanwhile the second workstation now and then packs the tables,
which must either succeed or fail cleanly with a reason while the first writes.

Afterwards: every row written is there exactly once, no identifier was handed
out twice, every table reads in python3-dbf and in our own codec.

  two_workstations.py KVTCTL [SECONDS] [REPORT]
"""
import collections
import os
import subprocess
import sys
import tempfile
import threading
import time

import dbf

KVTCTL = sys.argv[1]
SECONDS = float(sys.argv[2]) if len(sys.argv) > 2 else 15
REPORT = sys.argv[3] if len(sys.argv) > 3 else None


def kvtctl(home, *args, stdin=None):
    env = dict(os.environ, KVT_HOME=home, KVT_REGISTRY=os.path.join(home, 'registry.ini'))
    return subprocess.run([KVTCTL, *args], input=stdin, capture_output=True, text=True, env=env, timeout=120)


def must(result, what):
    if result.returncode != 0:
        raise SystemExit(f'{what} failed ({result.returncode}): {result.stderr.strip()}')
    return result.stdout.strip()


def workstation(name, home, server, deadline, written, errors, packs):
    n = 0
    while time.monotonic() < deadline:
        n += 1
        try:
            app = int(must(kvtctl(home, 'counter', '--data', server, 'next', 'IDCERERE'), 'counter'))
            inq = int(must(kvtctl(home, 'counter', '--data', server, 'next', 'IDANCHET'), 'counter'))
            dec = int(must(kvtctl(home, 'counter', '--data', server, 'next', 'IDDEC'), 'counter'))
            nume = f'{name} O""NEIL ŞTEFĂNIŢĂ {n}'
            must(kvtctl(home, 'sql', '--data', server, '-', stdin=(
                f'INSERT INTO "{server}/Cereri.dbf" (IDCERERE, CERENR, CEREDATA, NUME, STARE)\n'
                f'VALUES ({app}, "{name}{n}", "01.12.2026", "{nume}", "ACTIVA")')), 'application')
            written['Cereri'].append(app)
            must(kvtctl(home, 'sql', '--data', server, '-', stdin=(
                f'INSERT INTO "{server}/Anchete.dbf" (IDANCHET, IDCERERE, LADATA, TMEMBRI)\n'
                f'VALUES ({inq}, {app}, "02.12.2026", 3)')), 'inquiry')
            written['Anchete'].append(inq)
            must(kvtctl(home, 'sql', '--data', server, '-', stdin=(
                f'INSERT INTO "{server}/Decizii.dbf" (IDDEC, IDCERERE, TIPDEC, DATADEC)\n'
                f'VALUES ({dec}, {app}, "stabilirea alocatiei", "03.12.2026")')), 'decision')
            written['Decizii'].append(dec)
        except SystemExit as e:
            errors.append(f'{name}: {e}')
            return
        if packs is not None and n % 5 == 0:
            r = kvtctl(home, 'pack', '--data', server)
            # packing while the other workstation writes: done, or refused with a reason
            if r.returncode == 0:
                packs['done'] += 1
            elif r.returncode == 1 and r.stderr.strip():
                packs['refused'] += 1
            else:
                errors.append(f'{name}: pack ended with {r.returncode}: {r.stderr.strip()}')
                return


def held_table_refusals(home, server, archive):
    """While another workstation holds a table (as a reading program does), a
    pack and a restore started here refuse with a reason and change nothing."""
    problems = []
    must(kvtctl(home, 'sql', '--data', server, '-', stdin=f'DELETE FROM "{server}/Cereri.dbf" WHERE IDCERERE=1'),
         'delete')
    must(kvtctl(home, 'archive', 'save', '--data', server, archive), 'archive save')
    files = sorted(os.listdir(server))

    def snapshot():
        out = {}
        for name in files:
            with open(os.path.join(server, name), 'rb') as f:
                out[name] = f.read()
        return out

    before = snapshot()
    cereri = [n for n in files if n.lower() == 'cereri.dbf'][0]
    holder = subprocess.Popen(['/usr/bin/python3', '-c', (
        'import fcntl, sys; f = open(sys.argv[1], "rb"); fcntl.lockf(f, fcntl.LOCK_SH); '
        'print("held", flush=True); sys.stdin.read()'), os.path.join(server, cereri)],
        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    try:
        holder.stdout.readline()
        for what, args in [('pack', ['pack', '--data', server]),
                           ('restore', ['archive', 'restore', '--home', os.path.dirname(server), archive])]:
            r = kvtctl(home, *args)
            if r.returncode != 1 or not r.stderr.strip():
                problems.append(f'{what} while a table is held ended with {r.returncode}: {r.stderr.strip()}')
    finally:
        holder.stdin.close()
        holder.wait()
    if snapshot() != before:
        problems.append('a refused pack or restore changed the data folder')
    return problems


def main():
    with tempfile.TemporaryDirectory() as tmp:
        server = os.path.join(tmp, 'server', 'Data')
        homes = [os.path.join(tmp, 'statia1'), os.path.join(tmp, 'statia2')]
        for d in [server, *homes]:
            os.makedirs(d)
        must(kvtctl(homes[0], 'init', '--data', server), 'init')
        written = collections.defaultdict(list)
        errors = []
        packs = {'done': 0, 'refused': 0}
        deadline = time.monotonic() + SECONDS
        threads = [threading.Thread(target=workstation, args=('A', homes[0], server, deadline, written, errors, None)),
                   threading.Thread(target=workstation, args=('B', homes[1], server, deadline, written, errors, packs))]
        started = time.monotonic()
        for t in threads:
            t.start()
        for t in threads:
            t.join(timeout=SECONDS + 300)
            if t.is_alive():
                raise SystemExit('a workstation did not finish: deadlock?')
        elapsed = time.monotonic() - started
        if errors:
            raise SystemExit('\n'.join(errors))

        problems = []
        key = {'Cereri': 'IDCERERE', 'Anchete': 'IDANCHET', 'Decizii': 'IDDEC'}
        counts = {}
        for table, field in key.items():
            ids = written[table]
            if len(set(ids)) != len(ids):
                problems.append(f'{table}: an identifier was handed out twice')
            path = os.path.join(server, table.upper() + '.DBF')
            if not os.path.exists(path):
                path = os.path.join(server, table + '.dbf')
            with dbf.Table(path, codepage='cp1250') as t:
                stored = [int(r[field.lower()]) for r in t if not dbf.is_deleted(r)]
            counts[table] = len(stored)
            if sorted(stored) != sorted(ids):
                problems.append(f'{table}: {len(ids)} rows written, {len(stored)} stored, '
                                f'lost {sorted(set(ids) - set(stored))[:5]}, extra {sorted(set(stored) - set(ids))[:5]}')
            dump = kvtctl(homes[0], 'dbf-dump', path)
            if dump.returncode != 0:
                problems.append(f'{table}: kvtctl dbf-dump: {dump.stderr.strip()}')
        names = must(kvtctl(homes[0], 'sql', '--data', server, '-', stdin=(
            f'SELECT NUME FROM "{server}/Cereri.dbf" WHERE NUME LIKE "%O""NEIL ŞTEFĂNIŢĂ%"')), 'names')
        if len(names.splitlines()) - 1 != counts['Cereri']:
            problems.append('names with a quote and Romanian letters did not read back')
        summary = (f'{elapsed:.0f} s, two workstations: {counts["Cereri"]} applications, {counts["Anchete"]} inquiries, '
                   f'{counts["Decizii"]} decisions; packs during the writes: {packs["done"]} done, '
                   f'{packs["refused"]} refused with a reason')
        print(summary)
        if REPORT:
            with open(REPORT, 'a') as f:
                f.write(summary + '\n')
        problems += held_table_refusals(homes[1], server, os.path.join(tmp, 'copie.as2'))
        if problems:
            raise SystemExit('\n'.join(problems))


main()
