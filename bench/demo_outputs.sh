#!/usr/bin/env bash
# Writes what a program folder makes of the demo cases (a primary test, a repeat test, a test
# read from the probe and a test in English): each case's pages and results files, and its
# archive's members, into OUT, so that two builds compare with `diff -r`.
#   bench/demo_outputs.sh PROGRAM_FOLDER OUT
# PROGRAM_FOLDER is a build's station/ folder (for example build-release/station).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
[ $# -eq 2 ] || { echo "usage: bench/demo_outputs.sh PROGRAM_FOLDER OUT" >&2; exit 2; }
src=$(cd "$1" && pwd)
out=$2
work=$(mktemp -d)
web=
trap '"$here/scripts/central" stop --dir "$work/central" >/dev/null; [ -n "$web" ] && kill $web 2>/dev/null; rm -rf "$work"' EXIT
cp -r "$src" "$work/station"
"$here/scripts/central" start --dir "$work/central" >/dev/null
port=$(sed -n 's/^port=//p' "$work/central/client.ini")
/usr/bin/python3 "$here/tests/support/http_status_server.py" /=200 > "$work/web.port" &
web=$!
for _ in $(seq 600); do [ -s "$work/web.port" ] && break; sleep 0.1; done
cli="$work/station/zentor-cli"
"$cli" --folder "$work/station" servers set --id 1 --host 127.0.0.1 --port "$port" --user zentor \
  --password zentor-central --database zentor --site "127.0.0.1:$(head -1 "$work/web.port")" --current >/dev/null
/usr/bin/python3 - > "$work/readings.txt" <<'PY'
import random
random.seed(7)
for _ in range(5):
    print(" ".join(str(random.randint(3, 24)) for _ in range(14)))
PY

rm -rf "$out" && mkdir -p "$out"
run_case() {
  local name=$1 archive; shift
  "$cli" --folder "$work/station" run --login demo --password demo --readings "$work/readings.txt" \
    --organs 0,1,0,0 --company 1 --recommendations "$@" > "$work/out" 2> "$work/err" \
    || { cat "$work/err" >&2; exit 1; }
  mkdir -p "$out/$name/archive"
  cp -r "$work/station/TD" "$out/$name/TD"
  archive="$work/station/$(head -1 "$work/out")"
  (cd "$out/$name/archive" && unzip -q "$archive")
  unzip -Z1 "$archive" > "$out/$name/members.txt"
}
run_case primary --kind 1 --new-patient "Демо Пациент" --birth 01.02.1975 --sex 1
patient=$(sed -n 3p "$work/out")
run_case repeat --kind 2 --patient "$patient"
run_case usb --kind 1 --patient "$patient" --usb
run_case english --kind 1 --patient "$patient" --lang en
echo "the demo cases' outputs are in $out"
