#!/usr/bin/env python3
"""Cuts the power under the station at random moments and proves that nothing acknowledged is lost.

The station folder and its backups live on powercut_fs, a file system that keeps only what was
synced when it is told to cut. Each cut picks one of these moments at random:
  run          during `zentor-cli run` (the process is killed, then the power cut)
  run-ack      0 to 0.2 s after a run was acknowledged (the command exited 0 and printed its ids)
  edit         during the register editing (killed), or 0 to 0.2 s after an acknowledged edit
  servers-ack  0 to 0.2 s after `zentor-cli servers set` was acknowledged
  backup       during `zentor-cli backup`, or 0 to 0.2 s after it was acknowledged
  restore      during `zentor-cli restore` (killed)
  convert      during the first start of a folder of an older release (every table MyISAM)
After every cut the disk is mounted again and checked: the station starts (a command that opens
the local database succeeds), every table passes CHECK TABLE, every acknowledged test, patient,
edit, server row and backup is there as acknowledged, every history row's archive is whole, and
the ids of later tests are above every id ever acknowledged. The figures are printed at the end.

    powercut_loop.py --build BUILD_DIR --source SOURCE_DIR --fs POWERCUT_FS [--cuts N] [--seed S]
"""

import argparse
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import zipfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [here, os.path.join(here, "..", "support", "powercut")]
from kill_loop import Failure, Station, central_database, check, demo_company, web_host  # noqa: E402
from powercut import Failed, Mount  # noqa: E402

MOMENTS = ["run", "run-ack", "edit", "servers-ack", "backup", "restore", "convert"]


class Ledger:
    """What the station acknowledged, to be found again after every cut."""

    def __init__(self):
        self.tests = {}      # history id -> (patient id, archive name)
        self.patients = set()
        self.register = None  # the register's rows right after the last acknowledged edit
        self.servers = {}    # server id -> host
        self.backups = []
        self.max_history = 0
        self.max_patient = 0


class Figures:
    def __init__(self):
        self.cuts = {m: 0 for m in MOMENTS}
        self.acknowledged_tests = 0
        self.unreferenced = 0
        self.reused = 0
        self.started = 0
        self.converted_rows = 0

    def line(self):
        each = ", ".join(f"{m} {n}" for m, n in self.cuts.items())
        return (f"cuts {sum(self.cuts.values())} ({each}); station started after every cut ({self.started}); "
                f"acknowledged tests {self.acknowledged_tests}, all found after every cut; ids given twice "
                f"{self.reused}; history rows without a whole archive 0; unreferenced archives reported "
                f"{self.unreferenced}")


class PowerCutLoop:
    def __init__(self, args, rng, work):
        self.args = args
        self.rng = rng
        self.work = work
        self.disk = Mount(args.fs, work)
        self.folder = os.path.join(self.disk.mnt, "station")
        self.backups = os.path.join(self.disk.mnt, "backups")
        self.station = Station(args.build, self.folder)
        self.ledger = Ledger()
        self.figures = Figures()
        self.counter = 0

    def cli(self, *args):
        return [self.station.cli, "--folder", self.folder] + list(args)

    def start_folder(self, source_folder):
        shutil.copytree(source_folder, os.path.join(self.disk.disk, "station"), symlinks=True)
        # The programs stay out of the copy: the build's own run on the folder.
        for program in ("zentor", "tavrix", "zentor-cli"):
            path = os.path.join(self.disk.disk, "station", program)
            if os.path.exists(path):
                os.remove(path)
        os.makedirs(os.path.join(self.disk.disk, "backups"), exist_ok=True)
        os.sync()

    # The work the moments interrupt.

    def run_args(self):
        self.counter += 1
        args = self.cli("run", *self.common)
        self.new_patient = self.counter % 2 or not self.ledger.tests
        if self.new_patient:
            return args + ["--new-patient", f"Пациент отключения {self.counter}", "--birth", "12.03.1970",
                           "--sex", str(self.counter % 2), "--kind", "1"]
        patient = self.rng.choice(sorted(p for p, _ in self.ledger.tests.values()))
        return args + ["--patient", str(patient), "--kind", "1"]

    def acknowledge_run(self, out):
        lines = out.strip().splitlines()
        check(len(lines) == 3, "a run printed " + out)
        archive, history, patient = lines[0], int(lines[1]), int(lines[2])
        if history <= self.ledger.max_history or (self.new_patient and patient <= self.ledger.max_patient):
            self.figures.reused += 1
        check(history > self.ledger.max_history, f"history id {history} was given before")
        check(not self.new_patient or patient > self.ledger.max_patient, f"patient id {patient} was given before")
        self.ledger.tests[history] = (patient, os.path.basename(archive))
        self.ledger.patients.add(patient)
        self.ledger.max_history = history
        self.ledger.max_patient = max(self.ledger.max_patient, patient)
        self.figures.acknowledged_tests += 1

    def finish(self, args):
        code, out, err = self.station.run(args)
        check(code == 0, f"{args[3]} failed: {err.strip()[-2000:]}")
        return out

    def kill_during(self, args, longest):
        process = self.station.start(args)
        time.sleep(self.rng.uniform(0.02, longest))
        ended = process.poll() is not None
        if not ended:
            process.send_signal(signal.SIGKILL)
        process.wait()
        return ended

    def settle(self):
        time.sleep(self.rng.uniform(0.0, 0.2))

    def moment_run(self):
        self.kill_during(self.run_args(), self.full_run)

    def moment_run_ack(self):
        self.acknowledge_run(self.finish(self.run_args()))
        self.settle()

    def moment_edit(self):
        if self.rng.random() < 0.5:
            self.kill_during([self.station.tool, "edit", self.folder], 2.0)
            self.ledger.register = None
            return
        self.finish([self.station.tool, "edit", self.folder, "1"])
        self.ledger.register = self.station.state()["pacient"]
        self.settle()

    def moment_servers_ack(self):
        server = 10 + self.counter % 5
        self.counter += 1
        host = f"node{self.counter}.example"
        self.finish(self.cli("servers", "set", "--id", str(server), "--host", host, "--port", "3306", "--user", "u",
                             "--password", "p", "--database", "d", "--site", "127.0.0.1:1"))
        self.ledger.servers[server] = host
        self.settle()

    def moment_backup(self):
        args = self.cli("backup", "--to", self.backups)
        if self.rng.random() < 0.5:
            self.kill_during(args, 1.5)
            return
        self.ledger.backups.append(self.finish(args).strip())
        self.settle()

    def moment_restore(self):
        if not self.ledger.backups:
            self.ledger.backups.append(self.finish(self.cli("backup", "--to", self.backups)).strip())
        self.kill_during(self.cli("restore", "--from", self.ledger.backups[-1]), 1.5)
        # A restore, finished or not, may bring back the register of the backup: what was
        # acknowledged since is the restore's to drop, not the power cut's.
        self.restored = True

    def moment_convert(self):
        self.kill_during(self.cli("servers", "list"), self.convert_time)

    # After the cut.

    def verify(self):
        code, out, err = self.station.run(self.cli("archives", "unreferenced"))
        check(code == 0, f"the station did not start after the cut: {err.strip()[-2000:]}")
        self.figures.started += 1
        self.figures.unreferenced = max(self.figures.unreferenced, len(out.split()))
        state = self.station.state()
        bad = {name: status for name, status in state["tables"].items() if status != "OK"}
        check(not bad, f"tables not OK after the cut: {bad}")
        history = {int(row[0]): row for row in state["dan"]}
        patients = {int(row[0]) for row in state["pacient"]}
        if not self.restored:
            for test, (patient, archive) in self.ledger.tests.items():
                check(test in history, f"acknowledged test {test} is gone")
                check(history[test][-1] == archive, f"test {test} names {history[test][-1]}, not {archive}")
                check(patient in patients, f"the patient {patient} of an acknowledged test is gone")
            if self.ledger.register is not None:
                kept = {row[0]: row for row in state["pacient"]}
                for row in self.ledger.register:
                    check(kept.get(row[0]) == row, f"acknowledged edit of patient {row[0]} lost: {kept.get(row[0])}")
        arh = os.path.join(self.folder, "arh")
        for test, row in history.items():
            path = os.path.join(arh, row[-1] or "")
            check(row[-1] and os.path.isfile(path), f"history row {test} names no archive on disk ({row[-1]})")
            with zipfile.ZipFile(path) as archive:
                check(archive.testzip() is None, f"archive {row[-1]} of test {test} is damaged")
        code, out, err = self.station.run(self.cli("servers", "list"))
        check(code == 0, f"servers list failed: {err.strip()}")
        for server, host in ({} if self.restored else self.ledger.servers).items():
            check(any(line.split(":")[0] == str(server) and f"host={host} " in line for line in out.splitlines()),
                  f"acknowledged server {server} ({host}) is gone: {out}")
        for backup in self.ledger.backups:
            check(os.path.isfile(backup), f"acknowledged backup {backup} is gone")
            with zipfile.ZipFile(backup) as archive:
                check(archive.testzip() is None, f"acknowledged backup {backup} is damaged")
        if self.restored:
            # The register may be the backup's now, with its own ids: the ledger starts from it.
            self.ledger.tests = {t: (int(history[t][1]), history[t][-1]) for t in history}
            self.ledger.register = None
            self.ledger.servers = {}
            self.ledger.max_history = self.ledger.max_patient = 0
            self.restored = False
        # Ids above everything acknowledged or still present: the next run checks them.
        self.ledger.max_history = max([self.ledger.max_history] + list(history))
        self.ledger.max_patient = max([self.ledger.max_patient] + list(patients))

    def setup_run(self, source, build):
        params, name, client, self.drop = central_database(build, source)
        self.web, port = web_host(source)
        self.finish(self.cli("servers", "set", "--id", "1", "--host", params["host"], "--port", params["port"],
                             "--user", params["user"], "--password", params["password"], "--database", name,
                             "--site", f"127.0.0.1:{port}", "--current"))
        company = demo_company(client, name)
        # Off the cut file system: the readings are the test's input, not the station's data.
        readings = os.path.join(self.work, "readings.txt")
        with open(readings, "w") as f:
            for _ in range(5):
                f.write(" ".join(str(self.rng.randint(4, 22)) for _ in range(14)) + "\n")
        self.common = ["--login", "demo", "--password", "demo", "--readings", readings, "--organs", "0,0,0,0",
                       "--company", str(company)]
        started = time.monotonic()
        self.acknowledge_run(self.finish(self.run_args()))
        self.full_run = time.monotonic() - started
        # How long a first start of an older folder takes, for the moments of its cuts.
        self.make_older()
        started = time.monotonic()
        self.finish(self.cli("servers", "list"))
        self.convert_time = max(0.05, 1.2 * (time.monotonic() - started))

    def drop_kept_folders(self):
        """The folders restores kept beside the station are the operator's to remove; on the disk
        between two cuts, so that every mount need not copy them again."""
        for name in os.listdir(self.disk.disk):
            if name.startswith("station.before-restore-"):
                shutil.rmtree(os.path.join(self.disk.disk, name))

    def make_older(self):
        """The station's tables as a release before the crash-safe engine had them, with rows."""
        code, _, err = self.station.run([self.station.tool, "downgrade", self.folder])
        check(code == 0, "the folder could not be taken back to MyISAM: " + err.strip())

    def loop(self, cuts):
        self.restored = False
        self.disk.start()
        try:
            self.setup_run(self.args.source, self.args.build)
            for n in range(cuts):
                moment = MOMENTS[n % len(MOMENTS)] if n < len(MOMENTS) else self.rng.choice(MOMENTS)
                if moment == "convert":
                    self.make_older()
                getattr(self, "moment_" + moment.replace("-", "_"))()
                let_through = []
                if self.rng.random() < 0.3:
                    # The kernel had flushed part of its cache before the cut.
                    let_through = [os.path.join("station", "data", self.rng.choice(
                        ["dan.MAD", "dan.MAI", "pacient.MAD", "temp_d.MAD", "s_fs.MYD", "aria_log_control"]))]
                self.disk.cut(let_through)
                self.figures.cuts[moment] += 1
                self.drop_kept_folders()
                self.disk.start()
                self.verify()
                print(f"cut {n + 1}: {moment}{' with ' + let_through[0] if let_through else ''}: ok", flush=True)
        finally:
            if getattr(self, "web", None):
                self.web.terminate()
                self.web.wait()
            if getattr(self, "drop", None):
                self.drop()
            self.disk.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--fs", required=True)
    parser.add_argument("--cuts", type=int, default=len(MOMENTS))
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--keep", help="work in this folder and keep it")
    args = parser.parse_args()
    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    print(f"seed {seed}", flush=True)
    work = args.keep or tempfile.mkdtemp(prefix="zentor-powercut-")
    loop = PowerCutLoop(args, random.Random(seed), work)
    loop.start_folder(os.path.join(args.build, "station"))
    try:
        loop.loop(args.cuts)
    except (Failure, Failed) as failure:
        print(f"FAILED: {failure}", flush=True)
        print(f"the folder is kept in {work}", flush=True)
        return 1
    print(loop.figures.line(), flush=True)
    if not args.keep:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
