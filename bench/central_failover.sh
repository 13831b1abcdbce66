#!/usr/bin/env bash
# K stations run tests in a loop against a three-node Galera cluster on this machine while its
# nodes fail: node 2 is killed (kill -9) at T s and rejoins T/2 s later; node 3 is frozen
# (SIGSTOP) at 2T s and thawed T/2 s later; the loops end at 4T s. Station k starts on node
# (k mod 3) + 1 (station 1 on node 2, station 2 on node 3, ...) and has every node in its list. Prints, for each stretch (before,
# node killed, node frozen, after), the runs completed per minute, the failed runs and the longest
# run, and the longest of the runs under way when each node failed or started in the 10 s after.
#   bench/central_failover.sh [K [T]]      (default: 5 stations, T = 60 s)
# The stations use a connect timeout of 2 s and a read timeout of 5 s (tavrix.ini [Options]
# central_connect_timeout, central_read_timeout): a frozen node is left after those.
stations=${1:-5}
stretch=${2:-60}
bench_cluster_nodes=3
. "$(dirname "$0")/bench_station.sh"
settings="$work/station/base/tavrix.ini"
grep -q '^\[Options\]' "$settings" || printf '[Options]\n' >> "$settings"
sed -i '/^central_\(connect\|read\)_timeout=/d; /^\[Options\]/a central_connect_timeout=2\ncentral_read_timeout=5' "$settings"
"$cli" --folder "$work/station" run --login demo --password demo --readings "$work/readings.txt" \
  --organs 0,0,0,0 --company 1 --kind 1 --recommendations --new-patient "Отказ Узла" --birth 01.02.1975 \
  --sex 1 > "$work/first" 2> /dev/null
patient=$(sed -n 3p "$work/first")
mv "$work/station/img/shablon.imz.unpacked" "$work/templates"
for i in $(seq "$stations"); do
  cp -a "$work/station" "$work/k-$i"
  cp -al "$work/templates" "$work/k-$i/img/shablon.imz.unpacked"
  "$cli" --folder "$work/k-$i" servers use --id $((i % 3 + 1)) > /dev/null
done

start=$(date +%s.%N)
end=$(python3 -c "print($start + 4 * $stretch)")
# One line per run: station, start, end (seconds since the start), exit code.
station_loop() {
  local i=$1 began ended code
  while python3 -c "import sys, time; sys.exit(time.time() >= $end)"; do
    began=$(date +%s.%N)
    "$work/k-$i/zentor-cli" --folder "$work/k-$i" run --login demo --password demo --readings "$work/readings.txt" \
      --organs 0,0,0,0 --company 1 --kind 1 --recommendations --patient "$patient" > /dev/null 2> "$work/k-$i.run"
    code=$?
    [ "$code" = 0 ] || tail -n 1 "$work/k-$i.run" >> "$work/failures"
    ended=$(date +%s.%N)
    echo "$i $(python3 -c "print(f'{$began - $start:.3f} {$ended - $start:.3f}')") $code" >> "$work/runs"
  done
}
loops=()
for i in $(seq "$stations"); do
  station_loop "$i" &
  loops+=($!)
done
at() { sleep "$(python3 -c "import time; print(max(0, $start + $1 - time.time()))")"; }
node_pid() { cat "$work/central/node$1/mariadbd.pid"; }
load_before=$(cut -d' ' -f1 /proc/loadavg)
at "$stretch"
kill -9 "$(node_pid 2)"
at "$((stretch * 3 / 2))"
"$here/scripts/central" cluster rejoin --dir "$work/central" --node 2 > /dev/null
at "$((stretch * 2))"
frozen=$(node_pid 3)
kill -STOP "$frozen"
at "$((stretch * 5 / 2))"
kill -CONT "$frozen"
wait "${loops[@]}"
load_after=$(cut -d' ' -f1 /proc/loadavg)

python3 - "$work/runs" "$stretch" "$stations" "$load_before" "$load_after" <<'PY'
import sys
path, t, k, load_before, load_after = sys.argv[1], float(sys.argv[2]), int(sys.argv[3]), sys.argv[4], sys.argv[5]
runs = [(int(s), float(a), float(b), int(c)) for s, a, b, c in (l.split() for l in open(path) if l.strip())]
print(f"{k} stations, 3 nodes, stretches of {t:.0f} s (1-minute load {load_before} before, {load_after} after)")
print("stretch        runs/min  failed  longest run  median run")
for name, lo in (("before", 0), ("node 2 killed", t), ("node 3 frozen", 2 * t), ("after", 3 * t)):
    inside = [r for r in runs if lo <= r[1] < lo + t]
    done = sorted(r[2] - r[1] for r in inside)
    failed = sum(1 for r in inside if r[3] != 0)
    longest = max(done, default=0)
    median = done[len(done) // 2] if done else 0
    print(f"{name:<14} {60 * len(inside) / t:8.1f}  {failed:6d}  {longest:9.2f} s  {median:8.2f} s")
for name, moment in (("node 2 died", t), ("node 3 froze", 2 * t)):
    hit = [r[2] - r[1] for r in runs if r[1] <= moment + 10 and r[2] >= moment]
    print(f"runs under way when {name} or started in the 10 s after: {len(hit)}, longest {max(hit, default=0):.2f} s")
print(f"failed runs in all: {sum(1 for r in runs if r[3] != 0)} of {len(runs)}")
PY
if [ -s "$work/failures" ]; then
  echo "what the failed runs said last:"
  sort "$work/failures" | uniq -c | sort -rn | head -5
fi
