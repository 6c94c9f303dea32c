#!/usr/bin/env bash
# How the costs grow with the data folder, in one run:
#   bench/growth/run.sh [BUILD_DIR] [DATA_ROOT]
# For every scale of SCALES (default "1 2 5"), the folder kvt-gen-data --scale S makes (kept in
# DATA_ROOT/scale-S, default BUILD_DIR/bench-growth; a 5x folder is about 530 MB) is measured with:
#   casescreen   casescreen_bench --only open,keys,moves (bench/casescreen): the opening cold, first after
#                start (with and without the background preload), warm; a keystroke of the name search; a
#                move of the selection. Medians of its own repetitions (COLD fresh engines, default 3).
#   monthly      kvtctl report monthly of 08.2019 (bench/monthly), a fresh process with LibreOffice; also its
#                own split: the statements and work tables alone.
#   archive      kvtctl archive save of the data folder (bench/backup).
#   f2201        kvtctl f2201 of the whole folder (bench/f2201).
# Each program ROUNDS times (default 1; medians), with its peak resident memory (getrusage of the process).
# With BEFORE=OTHER_BUILD_DIR the same programs of that build are run too, alternately with these ones
# (before, after, before, after...), so old and new code meet the same machine.
set -euo pipefail
source "$(dirname "$0")/../common.sh"
bench_paths "${1:-}"
root="${2:-$build/bench-growth}"
kvtctl="$build/kvtctl"
screen="$build/bench/casescreen/casescreen_bench"
bench_require "$gen" "$kvtctl" "$screen" -- python3 soffice
mkdir -p "$root"
root="$(cd "$root" && pwd)"

for scale in ${SCALES:-1 2 5}; do
  data="$root/scale-$scale"
  bench_ensure_data_scale() { [ -f "$data/OAMENI.DBF" ] || "$gen" --out "$data" --scale "$scale"; }
  bench_ensure_data_scale
  # a folder kvtctl may write its settings and work tables into: the tables linked
  bench_office_folder "$root/work-$scale"
  printf 'CUI=4267117\r\n' >> "$root/work-$scale/data/Vozadazuv.set"
done

exec python3 - "$build" "$root" "${BEFORE:-}" "$(cd "$(dirname "$0")/.." && pwd)" <<'PY'
import sys; sys.path.insert(0, sys.argv.pop())  # bench/, for benchlib
from benchlib import cpu_model, loadavg, measure, mem_total_mb, os_name
import os, re, shutil, statistics, tempfile, time

build, root, before = sys.argv[1:4]
SCALES = os.environ.get('SCALES', '1 2 5').split()
ROUNDS = int(os.environ.get('ROUNDS', 1))
COLD = os.environ.get('COLD', '3')
builds = [('before', before), ('after', build)] if before else [('after', build)]
SCREEN_LINES = ['open_cold', 'open_after_start', 'open_after_start_preloaded', 'preload_wait', 'start_to_screen',
                'open_warm', 'keystroke', 'keystroke_active', 'keystroke_clear', 'move', 'move_next']
MONTHLY = re.compile(r'statements and work tables (\d+) ms')

def dbf_megabytes(folder):
    return sum(os.path.getsize(os.path.join(folder, f)) for f in os.listdir(folder) if f.upper().endswith('.DBF')) / 1e6

def run_all(label, b, scale):
    """One round of every program of build b on one scale: {what: (ms, peak MB)}."""
    work = os.path.join(root, f'work-{scale}')
    data = os.path.join(work, 'data')
    env = dict(os.environ, KVT_HOME=os.path.join(work, 'home'))
    res = {}
    wall, cpu, rss, out, _ = measure([os.path.join(b, 'bench/casescreen/casescreen_bench'), '--data',
                                      os.path.join(root, f'scale-{scale}'), '--only', 'open,keys,moves', '--tsv',
                                      '--cold', COLD, '--warm', '5'], env)
    for line in out.splitlines():
        f = line.split('\t')
        if len(f) >= 7 and f[0] in SCREEN_LINES:
            res[f[0]] = (float(f[2]), rss)
    res['casescreen_process'] = (wall, rss)
    with tempfile.TemporaryDirectory(dir=root) as tmp:
        wall, cpu, rss, _, err = measure([os.path.join(b, 'kvtctl'), 'report', 'monthly', '--data', data, '--from',
                                          '01.08.2019', '--to', '31.08.2019', '--month', 'august', '--out', tmp,
                                          '--force'], env)
        res['monthly'] = (wall, rss)
        m = MONTHLY.search(err)
        if m:
            res['monthly_statements'] = (float(m.group(1)), rss)
        wall, cpu, rss, _, _ = measure([os.path.join(b, 'kvtctl'), 'archive', 'save', '--data', data,
                                        os.path.join(tmp, 'copie.as2')], env)
        res['archive_save'] = (wall, rss)
        wall, cpu, rss, _, _ = measure([os.path.join(b, 'kvtctl'), 'f2201', '--data', data, '--out', tmp, '--now',
                                        '01.01.2024 12:30:00'], env)
        res['f2201'] = (wall, rss)
    return res

print(f'Machine: {os.cpu_count()} x {cpu_model()}, {mem_total_mb() // 1024} GB RAM; {os_name()}', flush=True)
print(f'Run started {time.strftime("%Y-%m-%d %H:%M")}, load average {loadavg()}', flush=True)
results = {}  # (label, scale, what) -> [ms], peak MB
for scale in SCALES:
    print(f'scale {scale}: {dbf_megabytes(os.path.join(root, f"scale-{scale}")):.0f} MB of tables; '
          f'load average {loadavg()}', flush=True)
    for r in range(ROUNDS):
        for label, b in builds:
            for what, (ms, rss) in run_all(label, b, scale).items():
                times, peak = results.get((label, scale, what), ([], 0))
                results[(label, scale, what)] = (times + [ms], max(peak, rss))
print(f'Load average at the end: {loadavg()}', flush=True)

whats = []
for (_, _, what) in results:
    if what not in whats:
        whats.append(what)
head = '| what | build | ' + ' | '.join(f'{s}x ms' for s in SCALES) + ' | ' + \
       ' | '.join(f'{s}x / 1x' for s in SCALES[1:]) + ' | peak MB (' + ', '.join(f'{s}x' for s in SCALES) + ') |'
print(head)
print('|' + '---|' * (head.count('|') - 1))
for what in whats:
    for label, _ in builds:
        cells = []
        medians = []
        peaks = []
        for s in SCALES:
            times, peak = results.get((label, s, what), ([], 0))
            med = statistics.median(times) if times else None
            medians.append(med)
            peaks.append(peak)
            cells.append('—' if med is None else (f'{med:.3f}' if med < 10 else f'{med:.0f}'))
        ratios = ['—' if medians[0] in (None, 0) or m is None else f'{m / medians[0]:.2f}' for m in medians[1:]]
        print(f'| {what} | {label} | ' + ' | '.join(cells) + ' | ' + ' | '.join(ratios) + ' | ' +
              ', '.join(f'{p:.0f}' for p in peaks) + ' |', flush=True)
PY
