#!/usr/bin/env bash
# Times the statement engine against its peers on the same large data folder, in one run:
#   bench/engine/run.sh [BUILD_DIR] [DATA_DIR]
# BUILD_DIR defaults to ./build; DATA_DIR to BUILD_DIR/bench-data (made with kvt-gen-data
# when missing). For every statement, in turn: engine_bench (cold and warm), GDAL's
# ogrinfo with the SQLite dialect over the .dbf files (first and repeated invocations,
# less the start-up of an invocation that runs "SELECT 1" on the same files), and the
# sqlite3 shell over the same rows imported once as native tables (the floor; timed with
# .timer inside one shell, rows written to /dev/null; the one-row writes through Python's
# binding of the same libsqlite3, whose timer is finer). Prints Markdown tables.
# engine_bench and the floor are measured ROUNDS times, next to each other (GDAL once, in the first
# round); the tables give the medians over the rounds, and the engine/floor ratios are taken round
# by round. Times in ms; CPU = user + system time of the process (engine_bench's own clock, the
# shell's .timer), which the other work on a shared machine disturbs less than the wall time.
# Environment: GDAL_REPS (repeated invocations, default 3), GDAL_TIMEOUT (seconds per
# invocation, default 120), ENGINE_REPS (default 10), SQLITE_REPS (default 5), ROUNDS (default 3).
set -euo pipefail
source "$(dirname "$0")/../common.sh"
bench_paths "$@"
bench="$build/bench/engine/engine_bench"
bench_require "$gen" "$bench" -- ogrinfo ogr2ogr sqlite3 python3
bench_ensure_data
# The floor: ogr2ogr keeps the names and types; dates become ISO text.
bench_ensure_floor

exec python3 - "$bench" "$data" "$floor" "$(cd "$(dirname "$0")/.." && pwd)" <<'EOF'
import sys; sys.path.insert(0, sys.argv.pop())  # bench/, for benchlib
from benchlib import cpu_model as cpu, mem_total_mb as mem_total
import os, platform, statistics, subprocess, sys, tempfile, time, shutil

bench, data, floor = sys.argv[1:4]
GDAL_REPS = int(os.environ.get('GDAL_REPS', 3))
GDAL_TIMEOUT = float(os.environ.get('GDAL_TIMEOUT', 120))
ENGINE_REPS = int(os.environ.get('ENGINE_REPS', 10))
SQLITE_REPS = int(os.environ.get('SQLITE_REPS', 5))
ROUNDS = int(os.environ.get('ROUNDS', 3))

def table_file(name):
    for f in os.listdir(data):
        if f.upper() == name:
            return os.path.join(data, f)
    raise SystemExit(f'no {name} in {data}')

# The statements in the SQLite dialect (GDAL's and the floor's): the same texts as the
# engine's, with ISO dates. "tuned" is a rewrite for GDAL that reads each table once into
# a MATERIALIZED copy (filters pushed in), so that an inner table of a join is not the .dbf
# read again for every outer row; SQLite may then build an automatic index on the copy.
CX = ('SELECT IDCERERE, CERENR, CEREDATA, TIP, NUME, CNP, STRADA, STRNR, BLOC, SCARA, ETAJ, APT, OFPOST, '
      'CODPOST, LOCALIT, STARE, L416, TSG, TEL, CAST(CERENR AS FLOAT) AS CERENRX, CALDURA, STCIV, SITSCOL, '
      'NRCAMERE, ASIG FROM CERERI ORDER BY CEREDATA, CERENRX')
LATEST = 'SELECT IDCERERE, IDANCHET, LADATA FROM ANCHETE ORDER BY IDCERERE, LADATA DESC'
EST_WHERE = ("D.DATADEC>='2021-03-01' AND D.DATADEC<='2021-03-31' "
             "AND ((D.TIPDEC LIKE 'stabilire%') OR (D.TIPDEC LIKE 'modific%'))")
EST = ('SELECT D.DATADEC, D.NRDEC, D.SUMA, D.SUMA2, D.TIPDEC, D.NRCOPII, C.* FROM DECIZII D, CERERI C '
       'WHERE D.IDCERERE=C.IDCERERE AND ' + EST_WHERE + ' ORDER BY C.NUME')
EST_TUNED = ('WITH D0 AS MATERIALIZED (SELECT * FROM DECIZII D WHERE ' + EST_WHERE + '), '
             'C0 AS MATERIALIZED (SELECT * FROM CERERI) '
             'SELECT D.DATADEC, D.NRDEC, D.SUMA, D.SUMA2, D.TIPDEC, D.NRCOPII, C.* FROM D0 D, C0 C '
             'WHERE D.IDCERERE=C.IDCERERE ORDER BY C.NUME')
INCOME_TAIL = ('GROUP BY A.IDCERERE, A.LADATA, A.TMEMBRI ORDER BY A.IDCERERE, A.LADATA DESC')
INCOME = ('SELECT A.IDCERERE, A.LADATA, A.TMEMBRI, SUM(O.CUANTUMV+O.CUANTUMA) AS TVENIT '
          'FROM ANCHETE A, OAMENI O WHERE A.IDANCHET=O.IDANCHET ' + INCOME_TAIL)
INCOME_TUNED = ('WITH O0 AS MATERIALIZED (SELECT IDANCHET, CUANTUMV, CUANTUMA FROM OAMENI) '
                'SELECT A.IDCERERE, A.LADATA, A.TMEMBRI, SUM(O.CUANTUMV+O.CUANTUMA) AS TVENIT '
                'FROM ANCHETE A, O0 O WHERE A.IDANCHET=O.IDANCHET ' + INCOME_TAIL)
STUDENTS = ('SELECT C.TIP, C.LOCALIT, A.ADRESA, C.NUME AS NUMET, O.NUME, O.DATAN, O.GRADINITA, O.CLASA '
            'FROM (SELECT IDCERERE, MAX(LADATA) AS LADATA FROM ANCHETE GROUP BY IDCERERE) T '
            'JOIN ANCHETE A ON (T.IDCERERE=A.IDCERERE AND T.LADATA=A.LADATA) '
            'JOIN CERERI C ON A.IDCERERE=C.IDCERERE JOIN OAMENI O ON A.IDANCHET=O.IDANCHET '
            "WHERE C.STARE='ACTIVA' AND O.OCUPCOD='9' ORDER BY C.TIP, O.NUME")
STUDENTS_TUNED = ('WITH A0 AS MATERIALIZED (SELECT IDCERERE, IDANCHET, LADATA, ADRESA FROM ANCHETE), '
                  "C0 AS MATERIALIZED (SELECT IDCERERE, TIP, LOCALIT, NUME FROM CERERI WHERE STARE='ACTIVA'), "
                  "O0 AS MATERIALIZED (SELECT IDANCHET, NUME, DATAN, GRADINITA, CLASA FROM OAMENI WHERE OCUPCOD='9'), "
                  'T AS MATERIALIZED (SELECT IDCERERE, MAX(LADATA) AS LADATA FROM A0 GROUP BY IDCERERE) '
                  'SELECT C.TIP, C.LOCALIT, A.ADRESA, C.NUME AS NUMET, O.NUME, O.DATAN, O.GRADINITA, O.CLASA '
                  'FROM T CROSS JOIN A0 A CROSS JOIN C0 C CROSS JOIN O0 O '
                  'WHERE T.IDCERERE=A.IDCERERE AND T.LADATA=A.LADATA AND A.IDCERERE=C.IDCERERE '
                  'AND A.IDANCHET=O.IDANCHET ORDER BY C.TIP, O.NUME')

# The students list as the program runs it: two work tables in three steps, then the pupils.
STUDENT_STEPS = [
    'CREATE TABLE AncMaxT (IDCERERE DECIMAL(10,0), LADATA DATE)',
    'INSERT INTO AncMaxT (IDCERERE, LADATA) SELECT IDCERERE, MAX(LADATA) FROM ANCHETE GROUP BY IDCERERE',
    'CREATE TABLE AncMax (IDCERERE DECIMAL(10,0), IDANCHET DECIMAL(10,0), ADRESA CHAR(80))',
    'INSERT INTO AncMax (IDCERERE, IDANCHET, ADRESA) SELECT A.IDCERERE, A.IDANCHET, A.ADRESA FROM AncMaxT T '
    'JOIN ANCHETE A ON (T.IDCERERE=A.IDCERERE AND T.LADATA=A.LADATA)',
    'DROP TABLE AncMaxT',
    'CREATE TABLE AncMaxT (IDANCHET DECIMAL(10,0), TIP CHAR(60), LOCALIT CHAR(32), NUMET CHAR(32), ADRESA CHAR(80))',
    'INSERT INTO AncMaxT (IDANCHET, TIP, LOCALIT, NUMET, ADRESA) SELECT M.IDANCHET, C.TIP, C.LOCALIT, C.NUME, M.ADRESA '
    "FROM AncMax M, CERERI C WHERE M.IDCERERE=C.IDCERERE AND C.STARE='ACTIVA'",
    'SELECT C.TIP, C.LOCALIT, C.ADRESA, C.NUMET, O.NUME, O.DATAN, O.GRADINITA, O.CLASA FROM AncMaxT C '
    "JOIN OAMENI O ON C.IDANCHET=O.IDANCHET WHERE O.OCUPCOD='9' ORDER BY C.TIP, O.NUME",
    'DROP TABLE AncMaxT',
    'DROP TABLE AncMax',
]

# id, title, layers (for GDAL's data source: one file, or the folder), statement, GDAL rewrite
STATEMENTS = [
    ('cx', 'Case screen Cx (applications)', ['CERERI'], CX, None),
    ('ax', 'Case screen Ax (inquiries)', ['ANCHETE'], 'SELECT * FROM ANCHETE ORDER BY IDCERERE,LADATA', None),
    ('fx', 'Case screen Fx (members)', ['OAMENI'], 'SELECT * FROM OAMENI ORDER BY IDANCHET, RUDACOD', None),
    ('dx', 'Case screen Dx (decisions)', ['DECIZII'], 'SELECT * FROM DECIZII ORDER BY IDCERERE, DATADEC', None),
    ('latestsel', 'Latest inquiry, ordered SELECT', ['ANCHETE'], LATEST, None),
    ('latest', 'Latest-inquiry work table (SELECT + walk + CREATE + append)', ['ANCHETE'], LATEST, None),
    ('establish', 'Monthly report: establishment join (March 2021)', ['DECIZII', 'CERERI'], EST, EST_TUNED),
    ('income', 'Monthly report: income per inquiry (GROUP BY)', ['ANCHETE', 'OAMENI'], INCOME, INCOME_TUNED),
    ('students', 'Students list (engine: 3 work-table steps + pupils join)', ['ANCHETE', 'CERERI', 'OAMENI'],
     STUDENTS, STUDENTS_TUNED),
]

def source(layers):
    return table_file(layers[0] + '.DBF') if len(layers) == 1 else data

def loadavg():
    return open('/proc/loadavg').read().split()[:3]

def timed(cmd, timeout):
    start = time.perf_counter()
    try:
        subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=timeout, check=True)
    except subprocess.TimeoutExpired:
        return None
    return (time.perf_counter() - start) * 1000

def ogr(sql, src):
    return ['ogrinfo', '-ro', '-q', '-dialect', 'sqlite', '-sql', sql, src]

def ogr_count(sql, src):
    out = subprocess.run(ogr(f'SELECT COUNT(*) AS N FROM ({sql})', src), capture_output=True, text=True,
                         timeout=GDAL_TIMEOUT)
    for line in out.stdout.splitlines():
        if line.strip().startswith('N (Integer'):
            return int(line.split('=')[1])
    return None

baselines = {'file': [], 'folder': []}
def baseline(kind, src):
    t = timed(ogr('SELECT 1', src), 60)
    baselines[kind].append(t)

def gdal(sql, src, kind):
    """first invocation, median of GDAL_REPS further ones (ms, start-up not yet subtracted)"""
    baseline(kind, src)
    cold = timed(ogr(sql, src), GDAL_TIMEOUT)
    if cold is None:
        return None, None
    warm = [timed(ogr(sql, src), GDAL_TIMEOUT) for _ in range(GDAL_REPS)]
    baseline(kind, src)
    warm = [w for w in warm if w is not None]
    return cold, (statistics.median(warm) if warm else None)

def timer_lines(out):
    """(wall, CPU) in ms of every .timer line"""
    found = []
    for line in (out.stdout + out.stderr).splitlines():
        if line.startswith('Run Time:'):
            f = line.split()  # Run Time: real R user U sys S
            found.append((float(f[3]) * 1000, (float(f[5]) + float(f[7])) * 1000))
    return found

def sqlite_steps(steps, db=floor, setup=''):
    """statements run in a fresh shell 1 + SQLITE_REPS times over: the first round's wall time and the
    medians of the others' wall and CPU times, a round being the sum over its statements (ms)"""
    round_ = ''.join(st + ';\n' for st in steps)
    script = '.output /dev/null\n' + setup + '.timer on\n' + round_ * (1 + SQLITE_REPS)
    out = subprocess.run(['sqlite3', '-batch', db], input=script, capture_output=True, text=True, check=True)
    times = timer_lines(out)
    assert len(times) == len(steps) * (1 + SQLITE_REPS), out.stderr
    n = len(steps)
    rounds = [(sum(t[0] for t in times[i:i + n]), sum(t[1] for t in times[i:i + n])) for i in range(0, len(times), n)]
    return dict(cold=rounds[0][0], warm=statistics.median(r[0] for r in rounds[1:]),
                cpu=statistics.median(r[1] for r in rounds[1:]))

def sqlite(sql):
    return sqlite_steps([sql])

def sqlite_writes(db, statements):
    """each statement in its own transaction, through Python's binding of the same libsqlite3 (ms)"""
    import sqlite3 as lib
    con = lib.connect(db, isolation_level=None)
    con.execute('PRAGMA synchronous=OFF')
    times = []
    for sql in statements:
        start = time.perf_counter()
        con.execute(sql)
        times.append((time.perf_counter() - start) * 1000)
    con.close()
    return times[0], statistics.median(times[1:]), lib.sqlite_version

def sqlite_count(sql):
    out = subprocess.run(['sqlite3', '-batch', floor, f'SELECT COUNT(*) FROM ({sql});'], capture_output=True,
                         text=True, check=True)
    return int(out.stdout.strip())

def engine(ids, extra=()):
    out = subprocess.run([bench, '--data', data, '--only', ids, '--reps', str(ENGINE_REPS), '--tsv', *extra],
                         capture_output=True, text=True, check=True)
    rows = {}
    for line in out.stdout.splitlines():
        f = line.split('\t')
        rows[f[0]] = f[1:]
    return rows

started = time.strftime('%Y-%m-%d %H:%M')
load = [loadavg()]
print(f'Machine: {os.cpu_count()} x {cpu()}, {mem_total() / 1024:.0f} GB RAM; '
      f'{platform.freedesktop_os_release().get("PRETTY_NAME", "")}; '
      f'{subprocess.run(["ogrinfo", "--version"], capture_output=True, text=True).stdout.strip()}; '
      f'sqlite3 {subprocess.run(["sqlite3", "--version"], capture_output=True, text=True).stdout.split()[0]}',
      flush=True)
print(f'Run started {started}, load average {" ".join(load[0])}', flush=True)

memory = engine('memory', ['--memory'])['memory']

def med(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None

results = []
for sid, title, layers, sql, tuned in STATEMENTS:
    src = source(layers)
    kind = 'file' if len(layers) == 1 else 'folder'
    earlier = next((r for r in results if r['sql'] == sql), None)
    eng, flo, steps = [], [], []
    peers = {}
    for round_no in range(ROUNDS):
        e = engine(sid)[sid]
        eng.append(dict(rows=int(e[0]), cold=float(e[1]), warm=float(e[2]), cpu=float(e[4])))
        flo.append(sqlite(sql))
        if sid == 'students':
            with tempfile.TemporaryDirectory() as tmp:  # the work tables on a copy, without fsync
                copy = os.path.join(tmp, 'floor.sqlite')
                shutil.copy(floor, copy)
                steps.append(sqlite_steps(STUDENT_STEPS, copy, 'PRAGMA synchronous=OFF;\n'))
        if round_no == 0:
            if earlier:  # the same statement for GDAL: measured once
                peers = {k: earlier[k] for k in ('g_cold', 'g_warm', 't_cold', 't_warm')}
                counts = dict(earlier['counts'])
            else:
                peers = dict(zip(('g_cold', 'g_warm'), gdal(sql, src, kind)))
                peers['t_cold'] = peers['t_warm'] = None
                if tuned:
                    peers['t_cold'], peers['t_warm'] = gdal(tuned, src, kind)
                counts = {'sqlite3': sqlite_count(sql)}
                try:
                    counts['GDAL'] = ogr_count(tuned or sql, src)
                except subprocess.TimeoutExpired:
                    counts['GDAL'] = None
    counts['engine'] = eng[0]['rows']
    r = dict(id=sid, title=title, kind=kind, sql=sql, counts=counts, **peers,
             e_cold=med(x['cold'] for x in eng), e_warm=med(x['warm'] for x in eng), e_cpu=med(x['cpu'] for x in eng),
             s_cold=med(x['cold'] for x in flo), s_warm=med(x['warm'] for x in flo), s_cpu=med(x['cpu'] for x in flo),
             # ratios taken round by round (engine and floor measured next to each other), then the median
             q_wall=med(x['warm'] / y['warm'] if y['warm'] > 0 else None for x, y in zip(eng, flo)),
             q_cpu=med(x['cpu'] / y['cpu'] if y['cpu'] > 0 else None for x, y in zip(eng, flo)))
    if steps:
        r.update(st_warm=med(x['warm'] for x in steps), st_cpu=med(x['cpu'] for x in steps),
                 st_q_wall=med(x['warm'] / y['warm'] for x, y in zip(eng, steps)),
                 st_q_cpu=med(x['cpu'] / y['cpu'] for x, y in zip(eng, steps) if y['cpu'] > 0))
    results.append(r)
    load.append(loadavg())
    print(f'  {sid}: done, load {" ".join(load[-1])}', file=sys.stderr, flush=True)

writes = engine('update,insert')
# the floor's writes, on a copy, without fsync (the engine's in-place writes do not sync either)
with tempfile.TemporaryDirectory() as tmp:
    copy = os.path.join(tmp, 'floor.sqlite')
    shutil.copy(floor, copy)
    s_update = sqlite_writes(copy, [
        f"UPDATE OAMENI SET NUME='O''NEIL ANA', CNPDATA='2850202123457', CUANTUMV={100 + i}, DATAN='1985-02-02', "
        "EXPIRA='2030-12-31', CIELIB='SPCLEP DEJ' WHERE IDANCHET=20000 AND NRCRT=1" for i in range(21)])
    s_insert = sqlite_writes(copy, [
        'INSERT INTO OAMENI (IDANCHET, IDCERERE, NRCRT, NUME, CNPDATA, RUDACLAR, RUDACOD, OCUPCLAR, OCUPCOD, CUANTUMA, '
        f"DATAN, EXPIRA, TSG, GRADINITA, CLASA, ABSENTE) VALUES ({900000 + i}, {90000 + i}, 1, 'POPESCU DAN', "
        "'5100303123456', 'fiu', '4', 'elev', '9', 150, '2010-03-03', '2028-08-31', 'X', 'SCOALA GIMNAZIALA NR. 1', "
        "'V', 2)" for i in range(21)])
load.append(loadavg())

startup = {k: statistics.median([t for t in v if t is not None]) for k, v in baselines.items() if v}

def fmt(v):
    return '—' if v is None else (f'{v:.0f}' if v >= 100 else f'{v:.1f}')

def net(v, kind):
    return None if v is None else max(v - startup[kind], 0.0)

def stopped(kind):  # the least a stopped invocation would have taken, start-up subtracted
    return GDAL_TIMEOUT * 1000 - startup[kind]

def ratio(a, b):
    return '—' if a is None or b is None or b <= 0 else f'{a / b:.1f}x'

print(f'\nGDAL start-up subtracted (median "SELECT 1" invocation): one file {startup.get("file", 0):.0f} ms, '
      f'the folder {startup.get("folder", 0):.0f} ms')
print(f'Load average during the run (1/5/15 min): ' + '; '.join(' '.join(l) for l in load))
def times(v):
    return '—' if v is None else f'{v:.1f}x'

print('\nTimes in ms (medians); GDAL with its start-up subtracted:\n')
print('| statement | rows | engine cold | engine warm | engine warm CPU | GDAL cold | GDAL warm | sqlite3 floor '
      '| floor CPU | GDAL cold / engine cold | GDAL warm / engine warm | engine / floor, wall | engine / floor, CPU |')
print('|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|')
for r in results:
    gc, gw = net(r['g_cold'], r['kind']), net(r['g_warm'], r['kind'])
    gc_text = fmt(gc) if r['g_cold'] is not None else f'> {GDAL_TIMEOUT:.0f} s (stopped)'
    row = [r['title'], str(r['counts']['engine']), fmt(r['e_cold']), fmt(r['e_warm']), fmt(r['e_cpu']), gc_text,
           fmt(gw), fmt(r['s_warm']), fmt(r['s_cpu']),
           ratio(gc, r['e_cold']) if gc is not None else f'> {stopped(r["kind"]) / r["e_cold"]:.0f}x',
           ratio(gw, r['e_warm']), times(r['q_wall']), times(r['q_cpu'])]
    print('| ' + ' | '.join(row) + ' |')
tuned = [r for r in results if any(t[0] == r['id'] and t[4] for t in STATEMENTS)]
if tuned:
    print('\nGDAL with each table read once into a copy (WITH ... AS MATERIALIZED), start-up subtracted:\n')
    print('| statement | GDAL cold (ms) | GDAL warm (ms) | GDAL cold / engine cold | GDAL warm / engine warm |')
    print('|---|---:|---:|---:|---:|')
    for r in tuned:
        tc, tw = net(r['t_cold'], r['kind']), net(r['t_warm'], r['kind'])
        if r['t_cold'] is None:
            print(f'| {r["title"]} | > {GDAL_TIMEOUT:.0f} s (stopped) | — | > {stopped(r["kind"]) / r["e_cold"]:.0f}x | — |')
        else:
            print(f'| {r["title"]} | {fmt(tc)} | {fmt(tw)} | {ratio(tc, r["e_cold"])} | {ratio(tw, r["e_warm"])} |')
st = next(r for r in results if r['id'] == 'students')
print(f'\nStudents list as the program runs it (CREATE + INSERT ... SELECT work tables, then the pupils), '
      f'sqlite3 running the same {len(STUDENT_STEPS)} statements on native tables (synchronous=OFF): '
      f'{fmt(st["st_warm"])} ms, CPU {fmt(st["st_cpu"])} ms; engine / that floor {times(st["st_q_wall"])} wall, '
      f'{times(st["st_q_cpu"])} CPU')
print('\nRow counts (engine / sqlite3 / GDAL): ' + '; '.join(
    f'{r["id"]} {r["counts"]["engine"]}/{r["counts"]["sqlite3"]}/{r["counts"]["GDAL"]}' for r in results))
print('sqlite3 first run in a fresh shell (ms): ' + '; '.join(f'{r["id"]} {fmt(r["s_cold"])}' for r in results))

rows, ms, rss0, hwm, rss = memory
print(f'\nMemory: the four case-screen result sets open on one engine ({rows} rows, {float(ms):.0f} ms): '
      f'resident {int(rss0) / 1024:.0f} MB before, peak (VmHWM) {int(hwm) / 1024:.0f} MB, '
      f'{int(rss) / 1024:.0f} MB resident after')
print(f'\n| write on Oameni (160,000 rows) | engine cold (ms) | engine warm, median (ms) | engine warm, min (ms) '
      f'| SQLite {s_update[2]} native, synchronous=OFF, median (ms) |')
print('|---|---:|---:|---:|---:|')
for wid, title, s in (('update', 'one-row UPDATE', s_update), ('insert', 'one-row INSERT', s_insert)):
    w = writes[wid]
    print(f'| {title} | {fmt(float(w[1]))} | {float(w[2]):.3f} | {float(w[3]):.3f} | {s[1]:.3f} |')
EOF
