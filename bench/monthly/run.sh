#!/usr/bin/env bash
# Times the monthly report ("Raport Directia Muncii") of one month of the large data folder through kvtctl
# against its peer, in one run:
#   bench/monthly/run.sh [BUILD_DIR] [DATA_DIR]
# BUILD_DIR defaults to ./build; DATA_DIR to BUILD_DIR/bench-data (made with kvt-gen-data when missing).
#
# kvtctl:  kvtctl report monthly --data D --from 01.08.2019 --to 31.08.2019 --month august --out O --force,
#          a fresh process that reads the .dbf files, runs the statements, fills its work tables and writes
#          the four workbooks through LibreOffice (started by the run, as on the first report of a day). It
#          prints its own split: the time in the workbook engine (open, fill, save) and the rest (statements,
#          work tables), the longest time the progress bar stood still and the longest time without a pause
#          for pending events.
# peer:    the sqlite3 shell over the same rows imported once as native indexed tables (the engine
#          benchmark's floor file, made the same way when missing) runs the report's five statements, then
#          LibreOffice's own load and save of the four workbooks kvtctl filled (soffice --convert-to xls, one
#          run for the four, its profile made beforehand).
# Each is run ROUNDS times (default 3), alternately; medians printed. MONTH (default 08.2019, the busiest
# month of the generated folder) may choose another month as MM.yyyy.
set -euo pipefail
source "$(dirname "$0")/../common.sh"
bench_paths "$@"
kvtctl="$build/kvtctl"
bench_require "$gen" "$kvtctl" -- ogr2ogr sqlite3 python3 soffice
bench_ensure_data
bench_ensure_floor
work="$build/bench-monthly"
bench_office_folder "$work"

exec python3 - "$kvtctl" "$work" "$floor" "$(cd "$(dirname "$0")/.." && pwd)" <<'EOF'
import sys; sys.path.insert(0, sys.argv.pop())  # bench/, for benchlib
from benchlib import cpu_model as cpu, loadavg
import calendar, os, platform, re, shutil, statistics, subprocess, sys, time

kvtctl, work, floor = sys.argv[1:4]
ROUNDS = int(os.environ.get('ROUNDS', 3))
month, year = (int(x) for x in os.environ.get('MONTH', '08.2019').split('.'))
last = calendar.monthrange(year, month)[1]
NAMES = ['ianuarie', 'februarie', 'martie', 'aprilie', 'mai', 'iunie', 'iulie', 'august', 'septembrie',
         'octombrie', 'noiembrie', 'decembrie']
FROM, TO = f'01.{month:02d}.{year}', f'{last:02d}.{month:02d}.{year}'
ISO_FROM, ISO_TO = f'{year}-{month:02d}-01', f'{year}-{month:02d}-{last:02d}'
env = dict(os.environ, KVT_HOME=os.path.join(work, 'home'))
out = os.path.join(work, 'out')

# The report's five statements in the SQLite dialect (dates are ISO text in the floor file).
STATEMENTS = f'''.mode list
.output /dev/null
SELECT D.DATADEC, D.NRDEC, D.SUMA, D.SUMA2, D.TIPDEC, D.NRCOPII, C.* FROM DECIZII D, CERERI C
WHERE D.IDCERERE=C.IDCERERE AND D.DATADEC>='{ISO_FROM}' AND D.DATADEC<='{ISO_TO}'
AND ((D.TIPDEC LIKE 'stabilire%') OR (D.TIPDEC LIKE 'modific%') ) ORDER BY C.NUME;
SELECT A.IDCERERE, A.LADATA, A.TMEMBRI, SUM(O.CUANTUMV+O.CUANTUMA) AS TVENIT FROM ANCHETE A, OAMENI O
WHERE A.IDANCHET=O.IDANCHET GROUP BY A.IDCERERE, A.LADATA, A.TMEMBRI ORDER BY A.IDCERERE, A.LADATA DESC;
SELECT D.TIPDEC, D.DATADEC, D.NRDEC, D.SUMA, D.SUMA2, D.NRCOPII, C.* FROM DECIZII D, CERERI C
WHERE D.IDCERERE=C.IDCERERE AND D.DATADEC>='{ISO_FROM}' AND D.DATADEC<='{ISO_TO}'
AND (D.TIPDEC='incetarea alocatiei' OR D.TIPDEC='modificarea alocatiei'
OR D.TIPDEC='suspendarea alocatiei' OR D.TIPDEC='reluarea alocatiei') ORDER BY C.NUME;
SELECT * FROM CERERI WHERE STARE='ACTIVA' ORDER BY NUME;
SELECT * FROM DECIZII WHERE DATADEC<='{ISO_FROM}' ORDER BY IDCERERE, DATADEC DESC;
'''
WORKBOOKS = ['Anexa3A.xls', 'Anexa3.xls', 'Modificare.xls', 'Plati.xls']
TIME = re.compile(r'Time: (\d+) ms, of which the workbooks (\d+) ms and the statements and work tables (\d+) ms; '
                  r'the progress bar stood still at most (\d+) ms, events waited at most (\d+) ms')
PROGRESS = re.compile(r'^(Creez Borderou \w+\.\.\.) (\d+)/(\d+)$', re.M)

def run_kvtctl():
    start = time.perf_counter()
    p = subprocess.run([kvtctl, 'report', 'monthly', '--data', os.path.join(work, 'data'), '--from', FROM,
                        '--to', TO, '--month', NAMES[month - 1], '--out', out, '--force'],
                       env=env, capture_output=True, text=True)
    wall = (time.perf_counter() - start) * 1000
    if p.returncode != 0:
        raise SystemExit(f'kvtctl report monthly failed ({p.returncode}): {p.stderr}')
    m = TIME.search(p.stderr)
    rows = {cap: int(total) for cap, _, total in PROGRESS.findall(p.stderr)}
    return wall, [int(x) for x in m.groups()], rows, p.stdout.split()

def run_sqlite():
    start = time.perf_counter()
    p = subprocess.run(['sqlite3', '-batch', floor], input=STATEMENTS, capture_output=True, text=True)
    if p.returncode != 0:
        raise SystemExit(f'sqlite3 failed: {p.stderr}')
    return (time.perf_counter() - start) * 1000

def run_office(files):
    target = os.path.join(work, 'peer-out')
    shutil.rmtree(target, ignore_errors=True)
    os.makedirs(target)
    start = time.perf_counter()
    p = subprocess.run(['soffice', '--headless', '--norestore', '--nologo', '--nolockcheck',
                        '-env:UserInstallation=file://' + os.path.join(work, 'peer-profile'),
                        '--convert-to', 'xls', '--outdir', target] + files, capture_output=True, text=True)
    if p.returncode != 0 or len(os.listdir(target)) != len(files):
        raise SystemExit(f'soffice failed: {p.stdout} {p.stderr}')
    return (time.perf_counter() - start) * 1000

print(f'Machine: {os.cpu_count()} x {cpu()}; {platform.freedesktop_os_release().get("PRETTY_NAME", "")}; '
      f'sqlite3 {subprocess.run(["sqlite3", "--version"], capture_output=True, text=True).stdout.split()[0]}',
      flush=True)
print(f'Run started {time.strftime("%Y-%m-%d %H:%M")}, load average {loadavg()}; month {FROM} - {TO}', flush=True)

# The peer's office profile is made once beforehand (its first start builds it, which is not load and save).
first = run_kvtctl()
run_office([os.path.join(out, 'SUSTINERE_RAPORT', w) for w in WORKBOOKS])

mine, theirs = [], []
for round_no in range(ROUNDS):
    wall, split, rows, files = run_kvtctl()
    mine.append((wall, *split))
    sq = run_sqlite()
    of = run_office(files)
    theirs.append((sq + of, sq, of))
    print(f'  round {round_no + 1}: kvtctl {wall:.0f} ms (workbooks {split[1]}, statements and work tables '
          f'{split[2]}, bar still at most {split[3]}, events waited at most {split[4]}); peer {sq + of:.0f} ms '
          f'(sqlite3 {sq:.0f}, soffice {of:.0f}); load {loadavg()}', file=sys.stderr, flush=True)

med = lambda i, xs: statistics.median(x[i] for x in xs)
kw, kb, kwb, kst, still, silent = (med(i, mine) for i in range(6))
pw, psq, pof = (med(i, theirs) for i in range(3))
sizes = ', '.join(f'{w} {os.path.getsize(os.path.join(out, "SUSTINERE_RAPORT", w)) / 1024:.0f} kB' for w in WORKBOOKS)
print(f'\nRows: {", ".join(f"{k} {v}" for k, v in rows.items())}; workbooks: {sizes}.')
print(f'Load average at the end: {loadavg()}\n')
print('| what | wall (ms) | share |')
print('|---|---:|---:|')
print(f'| kvtctl report monthly, whole process | {kw:.0f} | |')
print(f'| of which building the report | {kb:.0f} | 100 % |')
print(f'| of it, the workbook engine (LibreOffice: start, open, fill, save) | {kwb:.0f} | {100 * kwb / kb:.0f} % |')
print(f'| of it, the statements and the work tables | {kst:.0f} | {100 * kst / kb:.0f} % |')
print(f'| peer: sqlite3 shell, the five statements on native indexed tables | {psq:.0f} | |')
print(f'| peer: soffice, load and save of the four workbooks | {pof:.0f} | |')
print(f'| peer, together | {pw:.0f} | |')
print(f'\nkvtctl / peer: {kw / pw:.2f}x. Longest time the progress bar stood still: {still:.0f} ms; longest time '
      f'without a pause for pending events: {silent:.0f} ms (medians of {ROUNDS} rounds).')
print('Rounds (kvtctl / peer, ms): ' + '; '.join(f'{a[0]:.0f} / {b[0]:.0f}' for a, b in zip(mine, theirs)))
EOF
