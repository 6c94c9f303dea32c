#!/usr/bin/env bash
# Times two nominal lists of the large data folder through kvtctl against their peer, in one run:
#   bench/lists/run.sh [BUILD_DIR] [DATA_DIR]
# BUILD_DIR defaults to ./build; DATA_DIR to BUILD_DIR/bench-data (made with kvt-gen-data when missing).
#
# kvtctl:  kvtctl report export --data D --out F   (the case screen's "Export in Excel": every application
#          with its latest decision) and kvtctl report students --data D --out F ("Toti elevii"), each a
#          fresh process that reads the .dbf files, runs the statements, fills its work tables and writes the
#          workbook through LibreOffice (started by the run). Its progress lines on stderr are counted.
# peer:    the sqlite3 shell over the same rows imported once as native indexed tables (the engine
#          benchmark's floor file, made the same way when missing) runs the list's statements, then
#          LibreOffice's own load and save of the workbook kvtctl filled (soffice --convert-to xls, its
#          profile made beforehand).
# Each is run ROUNDS times (default 3), alternately; medians printed.
set -euo pipefail
source "$(dirname "$0")/../common.sh"
bench_paths "$@"
kvtctl="$build/kvtctl"
bench_require "$gen" "$kvtctl" -- ogr2ogr sqlite3 python3 soffice
bench_ensure_data
bench_ensure_floor
work="$build/bench-lists"
bench_office_folder "$work"

exec python3 - "$kvtctl" "$work" "$floor" "$(cd "$(dirname "$0")/.." && pwd)" <<'PY'
import sys; sys.path.insert(0, sys.argv.pop())  # bench/, for benchlib
from benchlib import cpu_model as cpu, loadavg
import os, platform, re, shutil, statistics, subprocess, sys, time

kvtctl, work, floor = sys.argv[1:4]
ROUNDS = int(os.environ.get('ROUNDS', 3))
env = dict(os.environ, KVT_HOME=os.path.join(work, 'home'))

# The lists' statements in the SQLite dialect.
LISTS = {
    'export': '''.mode list
.output /dev/null
CREATE TEMP TABLE DECT0 AS SELECT IDCERERE, MAX(DATADEC) AS DATADEC FROM DECIZII GROUP BY IDCERERE;
SELECT C.*, D.TIPDEC, D.DATADEC, D.NRDEC, CASE WHEN D.SUMA2>0 THEN D.SUMA2 ELSE D.SUMA END AS SUMA, D.NRCOPII
FROM CERERI C LEFT JOIN DECT0 T ON C.IDCERERE=T.IDCERERE
LEFT JOIN DECIZII D ON D.IDCERERE=T.IDCERERE AND D.DATADEC=T.DATADEC ORDER BY C.NUME;
''',
    'students': '''.mode list
.output /dev/null
CREATE TEMP TABLE T AS SELECT IDCERERE, MAX(LADATA) AS LADATA FROM ANCHETE GROUP BY IDCERERE;
CREATE TEMP TABLE M AS SELECT A.IDCERERE, A.IDANCHET, A.ADRESA FROM ANCHETE A
JOIN T ON T.IDCERERE=A.IDCERERE AND T.LADATA=A.LADATA;
SELECT C.TIP, C.LOCALIT, M.ADRESA, C.NUME AS NUMET, O.NUME, O.DATAN, O.GRADINITA, O.CLASA
FROM CERERI C JOIN M ON C.IDCERERE=M.IDCERERE JOIN OAMENI O ON O.IDANCHET=M.IDANCHET
WHERE C.STARE='ACTIVA' AND O.OCUPCOD='9' ORDER BY C.TIP, O.NUME;
''',
}
PROGRESS = re.compile(r'^(.+?) (\d+)/(\d+)$', re.M)

def run_kvtctl(which):
    target = os.path.join(work, 'out', which + '.xls')
    start = time.perf_counter()
    p = subprocess.run([kvtctl, 'report', which, '--data', os.path.join(work, 'data'), '--out', target],
                       env=env, capture_output=True, text=True)
    wall = (time.perf_counter() - start) * 1000
    if p.returncode != 0:
        raise SystemExit(f'kvtctl report {which} failed ({p.returncode}): {p.stderr}')
    progress = {cap: int(total) for cap, _, total in PROGRESS.findall(p.stderr)}
    return wall, progress, target

def run_sqlite(which):
    start = time.perf_counter()
    p = subprocess.run(['sqlite3', '-batch', floor], input=LISTS[which], capture_output=True, text=True)
    if p.returncode != 0:
        raise SystemExit(f'sqlite3 failed: {p.stderr}')
    return (time.perf_counter() - start) * 1000

def run_office(file):
    target = os.path.join(work, 'peer-out')
    shutil.rmtree(target, ignore_errors=True)
    os.makedirs(target)
    start = time.perf_counter()
    p = subprocess.run(['soffice', '--headless', '--norestore', '--nologo', '--nolockcheck',
                        '-env:UserInstallation=file://' + os.path.join(work, 'peer-profile'),
                        '--convert-to', 'xls', '--outdir', target, file], capture_output=True, text=True)
    if p.returncode != 0 or len(os.listdir(target)) != 1:
        raise SystemExit(f'soffice failed: {p.stdout} {p.stderr}')
    return (time.perf_counter() - start) * 1000

print(f'Machine: {os.cpu_count()} x {cpu()}; {platform.freedesktop_os_release().get("PRETTY_NAME", "")}; '
      f'sqlite3 {subprocess.run(["sqlite3", "--version"], capture_output=True, text=True).stdout.split()[0]}',
      flush=True)
print(f'Run started {time.strftime("%Y-%m-%d %H:%M")}, load average {loadavg()}', flush=True)

print('| list | kvtctl wall (ms) | peer: sqlite3 (ms) | peer: soffice load+save (ms) | peer together (ms) | '
      'kvtctl / peer | progress shown | workbook |')
print('|---|---:|---:|---:|---:|---:|---|---:|')
for which in LISTS:
    _, _, file = run_kvtctl(which)
    run_office(file)  # the peer's office profile, made once
    mine, sq, of = [], [], []
    for round_no in range(ROUNDS):
        wall, progress, file = run_kvtctl(which)
        mine.append(wall)
        sq.append(run_sqlite(which))
        of.append(run_office(file))
        print(f'  {which} round {round_no + 1}: kvtctl {wall:.0f} ms; peer {sq[-1] + of[-1]:.0f} ms '
              f'(sqlite3 {sq[-1]:.0f}, soffice {of[-1]:.0f}); load {loadavg()}', file=sys.stderr, flush=True)
    k, s, o = statistics.median(mine), statistics.median(sq), statistics.median(of)
    shown = ', '.join(f'"{c}" {n}' for c, n in progress.items()) or 'none'
    print(f'| {which} | {k:.0f} | {s:.0f} | {o:.0f} | {s + o:.0f} | {k / (s + o):.2f}x | {shown} | '
          f'{os.path.getsize(file) / 1024:.0f} kB |', flush=True)
print(f'\nLoad average at the end: {loadavg()}; medians of {ROUNDS} rounds.')
PY
