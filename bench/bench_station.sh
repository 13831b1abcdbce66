# Sourced by the run benchmarks: a release zentor-cli, a demo central server and a web host on
# loopback, and a station folder $work/station pointed at both, with readings in
# $work/readings.txt. Sets here, work, cli, central_pid (one server), ports; everything stops on
# exit. With bench_cluster_nodes=N set, the central server is a Galera cluster of N nodes
# (scripts/central cluster) and the station's server rows 1..N are its nodes, row 1 current.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$here/scripts/setup"
build="$here/build-release"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZENTOR_TESTS=OFF >/dev/null
cmake --build "$build" --target zentor-cli program_folder >/dev/null
work=$(mktemp -d)
# The programs want a runtime folder of their own, as a desktop session gives them.
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$work/runtime}
mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
web=
trap '"$here/scripts/central" stop --dir "$work/central" >/dev/null; [ -n "$web" ] && kill $web 2>/dev/null; rm -rf "$work"' EXIT
cp -r "$build/station" "$work/station"
if [ -z "${bench_cluster_nodes:-}" ]; then
  "$here/scripts/central" start --dir "$work/central" >/dev/null
  central_pid=$(cat "$work/central/mariadbd.pid")
  ports=("$(sed -n 's/^port=//p' "$work/central/client.ini")")
  account="$work/central/client.ini"
else
  # A Galera cluster instead: server row K of the station is node K.
  trap '"$here/scripts/central" cluster stop --dir "$work/central" >/dev/null; [ -n "$web" ] && kill $web 2>/dev/null; rm -rf "$work"' EXIT
  "$here/scripts/central" cluster start --nodes "$bench_cluster_nodes" --dir "$work/central" >/dev/null
  mapfile -t ports < <(sed -n 's/^port=//p' "$work/central/cluster.ini")
  account="$work/central/cluster.ini"
fi
python3 "$here/tests/support/http_status_server.py" /=200 > "$work/web.port" &
web=$!
for _ in $(seq 50); do [ -s "$work/web.port" ] && break; sleep 0.1; done
cli="$work/station/zentor-cli"
for row in "${!ports[@]}"; do
  "$cli" --folder "$work/station" servers set --id $((row + 1)) --host 127.0.0.1 --port "${ports[$row]}" \
    --user "$(sed -n 's/^user=//p' "$account")" --password "$(sed -n 's/^password=//p' "$account")" --database zentor --site "127.0.0.1:$(head -1 "$work/web.port")" \
    --current >/dev/null
done
"$cli" --folder "$work/station" servers use --id 1 >/dev/null
python3 - > "$work/readings.txt" <<'PY'
import random
random.seed(7)
for _ in range(5):
    print(" ".join(str(random.randint(3, 24)) for _ in range(14)))
PY
