#!/usr/bin/env python3
"""Kills the station's work with SIGKILL at random moments and proves that nothing is lost.

Three loops on one copy of the pristine program folder, each of --kills kills:
  run     `zentor-cli run` against a central database with the demo content and a loopback
          web host; after every kill a new run must succeed;
  edit    the register being edited (patients added, names and notes changed);
  update  the updater's script running statements and an SQL file on the local database.
After every kill the folder is checked: each table passes CHECK TABLE, every patient and
history row that existed before the kill is still there and unchanged, and every archive that
a history row names is whole. The figures are printed at the end.

    kill_loop.py --build BUILD_DIR --source SOURCE_DIR [--kills N] [--seed S] [--keep DIR]
"""

import argparse
import configparser
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import uuid
import zipfile


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


class Station:
    """A private copy of the program folder and the programs that work on it."""

    def __init__(self, build, folder):
        self.build = build
        self.folder = folder
        self.cli = os.path.join(build, "station", "zentor-cli")
        self.tool = os.path.join(build, "tests", "reliability_tool")
        self.env = dict(os.environ, QT_QPA_PLATFORM="offscreen", ASAN_OPTIONS="detect_leaks=0")

    def run(self, args, timeout=600):
        done = subprocess.run(args, capture_output=True, text=True, env=self.env, timeout=timeout)
        return done.returncode, done.stdout, done.stderr

    def state(self):
        code, out, err = self.run([self.tool, "state", self.folder])
        check(code == 0, "the folder could not be read after the kill: " + err.strip())
        return json.loads(out.strip().splitlines()[-1])

    def start(self, args):
        return subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=self.env)

    def crashed_on_disk(self):
        """Tables that the table checkers flag right after a kill, before any server opens them."""
        data = os.path.join(self.folder, "data")
        flagged = []
        for suffix, checker in ((".MYI", "myisamchk"), (".MAI", "aria_chk")):
            if not shutil.which(checker):
                continue
            for name in sorted(os.listdir(data)):
                if not name.endswith(suffix):
                    continue
                args = [checker, "--check", "--fast", "--read-only", "--silent", os.path.join(data, name)]
                if checker == "aria_chk":
                    args.insert(1, "--datadir=" + data)
                done = subprocess.run(args, capture_output=True, text=True)
                if done.returncode != 0:
                    flagged.append(name[: -len(suffix)])
        return flagged


class Figures:
    def __init__(self, name):
        self.name = name
        self.kills = 0
        self.runs = 0
        self.rows_before = None
        self.rows_after = None
        self.archives = 0
        self.stray = 0
        self.flagged = 0
        self.moments = []

    def line(self):
        pac_b, dan_b, log_b = self.rows_before
        pac_a, dan_a, log_a = self.rows_after
        lo = min(self.moments) if self.moments else 0
        hi = max(self.moments) if self.moments else 0
        return (f"{self.name}: kills {self.kills}, runs after a kill {self.runs} (all succeeded), "
                f"rows before pacient {pac_b} dan {dan_b} upd_log {log_b}, "
                f"after pacient {pac_a} dan {dan_a} upd_log {log_a}, archives checked {self.archives}, "
                f"history rows without archive 0, stray archive temp files {self.stray}, "
                f"tables flagged on disk right after a kill {self.flagged} (all OK once opened), "
                f"kill moments {lo:.2f}-{hi:.2f} s")


def row_counts(state):
    return (len(state["pacient"]), len(state["dan"]), len(state["upd_log"]))


def verify(station, before, after, figures, edited):
    """What existed before the kill is still there; tables and archives are sound."""
    bad = {name: status for name, status in after["tables"].items() if status != "OK"}
    check(not bad, f"tables not OK after the kill: {bad}")
    patients_after = {row[0]: row for row in after["pacient"]}
    for row in before["pacient"]:
        check(row[0] in patients_after, f"patient {row[0]} is gone")
        kept = patients_after[row[0]]
        check(kept[1] is not None and kept[2] is not None, f"patient {row[0]} is not readable: {kept}")
        # The register loop edits names and notes; everything else keeps its rows as they were.
        check(edited or kept == row, f"patient {row[0]} changed: {row} -> {kept}")
    history_after = {row[0]: row for row in after["dan"]}
    for row in before["dan"]:
        check(history_after.get(row[0]) == row, f"history row {row[0]} changed: {row} -> {history_after.get(row[0])}")
    log_after = {row[0] for row in after["upd_log"]}
    for row in before["upd_log"]:
        check(row[0] in log_after, f"update log row {row[0]} is gone")
    check_archives(station, after, figures)


def check_archives(station, state, figures):
    arh = os.path.join(station.folder, "arh")
    figures.archives = 0
    for row in state["dan"]:
        name = row[-1]
        path = os.path.join(arh, name) if name else None
        # The archive is written before the row that names it: a kill leaves no row without it.
        check(path and os.path.isfile(path), f"history row {row[0]} names no archive on disk ({name})")
        with zipfile.ZipFile(path) as archive:
            check(archive.testzip() is None, f"archive {name} is damaged")
            check("date.ini" in archive.namelist(), f"archive {name} lacks date.ini")
        figures.archives += 1
    figures.stray = len([n for n in os.listdir(arh) if not n.endswith(".zip")])


def kill_at_random(station, args, moment, figures):
    process = station.start(args)
    time.sleep(moment)
    if process.poll() is not None:
        return False
    process.send_signal(signal.SIGKILL)
    process.wait()
    figures.kills += 1
    figures.moments.append(moment)
    return True


def kill_loop(station, figures, kills, moments, start_args, after_kill, edited=False):
    first = station.state()
    figures.rows_before = row_counts(first)
    attempts = 0
    while figures.kills < kills:
        attempts += 1
        check(attempts <= kills * 4, f"{figures.name}: the work ended before the kill too often")
        before = station.state()
        args, moment = start_args(), moments()
        killed = kill_at_random(station, args, moment, figures)
        figures.flagged += len(station.crashed_on_disk())
        after = station.state()
        verify(station, before, after, figures, edited)
        if not killed:
            continue
        code, out, err = after_kill()
        check(code == 0, f"{figures.name}: the work after kill {figures.kills} failed: {err.strip()[-2000:]}")
        figures.runs += 1
        verify(station, after, station.state(), figures, edited)
    figures.rows_after = row_counts(station.state())


def central_database(build, source):
    """A fresh database with the demo content on the suite's central server, and a station
    account of its own with the grants that stations get."""
    ini = configparser.ConfigParser()
    check(ini.read(os.path.join(build, "test-central", "client.ini")), "the central test server is not running")
    c = ini["client"]
    name = "rel_" + uuid.uuid4().hex[:12]
    client = ["mariadb", "--no-defaults", "--protocol=tcp", "-h", c["host"], "-P", c["port"], "-u", c["user"],
              "-p" + c["password"]]
    subprocess.run(client + ["-e", f"CREATE DATABASE {name} CHARACTER SET utf8mb4"], check=True)
    for script in (os.path.join(source, "assets", "central", "schema.sql"), os.path.join(build, "central", "demo.sql")):
        with open(script, "rb") as sql:
            subprocess.run(client + [name], stdin=sql, check=True)
    station = {"host": c["host"], "port": c["port"], "user": "s" + name, "password": uuid.uuid4().hex}
    subprocess.run([os.path.join(source, "scripts", "central"), "grant", "--dir", os.path.join(build, "test-central"),
                    "--database", name, "--user", station["user"], "--password", station["password"]], check=True)
    drop = lambda: subprocess.run(client + ["-e", f"DROP USER IF EXISTS '{station['user']}'@'127.0.0.1'; "
                                            f"DROP DATABASE IF EXISTS {name}"], check=False)
    return station, name, client, drop


def demo_company(client, name):
    listed = subprocess.run(client + ["-N", "-B", name, "-e", "select id_vid from posred where user='demo'"],
                            capture_output=True, text=True, check=True).stdout.strip()
    ids = [int(x) for x in listed.replace(" ", "").split(",") if x]
    generic = [i for i in ids if i not in (11, 20, 22, 33, 34)]
    check(generic, f"the demo operator has no generic company: {listed}")
    return generic[0]


def web_host(source):
    server = subprocess.Popen([sys.executable, os.path.join(source, "tests", "support", "http_status_server.py"),
                               "/=200"], stdout=subprocess.PIPE, text=True)
    return server, int(server.stdout.readline())


def run_loop(station, source, build, kills, rng):
    figures = Figures("zentor-cli run")
    params, name, client, drop = central_database(build, source)
    server, port = web_host(source)
    try:
        code, _, err = station.run([station.cli, "--folder", station.folder, "servers", "set", "--id", "1", "--host",
                                    params["host"], "--port", params["port"], "--user", params["user"],
                                    "--password", params["password"], "--database", name, "--site",
                                    f"127.0.0.1:{port}", "--current"])
        check(code == 0, "servers set failed: " + err)
        company = demo_company(client, name)
        readings = os.path.join(station.folder, "readings.txt")
        with open(readings, "w") as f:
            for r in range(5):
                f.write(" ".join(str(rng.randint(4, 22)) for _ in range(14)) + "\n")
        common = ["--login", "demo", "--password", "demo", "--readings", readings, "--organs", "0,0,0,0",
                  "--company", str(company)]

        first = {}

        def run_args(which):
            args = [station.cli, "--folder", station.folder, "run"] + common
            if which % 3 == 0:
                return args + ["--new-patient", f"Пациент опыта {which}", "--birth", "12.03.1970", "--sex",
                               str(which % 2), "--kind", "1"]
            args += ["--patient", first["patient"]]
            # A repeat test compares with the first test, whose archive is known to be whole.
            return args + (["--kind", "2", "--earlier", first["history"]] if which % 3 == 2 else ["--kind", "1"])

        started = time.monotonic()
        code, out, err = station.run(run_args(0))
        full = time.monotonic() - started
        check(code == 0, "the first run failed: " + err.strip()[-2000:])
        lines = out.strip().splitlines()
        check(len(lines) == 3, "the first run printed " + out)
        first.update(history=lines[1], patient=lines[2])
        counter = iter(range(1, 10**6))
        kill_loop(station, figures, kills, lambda: rng.uniform(0.05, 1.0) * full,
                  lambda: run_args(next(counter)), lambda: station.run(run_args(next(counter))))
        figures.full_run = full
    finally:
        server.terminate()
        server.wait()
        drop()
    return figures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--kills", type=int, default=20)
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--keep", help="work in this folder and keep it")
    parser.add_argument("--loops", default="run,edit,update")
    args = parser.parse_args()
    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    rng = random.Random(seed)
    print(f"seed {seed}", flush=True)
    work = args.keep or tempfile.mkdtemp(prefix="zentor-kill-")
    folder = os.path.join(work, "station")
    if os.path.exists(folder):
        shutil.rmtree(folder)
    shutil.copytree(os.path.join(args.build, "station"), folder, symlinks=True)
    station = Station(args.build, folder)
    try:
        loops = args.loops.split(",")
        if "run" in loops:
            figures = run_loop(station, args.source, args.build, args.kills, rng)
            print(f"one whole run took {figures.full_run:.2f} s", flush=True)
            print(figures.line(), flush=True)
        if "edit" in loops:
            figures = Figures("register editing")
            kill_loop(station, figures, args.kills, lambda: rng.uniform(0.3, 3.0),
                      lambda: [station.tool, "edit", folder], lambda: station.run([station.tool, "edit", folder, "5"]),
                      edited=True)
            print(figures.line(), flush=True)
        if "update" in loops:
            figures = Figures("update script SQL")
            # The table the packages write to is made first, without a kill: the loop kills the
            # script's statements, not the test's own creation of its table.
            code, _, err = station.run([station.tool, "update", folder, "1"])
            check(code == 0, "the update log table could not be made: " + err.strip())
            kill_loop(station, figures, args.kills, lambda: rng.uniform(0.3, 3.0),
                      lambda: [station.tool, "update", folder], lambda: station.run([station.tool, "update", folder, "3"]))
            print(figures.line(), flush=True)
    except Failure as failure:
        print(f"FAILED: {failure}", flush=True)
        print(f"the folder is kept in {work}", flush=True)
        return 1
    if not args.keep:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
