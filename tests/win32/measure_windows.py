#!/usr/bin/env python3
"""Measures vandu.exe under Wine, in an X server of its own, over repeated runs.

  tests/win32/measure_windows.py [--build build-win64] [--runs 5]

For each run: the time from starting the program (Wine prefix warm, its
wineserver and services running) until the start board is on the screen;
the processor time over 10 s while the game waits for its first key, of
vandu.exe (all its threads) and of the whole Wine session (every process of
the prefix, the wineserver included; also once with Notepad in place of the
game, for Wine's own share); vandu.exe's resident memory. Then the
tick benchmark's lateness and drift over 200 ticks, once per run. Prints
min / median / max of each, and the size of vandu.exe.
"""
import argparse
import glob
import os
import re
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import window_test  # noqa: E402  (the X session and the screenshots)
from screen_tests import Box  # noqa: E402  (on the path window_test sets)

CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


def cpu_ns(pid):
    """Processor time of every thread of `pid`, from the scheduler's account."""
    total = 0
    for path in glob.glob(f"/proc/{pid}/task/*/schedstat"):
        try:
            with open(path) as f:
                total += int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            pass
    return total


def session_pids(prefix):
    """Every process running in the Wine prefix: programs, services, server."""
    pids = []
    for entry in glob.glob("/proc/[0-9]*"):
        try:
            with open(entry + "/environ", "rb") as f:
                if f"WINEPREFIX={prefix}".encode() + b"\0" in f.read():
                    pids.append(int(entry[6:]))
        except OSError:
            pass
    return pids


def rss_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        return int(re.search(r"VmRSS:\s+(\d+)", f.read()).group(1))


def spread(values, unit, digits=2):
    v = sorted(values)
    return (f"min {v[0]:.{digits}f}  median {statistics.median(v):.{digits}f}  "
            f"max {v[-1]:.{digits}f} {unit}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build-win64")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    prefix = os.path.join(build, "wine-prefix")
    wine = os.path.join(build, "wine-run.sh")
    here = os.path.dirname(os.path.abspath(__file__))
    subprocess.run([os.path.join(here, "wine-prefix.sh"), prefix], check=True)
    window_test.ARGS = argparse.Namespace(wine=wine, program=os.path.join(build, "vandu.exe"),
                                          mask_table={})
    session = window_test.Session(prefix)
    paint, game_cpu, server_cpu, wine_cpu, rss, p50, p99, drift = [], [], [], [], [], [], [], []
    try:
        # A first start brings up Wine's desktop and services: the prefix is warm.
        window_test.Game(session).end()
        # Wine's own share, for comparison: its session with Notepad instead.
        notepad = subprocess.Popen([wine, "notepad"], env=session.env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(4)
        before = sum(cpu_ns(p) for p in session_pids(prefix))
        time.sleep(10)
        baseline = (sum(cpu_ns(p) for p in session_pids(prefix)) - before) / 1e8
        notepad.kill()
        notepad.wait(10)
        for _ in range(args.runs):
            started = time.monotonic()
            game = window_test.Game(session)
            shown = game.shows(lambda s: game.green_in(s, Box(0, 384, 640, 16)) > 0, 20)
            paint.append((time.monotonic() - started) * 1000)
            if not shown:
                raise RuntimeError("the start board never appeared")
            time.sleep(1)
            pid = game.process.pid
            others = [p for p in session_pids(prefix) if p != pid]
            before = cpu_ns(pid), sum(cpu_ns(p) for p in others), cpu_ns(session.server.pid)
            time.sleep(10)
            after = cpu_ns(pid), sum(cpu_ns(p) for p in others), cpu_ns(session.server.pid)
            game_cpu.append((after[0] - before[0]) / 1e8)  # % of one core over 10 s
            server_cpu.append((after[2] - before[2]) / 1e8)
            wine_cpu.append((after[0] + after[1] - before[0] - before[1]) / 1e8)
            rss.append(rss_kb(pid) / 1024)
            game.end()

            out = subprocess.run([wine, os.path.join(build, "vandu_win32_tick_benchmark.exe")],
                                 env=session.env, capture_output=True, text=True,
                                 timeout=180).stdout
            late = re.search(r"median (\S+)\s+p99 (\S+)", out)
            p50.append(float(late.group(1)))
            p99.append(float(late.group(2)))
            drift.append(float(re.search(r"drift over \d+ ticks: (\S+)", out).group(1)))
            timer = re.search(r"high-resolution timer: (\S+)", out).group(1)
    finally:
        session.end()

    print(f"runs: {args.runs}; high-resolution waitable timer: {timer}")
    print("start to first paint (warm prefix): " + spread(paint, "ms", 0))
    print("idle processor use, vandu.exe: " + spread(game_cpu, "% of a core", 3))
    print("idle processor use, the wineserver: " + spread(server_cpu, "% of a core", 3))
    print("idle processor use, whole Wine session: " + spread(wine_cpu, "% of a core", 3))
    print(f"  (the same session running Notepad instead: {baseline:.3f} % of a core)")
    print("resident memory of vandu.exe: " + spread(rss, "MB", 1))
    print("tick lateness p50: " + spread(p50, "ms", 3))
    print("tick lateness p99: " + spread(p99, "ms", 3))
    print("drift over 200 ticks: " + spread(drift, "ms", 3))
    print(f"vandu.exe: {os.path.getsize(os.path.join(build, 'vandu.exe'))} bytes")


if __name__ == "__main__":
    main()
