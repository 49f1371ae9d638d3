#!/usr/bin/python3
"""Measures the browser page in headless Chromium (docs/performance.md).

  tests/web/measure.py SITE [RUNS]

Transfer sizes of the site's files (raw and gzip -9); for each of RUNS fresh
browsers (5 unless given): navigation to the first frame (the start line),
to the WebAssembly program being ready, the click to the synthesizer being
ready and to the game's first picture; the processor time of all the
browser's processes over 10 s while the game waits for its first key; and
the lateness of 200 ticks of Timer1 (in the first three runs); the processor
time of a browser on an empty page for comparison. Prints min / median / max.
"""
import gzip
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import page_test  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402

TICKS = 200


def sizes(site):
    rows, total = [], [0, 0]
    for name in sorted(os.listdir(site)):
        with open(os.path.join(site, name), "rb") as f:
            data = f.read()
        packed = len(gzip.compress(data, 9))
        rows.append((name, len(data), packed))
        total[0] += len(data)
        total[1] += packed
    return rows, total


def tree_cpu_ns(root_pid):
    """Processor time (ns) of a process and all its descendants, every thread
    of each, from schedstat (a process's own schedstat is its main thread's)."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    ppid = int(f.read().rsplit(")", 1)[1].split()[1])
                children.setdefault(ppid, []).append(int(entry))
            except OSError:
                pass
    total, todo = 0, [root_pid]
    while todo:
        pid = todo.pop()
        todo += children.get(pid, [])
        try:
            tasks = os.listdir(f"/proc/{pid}/task")
        except OSError:
            continue
        for task in tasks:
            try:
                with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                    total += int(f.read().split()[0])
            except OSError:
                pass
    return total


def run_once(server, ticks):
    driver = page_test.browser(autoplay=False)
    try:
        driver.get(server.url)
        deadline = time.monotonic() + 30
        while not driver.execute_script(
                "return window.vanduPage && window.vanduPage.runtimeReadyMs !== null"):
            if time.monotonic() > deadline:
                raise RuntimeError("the program did not load")
            time.sleep(0.02)
        ActionChains(driver).click(driver.find_element(By.ID, "canvas")).perform()
        while not driver.execute_script("return window.vanduPage.pictures > 0"):
            time.sleep(0.02)
        p = driver.execute_script("""const p = window.vanduPage; return {gate: p.gateFrameMs,
            runtime: p.runtimeReadyMs, synth: p.synthReadyMs - p.startMs,
            picture: p.firstPictureMs - p.startMs,
            paint: (performance.getEntriesByName('first-contentful-paint')[0] || {}).startTime};""")
        time.sleep(1)
        root = driver.service.process.pid
        before = tree_cpu_ns(root)
        start = time.monotonic()
        time.sleep(10)
        p["cpu"] = (tree_cpu_ns(root) - before) / ((time.monotonic() - start) * 1e9) * 100
        if ticks:
            while driver.execute_script("return window.vanduPage.tickLateMs.length") < ticks:
                time.sleep(1)
            p["late"] = driver.execute_script(
                f"return window.vanduPage.tickLateMs.slice(0, {ticks})")
        return p
    finally:
        driver.quit()


def blank_cpu():
    """The same over 10 s for a browser showing an empty page: what Chromium takes by itself."""
    driver = page_test.browser(autoplay=False)
    try:
        driver.get("about:blank")
        time.sleep(1)
        root = driver.service.process.pid
        before, start = tree_cpu_ns(root), time.monotonic()
        time.sleep(10)
        return (tree_cpu_ns(root) - before) / ((time.monotonic() - start) * 1e9) * 100
    finally:
        driver.quit()


def spread(values, unit=" ms", digits=1):
    values = sorted(values)
    return (f"{values[0]:.{digits}f} / {statistics.median(values):.{digits}f} / "
            f"{values[-1]:.{digits}f}{unit}")


def main():
    site = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    rows, total = sizes(site)
    print("| file | bytes | gzip -9 |\n|---|---|---|")
    for name, raw, packed in rows:
        print(f"| {name} | {raw} | {packed} |")
    print(f"| all | {total[0]} | {total[1]} |")
    code = [r for r in rows if r[0].endswith((".js", ".wasm"))]
    own = [r for r in code if r[0].startswith("vandu")]
    print(f"all wasm + JS gzipped: {sum(r[2] for r in code)} bytes; "
          f"the game's own (vandu*): {sum(r[2] for r in own)} bytes")

    server = page_test.Server(site)
    try:
        results = [run_once(server, TICKS if k < 3 else 0) for k in range(runs)]
    finally:
        server.stop()
    print(f"\n{runs} runs, min / median / max:")
    print("navigation to the first frame (start line drawn):", spread([r["gate"] for r in results]))
    print("navigation to first-contentful-paint:", spread([r["paint"] for r in results]))
    print("navigation to the program loaded:", spread([r["runtime"] for r in results]))
    print("click to the synthesizer ready:", spread([r["synth"] for r in results]))
    print("click to the game's first picture (after the six entry notes):",
          spread([r["picture"] for r in results]))
    print("processor use of all the browser's processes, waiting for the first key:",
          spread([r["cpu"] for r in results], " % of one core", 2))
    print("the same for an empty page (about:blank), 3 runs:",
          spread([blank_cpu() for _ in range(3)], " % of one core", 2))
    for r in results:
        if "late" in r:
            late = sorted(r["late"])
            print(f"tick lateness over {len(late)} ticks: median {statistics.median(late):.2f} ms, "
                  f"p99 {late[int(0.99 * (len(late) - 1))]:.2f} ms, max {late[-1]:.2f} ms")


if __name__ == "__main__":
    main()
