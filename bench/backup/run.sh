#!/usr/bin/env bash
# Times the backup archive against gzip on the same large data folder, in one run:
#   bench/backup/run.sh [BUILD_DIR] [DATA_DIR]
# BUILD_DIR defaults to ./build; DATA_DIR to BUILD_DIR/bench-data (made with kvt-gen-data
# when missing). Each round, in turn:
#   save     kvtctl archive save --data DATA OUT (copy of the data folder, compression on one
#            thread per core, fsync, move onto OUT), and the same with --threads 1;
#   gzip -9  every file of DATA compressed by gzip -9 one after the other (gzip -9 -c F > F.gz);
#   restore  kvtctl archive restore --home H OUT into a program folder whose Data holds a copy
#            of DATA (unpack and check everything, move the old files to DataBAK, install);
#   gzip -d  every .gz file inflated one after the other (gzip -d -c F.gz > F);
#   list     kvtctl archive list OUT (inflate and check every entry, nothing written).
# Wall time, CPU time (user + system of the process and its children) and peak resident memory
# (wait4's ru_maxrss) of each; the restored files are compared with DATA byte for byte.
# Environment: ROUNDS (default 3). Prints Markdown tables (medians over the rounds; the
# ratios are taken round by round, then their median).
set -euo pipefail
source "$(dirname "$0")/../common.sh"
bench_paths "$@"
kvtctl="$build/kvtctl"
bench_require "$gen" "$kvtctl" -- gzip python3
bench_ensure_data

exec python3 - "$kvtctl" "$data" "$(cd "$(dirname "$0")/.." && pwd)" <<'EOF'
import sys; sys.path.insert(0, sys.argv.pop())  # bench/, for benchlib
from benchlib import cpu_model, loadavg
import filecmp, os, platform, shutil, statistics, subprocess, sys, tempfile, time

kvtctl, data = sys.argv[1:3]
ROUNDS = int(os.environ.get('ROUNDS', 3))

files = sorted(f for f in os.listdir(data) if os.path.isfile(os.path.join(data, f))
               and os.path.getsize(os.path.join(data, f)) > 0 and not f.startswith('.'))
sizes = {f: os.path.getsize(os.path.join(data, f)) for f in files}
total = sum(sizes.values())

def run(cmd, stdout=subprocess.DEVNULL):
    """wall ms, CPU ms (user + system), peak RSS MB of one process"""
    start = time.perf_counter()
    p = subprocess.Popen(cmd, stdout=stdout, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(p.pid, 0)
    wall = (time.perf_counter() - start) * 1000
    err = p.stderr.read().decode(errors='replace')
    p.stderr.close()
    if status != 0:
        raise SystemExit(f'{cmd} failed: {err}')
    return wall, (usage.ru_utime + usage.ru_stime) * 1000, usage.ru_maxrss / 1024

def gzip_all(pairs, args):
    """gzip on each (input, output) one after the other: summed wall and CPU ms, largest RSS"""
    wall = cpu = rss = 0
    for src, dst in pairs:
        with open(dst, 'wb') as out:
            w, c, r = run(['gzip', *args, '-c', src], stdout=out)
        wall, cpu, rss = wall + w, cpu + c, max(rss, r)
    return wall, cpu, rss

gzip_version = subprocess.run(['gzip', '--version'], capture_output=True, text=True).stdout.split('\n')[0]
print(f'Machine: {os.cpu_count()} x {cpu_model()}; {platform.freedesktop_os_release().get("PRETTY_NAME", "")}; '
      f'{gzip_version}', flush=True)
print(f'Run started {time.strftime("%Y-%m-%d %H:%M")}, load average {loadavg()}', flush=True)
print('Data: ' + ', '.join(f'{f} {sizes[f] / 1e6:.1f} MB' for f in files) + f'; {total / 1e6:.1f} MB in all')

results = {k: [] for k in ('save', 'save1', 'gzip9', 'restore', 'gzipd', 'list')}
loads = [loadavg()]
with tempfile.TemporaryDirectory(dir=os.path.dirname(os.path.abspath(data))) as tmp:
    archive = os.path.join(tmp, 'copie.as2')
    gz = os.path.join(tmp, 'gz')
    os.mkdir(gz)
    archive_size = gz_size = 0
    for round_no in range(ROUNDS):
        results['save'].append(run([kvtctl, 'archive', 'save', '--data', data, archive]))
        archive_size = os.path.getsize(archive)
        one = os.path.join(tmp, 'one-thread.as2')
        results['save1'].append(run([kvtctl, 'archive', 'save', '--data', data, '--threads', '1', one]))
        os.remove(one)
        results['gzip9'].append(gzip_all([(os.path.join(data, f), os.path.join(gz, f + '.gz')) for f in files], ['-9']))
        gz_size = sum(os.path.getsize(os.path.join(gz, f + '.gz')) for f in files)

        home = os.path.join(tmp, 'home')
        shutil.rmtree(home, ignore_errors=True)
        os.makedirs(os.path.join(home, 'Data'))
        for f in files:
            shutil.copy(os.path.join(data, f), os.path.join(home, 'Data', f))
        results['restore'].append(run([kvtctl, 'archive', 'restore', '--home', home, archive]))
        if round_no == 0:
            for f in files:
                assert filecmp.cmp(os.path.join(data, f), os.path.join(home, 'Data', f), shallow=False), f
        out = os.path.join(tmp, 'gunzip')
        shutil.rmtree(out, ignore_errors=True)
        os.mkdir(out)
        results['gzipd'].append(gzip_all([(os.path.join(gz, f + '.gz'), os.path.join(out, f)) for f in files], ['-d']))
        results['list'].append(run([kvtctl, 'archive', 'list', archive]))
        loads.append(loadavg())
        print(f'  round {round_no + 1}: done, load {loads[-1]}', file=sys.stderr, flush=True)

def med(key, i):
    return statistics.median(r[i] for r in results[key])

def ratio(a, b, i):
    return statistics.median(x[i] / y[i] for x, y in zip(results[a], results[b]))

print(f'Load average during the run (1/5/15 min): ' + '; '.join(loads))
print(f'\n{ROUNDS} rounds; times in ms (medians), memory = peak resident set of the process:\n')
print('| operation | wall (ms) | CPU (ms) | peak memory (MB) |')
print('|---|---:|---:|---:|')
names = {'save': 'kvtctl archive save (one thread per core)', 'save1': 'kvtctl archive save --threads 1',
         'gzip9': 'gzip -9, file after file', 'restore': 'kvtctl archive restore',
         'gzipd': 'gzip -d, file after file', 'list': 'kvtctl archive list (inflate and check only)'}
for key, title in names.items():
    print(f'| {title} | {med(key, 0):.0f} | {med(key, 1):.0f} | {med(key, 2):.0f} |')
print(f'\n| comparison | wall | CPU |')
print('|---|---:|---:|')
print(f'| gzip -9 / save | {ratio("gzip9", "save", 0):.1f}x | {ratio("gzip9", "save", 1):.1f}x |')
print(f'| gzip -9 / save --threads 1 | {ratio("gzip9", "save1", 0):.1f}x | {ratio("gzip9", "save1", 1):.1f}x |')
print(f'| gzip -d / restore | {ratio("gzipd", "restore", 0):.1f}x | {ratio("gzipd", "restore", 1):.1f}x |')
print(f'\nSizes: data {total:,} bytes; archive {archive_size:,} bytes ({archive_size / total:.2%}); '
      f'gzip -9 files {gz_size:,} bytes ({gz_size / total:.2%}); archive / gzip {archive_size / gz_size:.4f}')
print(f'Largest file {max(sizes.values()) / 1e6:.1f} MB; peak memory of save / largest file '
      f'{med("save", 2) * 1048576 / max(sizes.values()):.1f}x, of restore {med("restore", 2) * 1048576 / max(sizes.values()):.1f}x')
EOF
