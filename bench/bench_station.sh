# Sourced by the run benchmarks: a release zentor-cli, a demo central server and a web host on
# loopback, and a station folder $work/station pointed at both, with readings in
# $work/readings.txt. Sets here, work, cli, central_pid; everything stops on exit.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$here/scripts/setup"
build="$here/build-release"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZENTOR_TESTS=OFF >/dev/null
cmake --build "$build" --target zentor-cli program_folder >/dev/null
work=$(mktemp -d)
web=
trap '"$here/scripts/central" stop --dir "$work/central" >/dev/null; [ -n "$web" ] && kill $web 2>/dev/null; rm -rf "$work"' EXIT
cp -r "$build/station" "$work/station"
"$here/scripts/central" start --dir "$work/central" >/dev/null
central_pid=$(cat "$work/central/mariadbd.pid")
port=$(sed -n 's/^port=//p' "$work/central/client.ini")
python3 "$here/tests/support/http_status_server.py" /=200 > "$work/web.port" &
web=$!
for _ in $(seq 50); do [ -s "$work/web.port" ] && break; sleep 0.1; done
cli="$work/station/zentor-cli"
"$cli" --folder "$work/station" servers set --id 1 --host 127.0.0.1 --port "$port" --user zentor \
  --password zentor-central --database zentor --site "127.0.0.1:$(head -1 "$work/web.port")" --current >/dev/null
python3 - > "$work/readings.txt" <<'PY'
import random
random.seed(7)
for _ in range(5):
    print(" ".join(str(random.randint(3, 24)) for _ in range(14)))
PY
