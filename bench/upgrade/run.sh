#!/usr/bin/env bash
# Times the upgrade of the large generated data folder, rewritten to the oldest layout, against GDAL's
# ogr2ogr writing the same layouts from the same files, in one run:
#   bench/upgrade/run.sh [BUILD_DIR] [DATA_DIR]
# BUILD_DIR defaults to ./build; DATA_DIR to BUILD_DIR/bench-data (made with kvt-gen-data when missing).
# make_oldest.sh rewrites DATA_DIR into BUILD_DIR/bench-upgrade/oldest once. Each round, in turn:
#   upgrade   kvtctl upgrade --data W on a fresh copy W of the oldest folder (the first start: every step)
#   again     kvtctl upgrade --data W once more (the next start: DIMIN and DIMDATA dropped)
#   ogr2ogr   one ogr2ogr per table (OGR SQL, -lco ENCODING=CP1250) writing the current layout from the
#             oldest files: kept fields as they are, new fields as the constants the upgrade writes
#             (it neither looks up the applications for the decisions nor renumbers the occupations:
#             a join of the two tables in ogr2ogr takes minutes).
# Wall and CPU time (user + system of the process and its children) of each; the layouts both produce
# are checked against the current ones. Environment: ROUNDS (default 3). Prints Markdown (medians).
set -euo pipefail
source "$(dirname "$0")/../common.sh"
bench_paths "$@"
kvtctl="$build/kvtctl"
bench_require "$gen" "$kvtctl" -- ogr2ogr python3
bench_ensure_data
work="$build/bench-upgrade"
mkdir -p "$work"
if [ ! -f "$work/oldest/OAMENI.DBF" ]; then
  "$here/make_oldest.sh" "$kvtctl" "$data" "$work/oldest"
fi
# kvtctl keeps its registry and backup folder out of the user's home.
export KVT_HOME="$work/home" KVT_REGISTRY="$work/registry.ini" HOME="$work/home"
mkdir -p "$work/home"

exec python3 - "$kvtctl" "$work" <<'EOF2'
import datetime, os, platform, shutil, statistics, subprocess, sys, time

kvtctl, work = sys.argv[1:3]
oldest = os.path.join(work, 'oldest')
ROUNDS = int(os.environ.get('ROUNDS', 3))
TABLES = ['CERERI.DBF', 'ANCHETE.DBF', 'OAMENI.DBF', 'DECIZII.DBF']

def run(cmd):
    """wall ms, CPU ms (user + system) of one process"""
    start = time.perf_counter()
    p = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(p.pid, 0)
    wall = (time.perf_counter() - start) * 1000
    err = p.stderr.read().decode(errors='replace')
    p.stderr.close()
    if status != 0:
        raise SystemExit(f'{cmd} failed: {err}')
    return wall, (usage.ru_utime + usage.ru_stime) * 1000

def layout(path):
    """[(name, type, width)] from a dBase header"""
    with open(path, 'rb') as f:
        head = f.read(32)
        length = int.from_bytes(head[8:10], 'little')
        rest = f.read(length - 32)
    fields = []
    for i in range(0, len(rest) - 1, 32):
        d = rest[i:i + 32]
        if d[0] == 0x0D:
            break
        fields.append((d[:11].split(b'\0')[0].decode(), chr(d[11]), d[16]))
    return fields

today = datetime.date.today()
cidata = (today - datetime.timedelta(days=365)).strftime('%Y/%m/%d')
cidataexp = (today - datetime.timedelta(days=360)).strftime('%Y/%m/%d')
def c(n, value="''"):
    return f"CAST({value} AS character({n}))"
def num(n, value='0'):
    return f"CAST({value} AS numeric({n},0))"
SQL = {
    'CERERI.DBF': ("SELECT IDCERERE, CERENR, CEREDATA, TIP, NUME, CNP, "
                   f"{c(24)} AS STRADA, {c(10)} AS STRNR, {c(10)} AS BLOC, {c(6)} AS SCARA, {c(6)} AS ETAJ, "
                   f"{c(6)} AS APT, {c(12)} AS OFPOST, {c(7)} AS CODPOST, LOCALIT, STARE, {c(1)} AS L416, "
                   f"{c(1)} AS CALDURA, {num(6)} AS TSG, {c(2)} AS STCIV, {c(2)} AS SITSCOL, {num(6)} AS NRCAMERE, "
                   f"{c(1)} AS ASIG, {c(25)} AS TEL FROM CERERI"),
    'ANCHETE.DBF': ("SELECT IDANCHET, IDCERERE, LADATA, ADRESA, TMEMBRI, TCOPII, INTOCMIT, EXPIRA, MOTIV, "
                    f"{c(15, chr(39) + 'proprietate' + chr(39))} AS DETINEIN FROM ANCHETE"),
    'OAMENI.DBF': ("SELECT IDANCHET, IDCERERE, NRCRT, NUME, CNPDATA, RUDACLAR, RUDACOD, OCUPCLAR, OCUPCOD, VENCODV, "
                   "CUANTUMV, VENCODA, CUANTUMA, DATAN, EXPIRA, MOTIV, "
                   f"{c(1)} AS SUSPENDAT, {c(1)} AS TSG, {c(80)} AS GRADINITA, {c(20)} AS CLASA, "
                   f"{num(6)} AS ABSENTE, {num(6)} AS DIMINUARE, {c(4)} AS CISERIA, {c(10)} AS CINR, "
                   f"CAST('{cidata}' AS date) AS CIDATA, {c(40)} AS CIELIB, CAST('{cidataexp}' AS date) AS CIDATAEXP "
                   "FROM OAMENI"),
    'DECIZII.DBF': ("SELECT IDDEC, IDCERERE, TIPDEC, DATADEC, NRDEC, SUMA, SUMA2, LUNA0, ANUL0, MOTIV, COPII, "
                    f"{c(200)} AS COPII2, NRCOPII, {c(12)} AS CERENR, CAST(NULL AS date) AS CEREDATA, "
                    f"{c(30, chr(39) + 'POPESCU ION' + chr(39))} AS PRIMAR FROM DECIZII"),
}

def ogr_all(out):
    wall = cpu = 0
    for table in TABLES:
        w, c_ = run(['ogr2ogr', '-f', 'ESRI Shapefile', '-lco', 'ENCODING=CP1250', out,
                     os.path.join(oldest, table), '-nln', table[:-4], '-sql', SQL[table]])
        wall, cpu = wall + w, cpu + c_
    return wall, cpu

def loadavg():
    return ' '.join(open('/proc/loadavg').read().split()[:3])

def cpu_model():
    for line in open('/proc/cpuinfo'):
        if line.startswith('model name'):
            return line.split(':', 1)[1].strip()
    return platform.processor()

gdal = subprocess.run(['ogr2ogr', '--version'], capture_output=True, text=True).stdout.strip()
print(f'Machine: {os.cpu_count()} x {cpu_model()}; {gdal}', flush=True)
print(f'Run started {time.strftime("%Y-%m-%d %H:%M")}, load average {loadavg()}', flush=True)
sizes = {t: os.path.getsize(os.path.join(oldest, t)) for t in TABLES}
print('Oldest folder: ' + ', '.join(f'{t} {sizes[t] / 1e6:.1f} MB' for t in TABLES), flush=True)

results = {k: [] for k in ('upgrade', 'again', 'ogr')}
folder = os.path.join(work, 'w')
ogr_out = os.path.join(work, 'ogr')
for r in range(ROUNDS):
    shutil.rmtree(folder, ignore_errors=True)
    shutil.copytree(oldest, folder)
    results['upgrade'].append(run([kvtctl, 'upgrade', '--data', folder]))
    results['again'].append(run([kvtctl, 'upgrade', '--data', folder]))
    shutil.rmtree(ogr_out, ignore_errors=True)
    os.makedirs(ogr_out)
    results['ogr'].append(ogr_all(ogr_out))
    print(f'round {r + 1}: upgrade {results["upgrade"][-1][0]:.0f} ms, next start {results["again"][-1][0]:.0f} ms, '
          f'ogr2ogr {results["ogr"][-1][0]:.0f} ms; load {loadavg()}', flush=True)

# Both end with the current fields, types and widths (the upgrade in the order its steps added them).
for table in TABLES:
    ours = sorted(layout(os.path.join(folder, table)))
    theirs = sorted(layout(os.path.join(ogr_out, table[:-4] + '.dbf')))
    print(f'{table}: same layout as ogr2ogr: {"yes" if ours == theirs else "NO: " + str(set(ours) ^ set(theirs))}')

def med(key, i):
    return statistics.median(x[i] for x in results[key])
total = [u[0] + a[0] for u, a in zip(results['upgrade'], results['again'])]
ratio = statistics.median(t / o[0] for t, o in zip(total, results['ogr']))
print()
print('| run | wall (ms) | CPU (ms) |')
print('|---|---:|---:|')
print(f'| kvtctl upgrade, first start (all 18 steps) | {med("upgrade", 0):.0f} | {med("upgrade", 1):.0f} |')
print(f'| kvtctl upgrade, next start (DIMIN, DIMDATA dropped) | {med("again", 0):.0f} | {med("again", 1):.0f} |')
print(f'| ogr2ogr, the four tables | {med("ogr", 0):.0f} | {med("ogr", 1):.0f} |')
print(f'\nupgrade (both starts) / ogr2ogr, wall: {ratio:.2f}x (median of the rounds)')
EOF2
