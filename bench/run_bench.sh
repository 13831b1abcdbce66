#!/usr/bin/env bash
# Times `zentor-cli run` on the shipped demo data in a release build: the median of the whole
# run and of its engine, pages and archive parts, `zip -9` of the same TD/ as the floor of the
# archive step, the process's CPU time and its peak memory.
#   bench/run_bench.sh [RUNS]
#   PERF_DATA=FILE bench/run_bench.sh 1    records the timed run with `perf record -g` into FILE
#   KEEP_TD=DIR bench/run_bench.sh 1       keeps the last run's TD/ in DIR and its archive as
#                                          DIR.zip, to compare two builds
runs=${1:-7}
. "$(dirname "$0")/bench_station.sh"
profiler=()
[ -n "${PERF_DATA:-}" ] && profiler=(perf record -q -g -o "$PERF_DATA" --)
run() {
  /usr/bin/time -f "%e %M %U %S" -o "$work/time" "${profiler[@]}" "$cli" --folder "$work/station" run --login demo --password demo \
    --readings "$work/readings.txt" --organs 0,0,0,0 --company 1 --kind 1 --recommendations --timing "$@" \
    > "$work/out" 2> "$work/err"
  read -r wall kb user sys < "$work/time"
  parts=$(grep '^timing:' "$work/err" | sed 's/[^0-9 ]//g')
  echo "$wall $kb $parts $user $sys"
}
run --new-patient "Бенчмарк Пациент" --birth 01.02.1975 --sex 1 > /dev/null
patient=$(sed -n 3p "$work/out")
: > "$work/results"
for _ in $(seq "$runs"); do
  run --patient "$patient" >> "$work/results"
  ( cd "$work/station/TD" && /usr/bin/time -f "%e" -o "$work/ziptime" zip -9 -q "$work/floor.zip" ./* && rm -f "$work/floor.zip" )
  cat "$work/ziptime" >> "$work/zipfloor"
done
if [ -n "${KEEP_TD:-}" ]; then
  rm -rf "$KEEP_TD" && cp -r "$work/station/TD" "$KEEP_TD"
  cp "$work/station/arh/$(ls -t "$work/station/arh" | head -1)" "$KEEP_TD.zip"
fi
python3 - "$work/results" "$work/zipfloor" <<'PY'
import statistics, sys
rows = [list(map(float, l.split())) for l in open(sys.argv[1]) if l.strip()]
floor = [float(l) for l in open(sys.argv[2]) if l.strip()]
med = lambda i: statistics.median(r[i] for r in rows)
print(f"runs: {len(rows)}")
print(f"whole run (process wall clock): median {med(0):.2f} s")
print(f"engine {med(2):.0f} ms, pages {med(3):.0f} ms, archive {med(4):.0f} ms")
print(f"zip -9 of the same TD/: median {statistics.median(floor)*1000:.0f} ms")
cpu = statistics.median(r[5] + r[6] for r in rows)
print(f"CPU time of the process (all threads): median {cpu:.2f} s, {cpu / med(0):.2f} cores busy on average")
print(f"peak memory: {max(r[1] for r in rows)/1024:.0f} MB")
PY
