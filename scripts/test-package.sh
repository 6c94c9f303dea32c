#!/usr/bin/env bash
# Builds the Debian package from ./build, installs it with apt-get (which pulls
# its declared dependencies) and checks the installed programs: kvtctl prints
# its version and kvt starts headless on an empty program folder and ends.
set -euo pipefail
cd "$(dirname "$0")/.."
(cd build && cpack -G DEB >/dev/null)
deb=$(ls -t build/kvt_*.deb | head -1)
export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq --reinstall "./$deb" >/dev/null
test -x /usr/bin/kvt && test -x /usr/bin/kvtctl
test -f /usr/share/applications/kvt.desktop
test -f /usr/share/metainfo/ro.dorlan.kvt.metainfo.xml
/usr/bin/kvtctl --version
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
KVT_HOME="$home/prog" KVT_REGISTRY="$home/registry.ini" HOME="$home" QT_QPA_PLATFORM=offscreen \
  KVT_QUIT_AFTER_MS=4000 timeout 60 /usr/bin/kvt
ls "$home/prog/Data" | grep -qi "^cereri.dbf$"
echo "package $deb installed; kvt started headless and prepared $home/prog/Data"
