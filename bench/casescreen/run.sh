#!/usr/bin/env bash
# Times the case screen's logic (cases::CaseScreen) on the large data folder:
#   bench/casescreen/run.sh [BUILD_DIR] [DATA_DIR] [casescreen_bench options...]
# BUILD_DIR defaults to ./build; DATA_DIR to BUILD_DIR/bench-data (made with
# kvt-gen-data when missing). Prints the machine, the load average before and
# after, and the bench's table (median, p90, min, max in ms).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../../build}" && pwd)"
data="${2:-$build/bench-data}"
shift $(( $# > 2 ? 2 : $# ))

gen="$build/bench/gen/kvt-gen-data"
bench="$build/bench/casescreen/casescreen_bench"
for exe in "$gen" "$bench"; do
  [ -x "$exe" ] || { echo "missing $exe: build the targets kvt-gen-data and casescreen_bench first" >&2; exit 1; }
done
if [ ! -f "$data/OAMENI.DBF" ]; then
  "$gen" --out "$data"
fi

cpu="$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)"
mem="$(awk '/^MemTotal/ {printf "%.0f", $2 / 1048576}' /proc/meminfo)"
os="$(. /etc/os-release && echo "$PRETTY_NAME")"
echo "Machine: $(nproc) x $cpu, $mem GB RAM; $os"
echo "Run started $(date '+%Y-%m-%d %H:%M'), load average $(cut -d' ' -f1-3 /proc/loadavg)"
"$bench" --data "$data" "$@"
echo "Load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
