#!/usr/bin/env python3
"""Self-test of powercut_fs: mounts it once per case, works through the mount, cuts the power
and checks what DISK holds afterwards.

usage: selftest.py POWERCUT_FS_BINARY [CASE_NAME...]

Exits 0 when every case passed, 1 when one failed, 77 (skipped) without root or /dev/fuse.
"""

import fcntl
import hashlib
import os
import random
import shutil
import signal
import sqlite3
import stat
import subprocess
import sys
import tempfile
import textwrap
import threading
import time

from powercut import Failed, Mount, expect

SKIP = 77


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data, sync=False, mode=0o644, flags=os.O_WRONLY | os.O_CREAT | os.O_TRUNC):
    fd = os.open(path, flags, mode)
    try:
        os.write(fd, data)
        if sync:
            os.fsync(fd)
    finally:
        os.close(fd)


def sync_dir(path):
    fd = os.open(path, os.O_RDONLY | os.O_DIRECTORY)
    try:
        os.fsync(fd)
    finally:
        os.close(fd)


def expect_content(path, data):
    expect(os.path.exists(path), f"{path} is missing")
    got = read(path)
    expect(got == data, f"{path} holds {got[:60]!r} ({len(got)} bytes), expected {data[:60]!r} ({len(data)} bytes)")


def expect_absent(path):
    expect(not os.path.lexists(path), f"{path} exists but should not")


def digest(data):
    return hashlib.sha256(data).hexdigest()


# ---- the cases: (name, setup(disk), act(mnt, mount), let_through, check(disk)) -------------

def unsynced_write_lost():
    def setup(disk):
        write(f"{disk}/f", b"old")

    def act(mnt, _):
        write(f"{mnt}/f", b"new content")
        expect_content(f"{mnt}/f", b"new content")

    def check(disk):
        expect_content(f"{disk}/f", b"old")
    return setup, act, (), check


def fsynced_write_kept():
    def setup(disk):
        write(f"{disk}/f", b"old content that is longer")

    def act(mnt, _):
        write(f"{mnt}/f", b"new", sync=True)
        write(f"{mnt}/f", b"never synced")

    def check(disk):
        expect_content(f"{disk}/f", b"new")
    return setup, act, (), check


def new_file_fsync_without_dir_sync_absent():
    def act(mnt, _):
        write(f"{mnt}/new", b"data", sync=True)

    def check(disk):
        expect_absent(f"{disk}/new")
    return None, act, (), check


def new_file_dir_sync_without_fsync_empty():
    def act(mnt, _):
        write(f"{mnt}/new", b"data")
        sync_dir(mnt)

    def check(disk):
        expect_content(f"{disk}/new", b"")
    return None, act, (), check


def qsavefile_pattern():
    def setup(disk):
        write(f"{disk}/settings.ini", b"old=1\n")

    def act(mnt, _):
        write(f"{mnt}/settings.ini.tmp", b"new=2\n", sync=True)
        os.rename(f"{mnt}/settings.ini.tmp", f"{mnt}/settings.ini")
        sync_dir(mnt)

    def check(disk):
        expect_content(f"{disk}/settings.ini", b"new=2\n")
        expect_absent(f"{disk}/settings.ini.tmp")
    return setup, act, (), check


def rename_over_without_dir_sync_keeps_old():
    def setup(disk):
        write(f"{disk}/a", b"A")
        write(f"{disk}/b", b"B")

    def act(mnt, _):
        os.rename(f"{mnt}/a", f"{mnt}/b")
        write(f"{mnt}/c.tmp", b"C", sync=True)
        os.rename(f"{mnt}/c.tmp", f"{mnt}/c")

    def check(disk):
        expect_content(f"{disk}/a", b"A")
        expect_content(f"{disk}/b", b"B")
        expect_absent(f"{disk}/c")
        expect_absent(f"{disk}/c.tmp")
    return setup, act, (), check


def unlink_without_dir_sync_keeps_file():
    def setup(disk):
        write(f"{disk}/a", b"A")
        write(f"{disk}/b", b"B")

    def act(mnt, _):
        os.unlink(f"{mnt}/a")
        os.mkdir(f"{mnt}/d")
        sync_dir(f"{mnt}/d")
        os.unlink(f"{mnt}/b")
        expect(sorted(os.listdir(mnt)) == ["d"], f"live listing {os.listdir(mnt)}")

    def check(disk):
        expect_content(f"{disk}/a", b"A")
        expect_content(f"{disk}/b", b"B")
        expect_absent(f"{disk}/d")
    return setup, act, (), check


def unlink_with_dir_sync_gone():
    def setup(disk):
        write(f"{disk}/a", b"A")

    def act(mnt, _):
        os.unlink(f"{mnt}/a")
        sync_dir(mnt)

    def check(disk):
        expect_absent(f"{disk}/a")
    return setup, act, (), check


def mkdir_and_file_synced_in_order_kept():
    def act(mnt, _):
        os.mkdir(f"{mnt}/d")
        sync_dir(mnt)
        write(f"{mnt}/d/f", b"inside", sync=True)
        sync_dir(f"{mnt}/d")

    def check(disk):
        expect(os.path.isdir(f"{disk}/d"), "d is missing")
        expect_content(f"{disk}/d/f", b"inside")
    return None, act, (), check


def mkdir_without_parent_sync_absent():
    def act(mnt, _):
        os.mkdir(f"{mnt}/d")
        write(f"{mnt}/d/f", b"inside", sync=True)
        sync_dir(f"{mnt}/d")

    def check(disk):
        expect_absent(f"{disk}/d")
    return None, act, (), check


def dir_synced_before_its_name_kept():
    def act(mnt, _):
        os.makedirs(f"{mnt}/a/b")
        write(f"{mnt}/a/b/f", b"deep", sync=True)
        write(f"{mnt}/a/b/unsynced", b"x")
        sync_dir(f"{mnt}/a/b")
        sync_dir(f"{mnt}/a")
        write(f"{mnt}/a/b/late", b"y", sync=True)
        sync_dir(mnt)

    def check(disk):
        expect_content(f"{disk}/a/b/f", b"deep")
        expect_content(f"{disk}/a/b/unsynced", b"")
        expect_absent(f"{disk}/a/b/late")
    return None, act, (), check


def directory_rename_synced():
    def setup(disk):
        os.makedirs(f"{disk}/old/sub")
        write(f"{disk}/old/sub/f", b"F")
        write(f"{disk}/keep", b"K")

    def act(mnt, _):
        os.rename(f"{mnt}/old", f"{mnt}/new")
        os.rename(f"{mnt}/keep", f"{mnt}/new/sub/moved")
        sync_dir(mnt)
        write(f"{mnt}/new/sub/f", b"F2", sync=True)

    def check(disk):
        expect_absent(f"{disk}/old")
        expect_content(f"{disk}/new/sub/f", b"F2")
        # The destination directory was never synced: the file is gone from the root (synced)
        # and not yet in sub, exactly the loss a strict disk allows.
        expect_absent(f"{disk}/new/sub/moved")
        expect_absent(f"{disk}/keep")
    return setup, act, (), check


def cross_directory_rename_both_synced():
    def setup(disk):
        os.mkdir(f"{disk}/x")
        os.mkdir(f"{disk}/y")
        write(f"{disk}/x/f", b"content")

    def act(mnt, _):
        os.rename(f"{mnt}/x/f", f"{mnt}/y/f")
        sync_dir(f"{mnt}/y")
        sync_dir(f"{mnt}/x")

    def check(disk):
        expect_absent(f"{disk}/x/f")
        expect_content(f"{disk}/y/f", b"content")
    return setup, act, (), check


def let_through_named_file():
    def act(mnt, _):
        os.makedirs(f"{mnt}/logs/today")
        write(f"{mnt}/logs/today/run.log", b"last words")
        write(f"{mnt}/logs/today/other.log", b"lost")
        write(f"{mnt}/lost.txt", b"lost")

    def check(disk):
        expect_content(f"{disk}/logs/today/run.log", b"last words")
        expect_absent(f"{disk}/logs/today/other.log")
        expect_absent(f"{disk}/lost.txt")
    return None, act, ("logs/today/run.log",), check


def executable_mode_kept():
    def setup(disk):
        write(f"{disk}/tool", b"#!/bin/sh\necho hi\n", mode=0o755)
        os.chmod(f"{disk}/tool", 0o755)

    def act(mnt, _):
        expect(os.access(f"{mnt}/tool", os.X_OK), "tool is not executable through the mount")
        run = subprocess.run([f"{mnt}/tool"], capture_output=True, timeout=20)
        expect(run.stdout == b"hi\n", f"tool printed {run.stdout!r}")
        write(f"{mnt}/script", b"#!/bin/sh\n", mode=0o600)
        os.chmod(f"{mnt}/script", 0o750)
        fd = os.open(f"{mnt}/script", os.O_RDONLY)
        os.fsync(fd)
        os.close(fd)
        sync_dir(mnt)

    def check(disk):
        expect(stat.S_IMODE(os.stat(f"{disk}/tool").st_mode) == 0o755, "tool lost its mode")
        expect(stat.S_IMODE(os.stat(f"{disk}/script").st_mode) == 0o750, "script did not keep mode 750")
    return setup, act, (), check


def symlinks_pass_through():
    def setup(disk):
        write(f"{disk}/target", b"T")
        os.symlink("target", f"{disk}/link")

    def act(mnt, _):
        expect(os.readlink(f"{mnt}/link") == "target", "symlink target changed")
        expect_content(f"{mnt}/link", b"T")
        os.symlink("target", f"{mnt}/link2")
        os.symlink("nowhere", f"{mnt}/unsynced")
        sync_dir(mnt)
        os.symlink("nowhere", f"{mnt}/later")

    def check(disk):
        expect(os.readlink(f"{disk}/link") == "target", "link changed")
        expect(os.readlink(f"{disk}/link2") == "target", "link2 not made durable")
        expect(os.readlink(f"{disk}/unsynced") == "nowhere", "unsynced link not made durable by the dir sync")
        expect_absent(f"{disk}/later")
    return setup, act, (), check


BIG = 20 * 1024 * 1024


def big_file_random_chunks():
    rng = random.Random(20)
    data = rng.randbytes(BIG)
    chunks = []
    offset = 0
    while offset < BIG:
        size = min(rng.randint(1, 300_000), BIG - offset)
        chunks.append((offset, size))
        offset += size
    rng.shuffle(chunks)

    def act(mnt, _):
        fd = os.open(f"{mnt}/big.bin", os.O_RDWR | os.O_CREAT, 0o644)
        try:
            for offset, size in chunks:
                os.pwrite(fd, data[offset:offset + size], offset)
            os.fsync(fd)
            os.pwrite(fd, b"unsynced", 12345)
        finally:
            os.close(fd)
        sync_dir(mnt)
        live = read(f"{mnt}/big.bin")
        expect(live[12345:12353] == b"unsynced", "live content lacks the last write")

    def check(disk):
        got = read(f"{disk}/big.bin")
        expect(len(got) == BIG and digest(got) == digest(data), f"big.bin differs ({len(got)} bytes)")
    return None, act, (), check


def partial_updates_and_truncates():
    rng = random.Random(7)
    initial = rng.randbytes(8 * 1024 * 1024)
    expected = {}

    def setup(disk):
        write(f"{disk}/db.bin", initial)

    def act(mnt, _):
        fd = os.open(f"{mnt}/db.bin", os.O_RDWR)
        try:
            for _ in range(300):
                offset = rng.randrange(0, 8 * 1024 * 1024)
                os.pwrite(fd, rng.randbytes(rng.randint(1, 9000)), offset)
            os.ftruncate(fd, 5 * 1024 * 1024)
            os.ftruncate(fd, 9 * 1024 * 1024)
            os.pwrite(fd, b"tail", 9 * 1024 * 1024 - 4)
            os.fsync(fd)
            expected["data"] = os.pread(fd, 10 * 1024 * 1024, 0)
            for _ in range(50):
                os.pwrite(fd, rng.randbytes(4096), rng.randrange(0, 9 * 1024 * 1024))
            os.ftruncate(fd, 1000)
        finally:
            os.close(fd)

    def check(disk):
        got = read(f"{disk}/db.bin")
        want = expected["data"]
        expect(len(got) == len(want) and digest(got) == digest(want),
               f"db.bin differs from its content at fsync ({len(got)} bytes, expected {len(want)})")
    return setup, act, (), check


def open_unlinked_file_fsync_updates_durable_name():
    def setup(disk):
        write(f"{disk}/f", b"old")

    def act(mnt, _):
        fd = os.open(f"{mnt}/f", os.O_RDWR)
        try:
            os.unlink(f"{mnt}/f")
            os.pwrite(fd, b"new", 0)
            os.fsync(fd)
            expect(os.fstat(fd).st_size == 3, "fstat of the unlinked file failed")
        finally:
            os.close(fd)
        write(f"{mnt}/f", b"replacement", sync=True)

    def check(disk):
        # The name was never removed durably, and it still names the inode that got synced.
        expect_content(f"{disk}/f", b"new")
    return setup, act, (), check


def o_sync_write_kept():
    def setup(disk):
        write(f"{disk}/log", b"")

    def act(mnt, _):
        fd = os.open(f"{mnt}/log", os.O_WRONLY | os.O_APPEND | os.O_SYNC)
        try:
            os.write(fd, b"line 1\n")
            os.write(fd, b"line 2\n")
        finally:
            os.close(fd)
        with open(f"{mnt}/log", "ab") as f:
            f.write(b"line 3 unsynced\n")

    def check(disk):
        expect_content(f"{disk}/log", b"line 1\nline 2\n")
    return setup, act, (), check


def hard_links_share_content():
    def setup(disk):
        write(f"{disk}/a", b"one")
        os.link(f"{disk}/a", f"{disk}/b")

    def act(mnt, _):
        expect(os.stat(f"{mnt}/a").st_ino == os.stat(f"{mnt}/b").st_ino, "hard link not kept")
        os.link(f"{mnt}/a", f"{mnt}/c")
        sync_dir(mnt)
        write(f"{mnt}/b", b"two", sync=True, flags=os.O_WRONLY)

    def check(disk):
        for name in "abc":
            expect_content(f"{disk}/{name}", b"two")
    return setup, act, (), check


def locks_and_exclusive_create():
    def act(mnt, _):
        write(f"{mnt}/lockfile", b"")
        with open(f"{mnt}/lockfile", "r+b") as f:
            fcntl.flock(f, fcntl.LOCK_EX | fcntl.LOCK_NB)
            fcntl.lockf(f, fcntl.LOCK_EX | fcntl.LOCK_NB, 10, 0)
            fcntl.lockf(f, fcntl.LOCK_UN, 10, 0)
            fcntl.flock(f, fcntl.LOCK_UN)
        try:
            os.open(f"{mnt}/lockfile", os.O_WRONLY | os.O_CREAT | os.O_EXCL)
            raise Failed("O_EXCL create of an existing file succeeded")
        except FileExistsError:
            pass
        os.truncate(f"{mnt}/lockfile", 100)
        expect(os.stat(f"{mnt}/lockfile").st_size == 100, "truncate through the path failed")

    def check(disk):
        expect_absent(f"{disk}/lockfile")
    return None, act, (), check


SQLITE_CHILD = textwrap.dedent("""
    import sqlite3, sys, time
    db = sqlite3.connect(sys.argv[1], isolation_level=None)
    db.execute("PRAGMA synchronous=" + sys.argv[2])
    for i in range(40):
        db.execute("BEGIN")
        db.execute("INSERT INTO t(v) VALUES (?)", ("committed %d" % i,))
        db.execute("COMMIT")
    db.execute("BEGIN")
    for i in range(5000):
        db.execute("INSERT INTO t(v) VALUES (?)", ("x" * 200,))
    print("ready", flush=True)
    time.sleep(600)
""")


def sqlite_case(journal_mode, synchronous):
    def setup(disk):
        db = sqlite3.connect(f"{disk}/app.db")
        db.execute(f"PRAGMA journal_mode={journal_mode}")
        db.execute("CREATE TABLE t(id INTEGER PRIMARY KEY, v TEXT)")
        db.execute("INSERT INTO t(v) VALUES ('initial')")
        db.commit()
        db.close()

    def act(mnt, _):
        child = subprocess.Popen([sys.executable, "-c", SQLITE_CHILD, f"{mnt}/app.db", synchronous],
                                 stdout=subprocess.PIPE)
        try:
            line = child.stdout.readline()
            expect(line == b"ready\n", f"sqlite writer failed ({line!r})")
        finally:
            child.kill()
            child.wait()
            child.stdout.close()

    def check(disk):
        db = sqlite3.connect(f"{disk}/app.db")
        try:
            integrity = db.execute("PRAGMA integrity_check").fetchone()[0]
            count = db.execute("SELECT count(*) FROM t").fetchone()[0]
            last = db.execute("SELECT v FROM t ORDER BY id DESC LIMIT 1").fetchone()[0]
        finally:
            db.close()
        expect(integrity == "ok", f"integrity_check: {integrity}")
        expect(count == 41 and last == "committed 39", f"{count} rows, last {last!r}: expected 41 ending with 39")
    return setup, act, (), check


def sqlite_wal():
    return sqlite_case("WAL", "FULL")


def sqlite_rollback_journal():
    # In rollback-journal mode SQLite makes the journal's deletion durable only at EXTRA:
    # at FULL a strict disk may bring the journal back and roll the last commit back.
    return sqlite_case("DELETE", "EXTRA")


def sigterm_is_a_cut():
    def act(mnt, mount):
        write(f"{mnt}/kept", b"k", sync=True)
        sync_dir(mnt)
        write(f"{mnt}/lost", b"l")
        mount.proc.send_signal(signal.SIGTERM)
        mount.wait_exit()

    def check(disk):
        expect_content(f"{disk}/kept", b"k")
        expect_absent(f"{disk}/lost")
    return None, act, None, check


def concurrent_writers_and_renames():
    expected = {}
    names = [f"f{i}" for i in range(6)]

    def worker(mnt, name, seed):
        rng = random.Random(seed)
        content = bytearray()
        fd = os.open(f"{mnt}/w/{name}", os.O_RDWR)
        try:
            for _ in range(40):
                for _ in range(rng.randint(1, 20)):
                    offset = rng.randrange(0, 300_000)
                    data = rng.randbytes(rng.randint(1, 5000))
                    os.pwrite(fd, data, offset)
                    if len(content) < offset:
                        content.extend(bytes(offset - len(content)))
                    content[offset:offset + len(data)] = data
                if rng.random() < 0.2:
                    size = rng.randrange(0, 300_000)
                    os.ftruncate(fd, size)
                    del content[size:]
                    content.extend(bytes(size - len(content)))
                if rng.random() < 0.5:
                    (os.fsync if rng.random() < 0.5 else os.fdatasync)(fd)
                    expected[name] = bytes(content)
        finally:
            os.close(fd)

    def renamer(mnt):
        for i in range(60):
            data = f"version {i}\n".encode()
            write(f"{mnt}/w/cfg.tmp", data, sync=True)
            os.rename(f"{mnt}/w/cfg.tmp", f"{mnt}/w/cfg")
            if i < 59:
                sync_dir(f"{mnt}/w")
                expected["cfg"] = data

    def act(mnt, _):
        os.mkdir(f"{mnt}/w")
        sync_dir(mnt)
        for name in names:
            write(f"{mnt}/w/{name}", b"", sync=True)
            expected[name] = b""
        sync_dir(f"{mnt}/w")
        errors = []

        def guarded(target, *args):
            try:
                target(*args)
            except Exception as e:
                errors.append(f"{target.__name__}{args[1:]}: {e}")
        threads = [threading.Thread(target=guarded, args=(worker, mnt, name, seed)) for seed, name in enumerate(names)]
        threads.append(threading.Thread(target=guarded, args=(renamer, mnt)))
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        expect(not errors, "; ".join(errors))

    def check(disk):
        for name, data in expected.items():
            got = read(f"{disk}/w/{name}")
            expect(got == data, f"w/{name}: {len(got)} bytes on DISK differ from the {len(data)} bytes last synced")
    return None, act, (), check


def cut_with_a_file_still_open():
    def act(mnt, mount):
        write(f"{mnt}/kept", b"k", sync=True)
        sync_dir(mnt)
        with open(f"{mnt}/kept", "rb") as held:
            holder = subprocess.Popen(["sleep", "600"], stdin=held)
        try:
            started = time.monotonic()
            result = subprocess.run([mount.binary, "cut", "--control", mount.control], capture_output=True, timeout=60)
            expect(result.returncode == 0, f"cut failed: {result.stderr.decode()}")
            expect(b"still open" in result.stderr, f"cut did not warn about the open file: {result.stderr!r}")
            expect(time.monotonic() - started < 30, "cut waited too long")
            expect(not os.path.ismount(mount.mnt), "still mounted after the cut")
            expect_content(f"{mount.disk}/kept", b"k")
        finally:
            holder.kill()
            holder.wait()
        mount.wait_exit()

    def check(disk):
        expect_content(f"{disk}/kept", b"k")
    return None, act, None, check


CASES = [
    unsynced_write_lost,
    fsynced_write_kept,
    new_file_fsync_without_dir_sync_absent,
    new_file_dir_sync_without_fsync_empty,
    qsavefile_pattern,
    rename_over_without_dir_sync_keeps_old,
    unlink_without_dir_sync_keeps_file,
    unlink_with_dir_sync_gone,
    mkdir_and_file_synced_in_order_kept,
    mkdir_without_parent_sync_absent,
    dir_synced_before_its_name_kept,
    directory_rename_synced,
    cross_directory_rename_both_synced,
    let_through_named_file,
    executable_mode_kept,
    symlinks_pass_through,
    big_file_random_chunks,
    partial_updates_and_truncates,
    open_unlinked_file_fsync_updates_durable_name,
    o_sync_write_kept,
    hard_links_share_content,
    locks_and_exclusive_create,
    sqlite_wal,
    sqlite_rollback_journal,
    sigterm_is_a_cut,
    concurrent_writers_and_renames,
    cut_with_a_file_still_open,
]


def run_case(binary, case):
    setup, act, let_through, check = case()
    root = tempfile.mkdtemp(prefix="powercut-")
    mount = Mount(binary, root)
    error = None
    try:
        if setup:
            setup(mount.disk)
        mount.start()
        act(mount.mnt, mount)
        if let_through is not None:
            mount.cut(let_through)
        check(mount.disk)
    except Exception as e:
        error = f"{type(e).__name__}: {e}"
    finally:
        mount.close()
    log = mount.log_tail()
    if error and log:
        error += "\n  powercut_fs said:\n" + textwrap.indent(log, "    ")
    shutil.rmtree(root, ignore_errors=True)
    return error


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    binary = os.path.abspath(sys.argv[1])
    if os.geteuid() != 0 or not os.path.exists("/dev/fuse"):
        print("skipped: mounting needs root and /dev/fuse")
        return SKIP
    wanted = set(sys.argv[2:])
    failed = 0
    ran = 0
    for case in CASES:
        if wanted and case.__name__ not in wanted:
            continue
        ran += 1
        started = time.monotonic()
        error = run_case(binary, case)
        took = time.monotonic() - started
        if error:
            failed += 1
            print(f"FAIL {case.__name__} ({took:.1f} s): {error}", flush=True)
        else:
            print(f"ok   {case.__name__} ({took:.1f} s)", flush=True)
    print(f"{ran - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
