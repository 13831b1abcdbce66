#!/usr/bin/env bash
# K stations at once against one central server on this machine: K headless primary runs of
# `zentor-cli run`, each from a program folder of its own, all started together, for each K given.
# Prints runs per minute, the median and 95th percentile time of a run and the central server's
# CPU time per run (from /proc of its mariadbd).
#   bench/central_load.sh [K ...]      (default: 1 4 16 64)
ks=("$@")
[ ${#ks[@]} -gt 0 ] || ks=(1 4 16 64)
. "$(dirname "$0")/bench_station.sh"
# One run in the pristine copy leaves its unpacked templates there, so every station starts warm.
"$cli" --folder "$work/station" run --login demo --password demo --readings "$work/readings.txt" \
  --organs 0,0,0,0 --company 1 --kind 1 --recommendations --new-patient "Нагрузка Пациент" --birth 01.02.1975 \
  --sex 1 > "$work/first" 2> /dev/null
patient=$(sed -n 3p "$work/first")
# The unpacked templates are only read, so the stations share them through hard links.
mv "$work/station/img/shablon.imz.unpacked" "$work/templates"
ticks=$(getconf CLK_TCK)
central_ticks() { awk '{ print $14 + $15 }' "/proc/$central_pid/stat"; }

echo "K  runs/min  median  p95  central CPU/run  (load before: $(cut -d' ' -f1 /proc/loadavg))"
for k in "${ks[@]}"; do
  rm -rf "$work"/k-*
  for i in $(seq "$k"); do
    cp -a "$work/station" "$work/k-$i"
    cp -al "$work/templates" "$work/k-$i/img/shablon.imz.unpacked"
  done
  before=$(central_ticks)
  started=$(date +%s.%N)
  for i in $(seq "$k"); do
    /usr/bin/time -f "%e" -o "$work/k-$i.time" "$work/k-$i/zentor-cli" --folder "$work/k-$i" run --login demo \
      --password demo --readings "$work/readings.txt" --organs 0,0,0,0 --company 1 --kind 1 --recommendations \
      --patient "$patient" > /dev/null 2> "$work/k-$i.err" &
  done
  failed=0
  for job in $(jobs -p); do [ "$job" = "$web" ] || wait "$job" || failed=$((failed + 1)); done
  ended=$(date +%s.%N)
  after=$(central_ticks)
  cat "$work"/k-*.time | python3 -c '
import statistics, sys
k, cpu, tck, failed = int(sys.argv[1]), int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
wall = float(sys.argv[6]) - float(sys.argv[2])
t = sorted(float(l) for l in sys.stdin if l.strip())
p95 = t[min(len(t) - 1, int(round(0.95 * (len(t) - 1))))]
print(f"{k:<3}{60 * k / wall:8.1f}  {statistics.median(t):5.2f} s {p95:5.2f} s  {cpu / tck / k * 1000:7.0f} ms"
      + (f"  ({failed} failed)" if failed else ""))
' "$k" "$started" "$((after - before))" "$ticks" "$failed" "$ended"
done
