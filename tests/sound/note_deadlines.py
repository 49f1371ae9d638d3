#!/usr/bin/env python3
"""How late the game's main thread ran after each fanfare note's deadline, beside how far the
recording check found the note off its place, measured from outside the game.

    note_deadlines.py [--first-apart] [--lead MIN MAX] RUN_DIR...

Each RUN_DIR is a run that tests/sound/sound_runs.sh kept with SCHED=1: a system-wide
`perf sched record` on the monotonic clock (sched.data) beside the probe's figures.txt (each
note's onset, the key's moment) and stamps.txt (the recording's frames against the clock).

The fanfare's notes are sent 62 ms apart from deadline to deadline. Their chain is taken as
the one, starting on a wake-up of the main thread MIN to MAX ms (default 15 to 35) before the
first note was heard, that lines the most later wake-ups up with its deadlines; for each note
the main thread's first run from its deadline on says how late the note's messages can have
been sent. With --first-apart the first note is not on the chain (a program that sends it as
the key is handled and the later ones ahead of their moments): the chain is that of the later
notes, each one's wake-up being its deadline. (The entry
notes are left out: before the window the recording's time mapping is not sure enough.)
Prints one line a note and a table of notes by that lateness and by their error (of the runs
whose deadlines but two at most have a wake-up of the main thread on them).
"""
import bisect
import re
import statistics
import subprocess
import sys

NOTE_MS = 62
RATE = 48000


def perf(args, run_dir):
    return subprocess.run(["perf", *args, "-i", f"{run_dir}/sched.data"], capture_output=True,
                          text=True, check=True).stdout


def game_pid(run_dir):
    """The process the probe forked and that became vandu."""
    events = perf(["script", "--show-task-events"], run_dir)
    probe = re.search(r"COMM exec: sound_probe[^:]*:(\d+)/", events).group(1)
    for child in re.findall(rf"PERF_RECORD_FORK\((\d+):\1\):\({probe}:{probe}\)", events):
        if f"COMM exec: vandu:{child}/" in events:
            return child
    raise SystemExit(f"{run_dir}: no game process in the recording")


def main_thread_runs(run_dir):
    """(since, start) of each run of the game's main thread: since is when it became runnable
    (woken, or preempted at the end of its previous run), start when it ran."""
    task = f"vandu[{game_pid(run_dir)}]"
    runs, last_state = [], ""
    for line in perf(["sched", "timehist", "--state"], run_dir).splitlines():
        f = line.split()
        if len(f) < 7 or f[2] != task:
            continue
        end_ms, wait, delay, run = float(f[0]) * 1e3, float(f[3]), float(f[4]), float(f[5])
        start = end_ms - run
        runs.append((start - (wait if last_state == "R" else delay), start))
        last_state = f[6]
    return runs


def run_report(run_dir, lead, first_apart):
    stamps = [tuple(map(float, l.split())) for l in open(f"{run_dir}/stamps.txt")]

    def heard_ms(frame):
        # as the probe maps frames to time: the median over the reads within a quarter second
        return statistics.median(ns - (f - frame) / RATE * 1e9 for f, ns in stamps
                                 if abs(f - frame) <= RATE / 4) / 1e6

    notes = []  # (k, error_ms, placed)
    for line in open(f"{run_dir}/figures.txt"):
        f = line.split()
        if len(f) > 6 and f[0] == "fanfare" and f[1] == "note":
            notes.append((int(f[2]), int(f[4]), float(f[6]), f[-1] == "found"))
    runs = main_thread_runs(run_dir)
    wakes = sorted(since for since, _ in runs)
    starts = sorted(start for _, start in runs)
    heard0 = heard_ms(notes[0][1])

    def woken_near(t):
        i = bisect.bisect_left(wakes, t - 0.3)
        return i < len(wakes) and wakes[i] <= t + 0.3

    # The chain of deadlines: with `first_apart` that of the notes after the first (a program
    # that sends the first as the key is handled and the later ones ahead of their moments),
    # else all of them, the first on a wake-up.
    chained = notes[1:] if first_apart else notes
    candidates = [t - (NOTE_MS if first_apart else 0) for t in wakes]
    candidates = [t for t in candidates if heard0 - lead[1] <= t <= heard0 - lead[0]]
    if not candidates:
        raise SystemExit(f"{run_dir}: no wake-up of the main thread before the fanfare")
    first = max(candidates, key=lambda t: sum(woken_near(t + NOTE_MS * k) for k, *_ in chained))
    lines = []
    for k, _, error, placed in chained:
        deadline = first + NOTE_MS * k
        i = bisect.bisect_left(starts, deadline - 0.05)
        late = starts[i] - deadline if i < len(starts) else float("nan")
        lines.append((k, error, placed, late))
    met = sum(woken_near(first + NOTE_MS * k) for k, *_ in chained)
    return lines, met, heard0 - first


def bucket(late):
    for limit, name in ((0.3, "under 0.3 ms"), (2, "0.3-2 ms"), (4, "2-4 ms"), (7, "4-7 ms")):
        if late < limit:
            return name
    return "7 ms or more"


def main():
    args, lead, first_apart = sys.argv[1:], (15.0, 35.0), False
    if args[:1] == ["--first-apart"]:
        first_apart, args = True, args[1:]
    if args[:1] == ["--lead"]:
        lead, args = (float(args[1]), float(args[2])), args[3:]
    table = {}
    for run_dir in args:
        lines, met, heard = run_report(run_dir, lead, first_apart)
        print(f"{run_dir}: {met} of {len(lines)} deadlines with a wake-up within 0.3 ms, "
              f"first note heard {heard:.1f} ms after its deadline")
        for k, error, placed, late in lines:
            print(f"  note {k:2d} error {error:+7.3f} ms{'' if placed else ' (not placed)'}, "
                  f"main thread ran {late:6.2f} ms after the deadline")
            if met < len(lines) - 2:
                continue  # the deadlines could not be lined up: a very late main thread throughout
            moved = abs(error) > 1.99 and "moved 2 ms or more" or \
                abs(error) > 1.3 and "one block" or "placed as sent"
            row = table.setdefault(bucket(late), {})
            row[moved] = row.get(moved, 0) + 1
    print("main thread late by | placed as sent | one block | moved 2 ms or more")
    for name in ("under 0.3 ms", "0.3-2 ms", "2-4 ms", "4-7 ms", "7 ms or more"):
        row = table.get(name, {})
        print(f"{name} | {row.get('placed as sent', 0)} | {row.get('one block', 0)} | "
              f"{row.get('moved 2 ms or more', 0)}")


if __name__ == "__main__":
    main()
