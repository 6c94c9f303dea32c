#!/usr/bin/env bash
# Times the F2201 declaration of the whole large data folder through kvtctl against its peer, in one run:
#   bench/f2201/run.sh [BUILD_DIR] [DATA_DIR]
# BUILD_DIR defaults to ./build; DATA_DIR to BUILD_DIR/bench-data (made with kvt-gen-data when missing).
#
# kvtctl:  kvtctl f2201 --data D --out O --now "01.01.2024 12:30:00", a fresh process that reads the
#          .dbf files (D holds hard links to DATA_DIR's tables and a settings file with the fiscal code).
# inside:  f2201_bench, the same run in one process: cold (no table in the engine yet), warm (the tables
#          already in the engine, as in the program once the case screen has read them), and the run's
#          three statements alone; wall and CPU time.
# peer:    the sqlite3 shell over the same rows imported once as native tables (the engine benchmark's
#          floor file, made the same way when missing) runs the same two statements (the work table of
#          the latest inquiries, then the members), its rows piped into peer.py, which writes the same
#          files with xml.sax.saxutils.
# Each is run ROUNDS times (default 3), alternately; wall time, CPU time (user + system) and peak resident
# memory (ru_maxrss from wait4; for the peer the CPU of both processes and the larger peak) per run,
# medians printed. CPU time is what the other work of a shared machine disturbs least. Every round checks
# that both wrote the same files: the same number, the same root element, the same persons.
# MEMORY_SCALES (default "0.25 0.5") adds kvtctl's peak memory on smaller generated folders, to show
# what grows with the folder.
set -euo pipefail
source "$(dirname "$0")/../common.sh"
bench_paths "$@"
kvtctl="$build/kvtctl"
inside="$build/bench/f2201/f2201_bench"
bench_require "$gen" "$kvtctl" "$inside" -- ogr2ogr sqlite3 python3
bench_ensure_data
bench_ensure_floor

work="$build/bench-f2201"
# A data folder for kvtctl: the tables linked (copied when links cannot be made), the fiscal code set.
folder_for() { # DATA_DIR TARGET
  rm -rf "$2"
  mkdir -p "$2"
  for f in "$1"/*.DBF; do
    ln "$f" "$2/" 2> /dev/null || cp "$f" "$2/"
  done
  printf '[SETARI]\r\nCUI=4267117\r\n' > "$2/Vozadazuv.set"
}
folder_for "$data" "$work/data"
mkdir -p "$work/home"

scales="${MEMORY_SCALES-0.25 0.5}"
for s in $scales; do
  if [ ! -f "$work/gen-$s/OAMENI.DBF" ]; then
    "$gen" --out "$work/gen-$s" --scale "$s" > /dev/null
  fi
  folder_for "$work/gen-$s" "$work/data-$s"
done

exec python3 - "$kvtctl" "$work" "$floor" "$here/peer.py" "$scales" "$inside" "$(cd "$(dirname "$0")/.." && pwd)" <<'EOF'
import sys; sys.path.insert(0, sys.argv.pop())  # bench/, for benchlib
from benchlib import cpu_model as cpu, mem_total_mb as mem_total, loadavg
import os, platform, re, shutil, statistics, subprocess, sys, time

kvtctl, work, floor, peer, scales, inside = sys.argv[1:7]
ROUNDS = int(os.environ.get('ROUNDS', 3))
NOW = '01.01.2024 12:30:00'
CUI = '4267117'
env = dict(os.environ, KVT_HOME=os.path.join(work, 'home'))

STATEMENTS = '''CREATE TEMP TABLE Om (IDANCHET INTEGER, IDCERERE INTEGER);
INSERT INTO Om (IDCERERE, IDANCHET)
SELECT A.IDCERERE, MAX(B.IDANCHET)
FROM CERERI A
JOIN ANCHETE B
  ON A.IDCERERE=B.IDCERERE
WHERE A.STARE='ACTIVA'
GROUP BY A.IDCERERE;
.mode ascii
SELECT A.CERENR, A.CEREDATA, B.IDANCHET, C.CNPDATA
FROM CERERI A
INNER JOIN Om B
  ON A.IDCERERE=B.IDCERERE
INNER JOIN OAMENI C
  ON B.IDANCHET=C.IDANCHET
WHERE A.STARE='ACTIVA'
ORDER BY A.CERENR, A.CEREDATA;
'''

def fresh(path):
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path

def wait(proc):
    """(exit status, peak resident memory in kB, CPU ms) of a child, through wait4"""
    _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = os.waitstatus_to_exitcode(status)
    return proc.returncode, usage.ru_maxrss, (usage.ru_utime + usage.ru_stime) * 1000

def run_kvtctl(data, out):
    start = time.perf_counter()
    p = subprocess.Popen([kvtctl, 'f2201', '--data', data, '--out', out, '--now', NOW], env=env,
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    printed = p.stdout.read().decode()
    err = p.stderr.read().decode()
    code, rss, cpu = wait(p)
    wall = (time.perf_counter() - start) * 1000
    if code != 0:
        raise SystemExit(f'kvtctl f2201 failed ({code}): {err}')
    return wall, rss, printed.split(), cpu

def run_peer(out):
    start = time.perf_counter()
    shell = subprocess.Popen(['sqlite3', '-batch', floor], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    writer = subprocess.Popen(['python3', peer, out, CUI, NOW], stdin=shell.stdout, stdout=subprocess.PIPE)
    shell.stdout.close()
    shell.stdin.write(STATEMENTS.encode())
    shell.stdin.close()
    printed = writer.stdout.read().decode()
    c1, rss1, cpu1 = wait(shell)
    c2, rss2, cpu2 = wait(writer)
    wall = (time.perf_counter() - start) * 1000
    if c1 or c2:
        raise SystemExit(f'peer failed: sqlite3 {c1}, python {c2}')
    return wall, max(rss1, rss2), printed.split(), cpu1 + cpu2, cpu1, cpu2

def run_inside(data):
    out = subprocess.run([inside, '--data', data, '--reps', '5', '--tsv'], env=env, capture_output=True, text=True)
    if out.returncode != 0:
        raise SystemExit(f'f2201_bench failed: {out.stderr}')
    return {f[0]: [float(x) for x in f[1:]] for f in (line.split('\t') for line in out.stdout.splitlines())}

PERSON = re.compile(rb'^\s*<persoane .*/>$', re.M)

def content(path):
    """the root element's start tag and the person elements, sorted (members of one application may come
    in another order from the two engines)"""
    b = open(path, 'rb').read()
    root = re.search(rb'<F2201 [^>]*>', b).group(0)
    return root, sorted(PERSON.findall(b)), b.count(b'<persoane ')

def same_files(mine, theirs):
    assert [os.path.basename(f) for f in mine] == [os.path.basename(f) for f in theirs], (mine, theirs)
    persons = 0
    for a, b in zip(mine, theirs):
        ca = content(a)
        cb = content(b)
        # the folders differ, so does xsi:schemaLocation: compare the rest of the root
        strip = lambda root: re.sub(rb'xsi:schemaLocation="[^"]*"', b'', root)
        assert strip(ca[0]) == strip(cb[0]), (a, ca[0], cb[0])
        assert ca[1] == cb[1], f'persons differ in {os.path.basename(a)}'
        persons += ca[2]
    return persons

print(f'Machine: {os.cpu_count()} x {cpu()}, {mem_total() / 1024:.0f} GB RAM; '
      f'{platform.freedesktop_os_release().get("PRETTY_NAME", "")}; Python {platform.python_version()}; '
      f'sqlite3 {subprocess.run(["sqlite3", "--version"], capture_output=True, text=True).stdout.split()[0]}',
      flush=True)
print(f'Run started {time.strftime("%Y-%m-%d %H:%M")}, load average {loadavg()}', flush=True)

data = os.path.join(work, 'data')
mine, theirs, within = [], [], []
for round_no in range(ROUNDS):
    wall, rss, files, cpu = run_kvtctl(data, fresh(os.path.join(work, 'out-kvtctl')))
    mine.append((wall, rss, cpu))
    pwall, prss, pfiles, pcpu, cpu_shell, cpu_py = run_peer(fresh(os.path.join(work, 'out-peer')))
    theirs.append((pwall, prss, pcpu, cpu_shell, cpu_py))
    persons = same_files(files, pfiles)
    within.append(run_inside(data))
    w = within[-1]
    print(f'  round {round_no + 1}: kvtctl {wall:.0f} ms (CPU {cpu:.0f}), {rss / 1024:.1f} MB; peer {pwall:.0f} ms '
          f'(CPU {pcpu:.0f}: sqlite3 {cpu_shell:.0f}, python {cpu_py:.0f}), {prss / 1024:.1f} MB; in-process cold '
          f'{w["cold"][0]:.0f} ms (CPU {w["cold"][1]:.0f}), warm {w["warm"][0]:.0f} (CPU {w["warm"][1]:.0f}); '
          f'{len(files)} files, {persons} persons, same in both; load {loadavg()}', file=sys.stderr, flush=True)

med = lambda xs: statistics.median(list(xs))
kw, km, kc = (med(x[i] for x in mine) for i in range(3))
pw, pm, pc = (med(x[i] for x in theirs) for i in range(3))
pcs, pcp = med(x[3] for x in theirs), med(x[4] for x in theirs)
iw = {k: (med(x[k][0] for x in within), med(x[k][1] for x in within)) for k in ('cold', 'warm', 'statements')}
ipeak = med(x['peak_kb'][0] for x in within)
size = sum(os.path.getsize(f) for f in files)
print(f'\nOutput: {len(files)} files, {int(within[0]["rows"][0])} member rows, {persons} persons, '
      f'{size / 1e6:.1f} MB; kvtctl and the peer wrote the same in every round.')
print(f'Load average at the end: {loadavg()}\n')
print('| what | wall (ms) | CPU (ms) | peak memory (MB) | peer / it, wall | peer / it, CPU |')
print('|---|---:|---:|---:|---:|---:|')
print(f'| kvtctl f2201: a new process reading the .dbf files, statements, XML | {kw:.0f} | {kc:.0f} | '
      f'{km / 1024:.1f} | {pw / kw:.2f}x | {pc / kc:.2f}x |')
print(f'| the same run in one process, cold (no table in the engine yet) | {iw["cold"][0]:.0f} | '
      f'{iw["cold"][1]:.0f} | | {pw / iw["cold"][0]:.2f}x | {pc / iw["cold"][1]:.2f}x |')
print(f'| the same run, warm (the tables already in the engine) | {iw["warm"][0]:.0f} | {iw["warm"][1]:.0f} | '
      f'{ipeak / 1024:.1f} | {pw / iw["warm"][0]:.2f}x | {pc / iw["warm"][1]:.2f}x |')
print(f'| of which the three statements, warm | {iw["statements"][0]:.0f} | {iw["statements"][1]:.0f} | | | |')
print(f'| peer: sqlite3 shell on native tables piped into Python (xml.sax.saxutils) | {pw:.0f} | {pc:.0f} '
      f'(sqlite3 {pcs:.0f}, python {pcp:.0f}) | {pm / 1024:.1f} | | |')
print('\nMedians of the rounds; the peak memory of the in-process line is that process\'s after all its runs.')
print('Rounds (kvtctl wall / CPU / MB; peer wall / CPU / MB): ' + '; '.join(
    f'{a[0]:.0f} / {a[2]:.0f} / {a[1] / 1024:.1f}, {b[0]:.0f} / {b[2]:.0f} / {b[1] / 1024:.1f}'
    for a, b in zip(mine, theirs)))

if scales.split():
    print('\nkvtctl peak memory by folder size:\n')
    print('| scale | members in Oameni.dbf | Oameni.dbf (MB) | files | persons | wall (ms) | CPU (ms) | peak memory (MB) |')
    print('|---:|---:|---:|---:|---:|---:|---:|---:|')
    for s in scales.split() + ['1']:
        d = os.path.join(work, 'data' if s == '1' else f'data-{s}')
        oameni = os.path.join(d, 'OAMENI.DBF')
        with open(oameni, 'rb') as f:
            head = f.read(8)
        count = int.from_bytes(head[4:8], 'little')
        wall, rss, fs, cpu = run_kvtctl(d, fresh(os.path.join(work, 'out-scale')))
        ps = sum(content(f)[2] for f in fs)
        print(f'| {s} | {count} | {os.path.getsize(oameni) / 1e6:.0f} | {len(fs)} | {ps} | {wall:.0f} | {cpu:.0f} '
              f'| {rss / 1024:.1f} |')
EOF
