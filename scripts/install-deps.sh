#!/usr/bin/env bash
# Installs every Debian 12 package the project needs to build, run, test and benchmark.
# Idempotent: packages already present are left as they are.
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev
  libsqlite3-dev sqlite3 zlib1g-dev
  # libdeflate: the backup archives' zlib streams at level 9, several times faster than zlib's own
  libdeflate-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  python3 python3-dbf gdal-bin
  xvfb xauth xdotool imagemagick
  clang clang-format libclang-rt-14-dev
  fonts-dejavu-core
  libreoffice-writer-nogui libreoffice-calc-nogui libreoffice-dev
  # xmllint: the tests check that every F2201 declaration file is well-formed XML.
  libxml2-utils
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
