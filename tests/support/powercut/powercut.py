"""Drives powercut_fs from Python: mount a DISK folder, work through the mount point, cut the
power (optionally letting chosen files through first) and find on DISK what survived. Used by
the file system's self-test and by the station's power-cut loop."""

import os
import signal
import subprocess


class Failed(Exception):
    pass


def expect(condition, message):
    if not condition:
        raise Failed(message)


class Mount:
    """powercut_fs over DISK, mounted again after every cut by start(); close() always leaves
    nothing mounted."""

    def __init__(self, binary, root):
        self.binary = binary
        self.disk = os.path.join(root, "disk")
        self.scratch = os.path.join(root, "scratch")
        self.mnt = os.path.join(root, "mnt")
        self.control = os.path.join(root, "control.sock")
        self.log = os.path.join(root, "fs.log")
        os.makedirs(self.disk, exist_ok=True)
        os.makedirs(self.mnt, exist_ok=True)
        self.proc = None

    def start(self):
        self.log_file = open(self.log, "wb")
        self.proc = subprocess.Popen(
            [self.binary, "--disk", self.disk, "--scratch", self.scratch, "--control", self.control, self.mnt],
            stdout=subprocess.PIPE, stderr=self.log_file)
        line = self.proc.stdout.readline()
        expect(line == b"ready\n", f"powercut_fs did not report ready (got {line!r})")
        status = subprocess.run([self.binary, "status", "--control", self.control], capture_output=True, timeout=20)
        expect(status.returncode == 0 and status.stdout == b"running\n", f"status answered {status.stdout!r}")
        expect(os.path.ismount(self.mnt), "the mount point is not mounted")

    def cut(self, let_through=()):
        command = [self.binary, "cut", "--control", self.control]
        for path in let_through:
            command += ["--let-through", path]
        result = subprocess.run(command, capture_output=True, timeout=120)
        expect(result.returncode == 0, f"cut failed ({result.returncode}): {result.stderr.decode()}")
        self.wait_exit()

    def wait_exit(self):
        expect(self.proc.wait(timeout=60) == 0, f"powercut_fs exited with {self.proc.returncode}")
        expect(not os.path.ismount(self.mnt), "still mounted after the cut")
        expect(os.listdir(self.scratch) == [], "SCRATCH not cleaned")

    def close(self):
        if self.proc and self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        if os.path.ismount(self.mnt):
            subprocess.run(["umount", "-l", self.mnt], check=False)
        if self.proc:
            self.proc.stdout.close()
            self.log_file.close()

    def log_tail(self):
        try:
            with open(self.log, "rb") as f:
                return f.read().decode(errors="replace")[-2000:]
        except OSError:
            return ""
