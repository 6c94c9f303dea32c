# Shared set-up of the benchmark scripts; sourced, not run. After
#   source bench/common.sh; bench_paths "$@"
# $here, $build and $data are set (arguments BUILD_DIR and DATA_DIR, defaults ./build and
# BUILD_DIR/bench-data) and $gen names the data generator.

bench_paths() {
  here="$(cd "$(dirname "${BASH_SOURCE[1]}")" && pwd)"
  build="$(cd "${1:-$here/../../build}" && pwd)"
  data="${2:-$build/bench-data}"
  gen="$build/bench/gen/kvt-gen-data"
}

# bench_require EXECUTABLE... -- TOOL...: the built programs and the peers' tools must be there.
bench_require() {
  local exe
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    [ -x "$1" ] || { echo "missing $1: build it first (cmake --build build)" >&2; exit 1; }
    shift
  done
  [ $# -gt 0 ] && shift
  for exe in "$@"; do
    command -v "$exe" > /dev/null || { echo "missing $exe (scripts/install-deps.sh)" >&2; exit 1; }
  done
}

# The generated large folder, made once.
bench_ensure_data() {
  if [ ! -f "$data/OAMENI.DBF" ]; then
    "$gen" --out "$data"
  fi
}

# The floor: the four tables as native SQLite tables with indexes on the keys, made again when the data is newer.
# Sets $floor.
bench_ensure_floor() {
  floor="$build/bench-engine-floor.sqlite"
  if [ ! -f "$floor" ] || [ "$data/OAMENI.DBF" -nt "$floor" ]; then
    rm -f "$floor"
    ogr2ogr -f SQLite "$floor" "$data" -lco LAUNDER=NO -gt 65536
    sqlite3 "$floor" "CREATE INDEX cereri_id ON CERERI(IDCERERE); CREATE INDEX anchete_id ON ANCHETE(IDCERERE);
      CREATE INDEX anchete_anc ON ANCHETE(IDANCHET); CREATE INDEX oameni_anc ON OAMENI(IDANCHET);
      CREATE INDEX oameni_id ON OAMENI(IDCERERE); CREATE INDEX decizii_id ON DECIZII(IDCERERE); ANALYZE;"
  fi
}

# A data folder for kvtctl at $1/data: the tables linked (copied when links cannot be made), the office data set.
bench_office_folder() {
  local work="$1" f
  rm -rf "$work/data"
  mkdir -p "$work/data" "$work/home" "$work/out"
  for f in "$data"/*.DBF; do
    ln "$f" "$work/data/" 2> /dev/null || cp "$f" "$work/data/"
  done
  printf '[SETARI]\r\nCONSILIU=PRIMARIA MUNICIPIULUI LUGOJ\r\nJUDET=TIMIS\r\nLOCALITATE=LUGOJ\r\nINTOCMIT=POPA MARIA\r\n' \
    > "$work/data/Vozadazuv.set"
}
