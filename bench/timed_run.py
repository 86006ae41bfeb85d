#!/usr/bin/env python3
"""Runs one command under Wine and appends to a file the seconds it took:

    timed_run.py OUT COMMAND...     appends "WALL CPU" to OUT

WALL is the wall time; CPU is the processor time of the command (its
process and the threads it made, from wait4) plus what the Wine server of
$WINEPREFIX spent meanwhile, where every request of the program is served.
Other work on a shared machine stretches the wall time but hardly the CPU
time, so the CPU figure still compares when the machine is busy. The exit
status is the command's; its output goes to stdout and stderr as usual.
"""
import os
import subprocess
import sys
import time


def server_pid():
    """The Wine server of this prefix (the benchmark keeps one running)."""
    want = b"WINEPREFIX=" + os.environ["WINEPREFIX"].encode()
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/comm" % pid, "rb") as f:
                if f.read().strip() != b"wineserver":
                    continue
            with open("/proc/%s/environ" % pid, "rb") as f:
                if want in f.read().split(b"\0"):
                    return pid
        except OSError:
            continue
    return None


def server_seconds(pid):
    """Processor time of the server so far (its one thread), in seconds."""
    if not pid:
        return 0.0
    try:
        with open("/proc/%s/schedstat" % pid) as f:
            return int(f.read().split()[0]) / 1e9
    except OSError:
        return 0.0


def main():
    out, command = sys.argv[1], sys.argv[2:]
    server = server_pid()
    before = server_seconds(server)
    start = time.perf_counter()
    child = subprocess.Popen(command, stdin=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    child.returncode = os.waitstatus_to_exitcode(status)
    wall = time.perf_counter() - start
    cpu = usage.ru_utime + usage.ru_stime + server_seconds(server) - before
    with open(out, "a") as f:
        f.write("%.4f %.4f\n" % (wall, cpu))
    sys.exit(child.returncode)


main()
