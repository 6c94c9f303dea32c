#!/usr/bin/env bash
# Times the dBase codec against Debian's python3-dbf on the same large data folder.
#   bench/dbf/run.sh [BUILD_DIR] [DATA_DIR]
# BUILD_DIR defaults to ./build; DATA_DIR to BUILD_DIR/bench-data, generated
# with kvt-gen-data when missing. Prints one line per table: codec time (whole
# table materialised, and streamed record by record), python3-dbf time, ratios.
set -euo pipefail
source "$(dirname "$0")/../common.sh"
bench_paths "$@"
bench="$build/bench/dbf/dbf_bench"
bench_require "$gen" "$bench" -- python3
bench_ensure_data

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

KVT_BENCH_DATA="$data" "$bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  --benchmark_format=console --benchmark_out="$out/codec.json" --benchmark_out_format=json

# python3-dbf reads every record and every field (tuple(record) decodes them all).
/usr/bin/python3 - "$data" > "$out/python.json" <<'EOF'
import dbf, json, os, sys, time
folder = sys.argv[1]
result = {}
for name in ['CERERI.DBF', 'ANCHETE.DBF', 'OAMENI.DBF', 'DECIZII.DBF']:
    start = time.perf_counter()
    table = dbf.Table(os.path.join(folder, name))
    table.open()
    rows = 0
    for record in table:
        tuple(record)
        rows += 1
    table.close()
    result[name] = {'seconds': time.perf_counter() - start, 'rows': rows}
json.dump(result, sys.stdout)
EOF

/usr/bin/python3 - "$out/codec.json" "$out/python.json" <<'EOF'
import json, sys
codec = json.load(open(sys.argv[1]))
python = json.load(open(sys.argv[2]))
median = {b['run_name']: b for b in codec['benchmarks'] if b.get('aggregate_name') == 'median'}
def ms(name):
    b = median[name]
    scale = {'ms': 1, 'us': 1e-3, 'ns': 1e-6, 's': 1e3}[b['time_unit']]
    return b['real_time'] * scale
print()
print('| table | rows | codec, whole table (ms) | codec, streamed (ms) | python3-dbf (ms) | ratio whole | ratio streamed |')
print('|---|---:|---:|---:|---:|---:|---:|')
for table, file in [('Cereri', 'CERERI.DBF'), ('Anchete', 'ANCHETE.DBF'), ('Oameni', 'OAMENI.DBF'), ('Decizii', 'DECIZII.DBF')]:
    whole, streamed = ms('readAll/' + table), ms('streamAll/' + table)
    py = python[file]['seconds'] * 1000
    print(f'| {table} | {python[file]["rows"]} | {whole:.1f} | {streamed:.1f} | {py:.0f} | {py / whole:.1f}x | {py / streamed:.1f}x |')
update = median['updateMember']
print(f'\nIn-place update of one member record: {ms("updateMember") * 1000:.1f} us, '
      f'same inode {int(update["same_inode"])}, same size {int(update["same_size"])}')
EOF
