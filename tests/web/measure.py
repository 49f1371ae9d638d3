#!/usr/bin/python3
"""Measures the browser page in headless Chromium (docs/performance.md).

  tests/web/measure.py SITE [RUNS]

Transfer sizes of the site's files (raw and gzip -9); for each of RUNS fresh
browsers (5 unless given): navigation to the first frame (the start line),
to the WebAssembly program being ready, the click to the synthesizer being
ready and to the game's first picture; the processor time of all the
browser's processes over 10 s while the game waits for its first key (from
1 s after its first picture, and again over 10 s once the entry notes have
died away and the page has suspended its audio, with the time that took);
how long the first key's tune takes to resume the audio;
the lateness of 200 ticks of Timer1 (in the first three runs); the processor
time of a browser on an empty page for comparison. Then the cost at rest, RUNS
times over: all the browser's processes over the 10 s right after the page
suspends its audio, and over the 10 s after those, beside a bare page with a
canvas and a bare page that plays one short tone and suspends its audio in
the same way (what the browser itself does after any sound), each in a fresh
browser, one after the other in each run; with what the page did meanwhile
(animation frames, pictures put, timers, gamepad readings). Prints min /
median / max.
"""
import gzip
import os
import shutil
import statistics
import sys
import tempfile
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


def descendants(root_pid):
    """A process and all its descendants, from /proc's parent links."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    ppid = int(f.read().rsplit(")", 1)[1].split()[1])
                children.setdefault(ppid, []).append(int(entry))
            except OSError:
                pass
    found, todo = [], [root_pid]
    while todo:
        pid = todo.pop()
        found.append(pid)
        todo += children.get(pid, [])
    return found


def process_cpu_ns(pid):
    """Processor time (ns) of every thread of one process, from schedstat (a
    process's own schedstat is its main thread's); 0 once it has gone."""
    total = 0
    try:
        tasks = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return 0
    for task in tasks:
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
        except OSError:
            pass
    return total


def tree_cpu_ns(root_pid):
    """Processor time (ns) of a process and all its descendants, every thread."""
    return sum(process_cpu_ns(pid) for pid in descendants(root_pid))


def cpu_over_10s(driver):
    """Processor use (% of one core) of all the browser's processes over 10 s."""
    root = driver.service.process.pid
    before, start = tree_cpu_ns(root), time.monotonic()
    time.sleep(10)
    return (tree_cpu_ns(root) - before) / ((time.monotonic() - start) * 1e9) * 100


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
            runtime: p.runtimeReadyMs, synth: p.synthReadyMs - p.startMs, startMs: p.startMs,
            picture: p.firstPictureMs - p.startMs,
            paint: (performance.getEntriesByName('first-contentful-paint')[0] || {}).startTime};""")
        time.sleep(1)
        p["cpu"] = cpu_over_10s(driver)
        rests = driver.execute_script("return window.vanduPage.rests")
        if rests:
            p["rest"] = rests[0]["ms"] - p["picture"] - p["startMs"]
            p["cpuResting"] = cpu_over_10s(driver)
        if ticks:
            while driver.execute_script("return window.vanduPage.tickLateMs.length") < ticks:
                time.sleep(1)
            p["late"] = driver.execute_script(
                f"return window.vanduPage.tickLateMs.slice(0, {ticks})")
        if rests:
            # The first key's fanfare resumes the audio.
            ActionChains(driver).send_keys("a").perform()
            deadline = time.monotonic() + 30
            while not driver.execute_script(
                    "const w = window.vanduPage.wakes; return w.length && w[0].clockMs !== null"
                    " && w[0].runningMs !== null"):
                if time.monotonic() > deadline:
                    raise RuntimeError("the audio did not resume")
                time.sleep(0.02)
            p["wake"] = driver.execute_script("return window.vanduPage.wakes[0]")
        return p
    finally:
        driver.quit()


def blank_cpu():
    """The same over 10 s for a browser showing an empty page: what Chromium takes by itself."""
    driver = page_test.browser(autoplay=False)
    try:
        driver.get("about:blank")
        time.sleep(1)
        return cpu_over_10s(driver)
    finally:
        driver.quit()


# The synthesizer's files, from js-synthesizer: not the page's own code.
SYNTHESIZER = {"libfluidsynth-2.4.6.js", "js-synthesizer.worklet.min.js"}

BARE = ('<!doctype html><title>bare</title><body style="margin:0;background:#000">'
        '<canvas id="canvas" width="640" height="400"></canvas>')
# The same, and one tone of 0.4 s on the first click, then the audio suspended.
BEEP = BARE + """<script>
window.suspendedAt = null;
document.getElementById('canvas').addEventListener('mousedown', () => {
  const audio = new AudioContext(), tone = audio.createOscillator(), gain = audio.createGain();
  gain.gain.value = 0.3;
  tone.connect(gain).connect(audio.destination);
  tone.start();
  tone.stop(audio.currentTime + 0.4);
  setTimeout(() => audio.suspend().then(() => { window.suspendedAt = performance.now(); }), 600);
});</script>"""
# Counts what the page does: animation frames asked, pictures put, timers set.
PROBE = """
window.probe = {frames: 0, pictures: 0, timers: 0};
const frame = window.requestAnimationFrame, timer = window.setTimeout;
window.requestAnimationFrame = function (f) { ++probe.frames; return frame.call(this, f); };
window.setTimeout = function (...a) { ++probe.timers; return timer.apply(this, a); };
const put = CanvasRenderingContext2D.prototype.putImageData;
CanvasRenderingContext2D.prototype.putImageData = function (...a) {
  ++probe.pictures; return put.apply(this, a); };
"""


def until(driver, script, what, timeout=30):
    deadline = time.monotonic() + timeout
    while not driver.execute_script(script):
        if time.monotonic() > deadline:
            raise RuntimeError(f"timed out waiting for {what}")
        time.sleep(0.02)


def rest_once(server, references):
    """One run: the bare page, the bare page's tone, the game's page at rest."""
    figures = {}
    driver = page_test.browser(autoplay=False)
    try:
        driver.get(references.url + "bare.html")
        time.sleep(1)
        figures["bare"] = cpu_over_10s(driver)
    finally:
        driver.quit()
    driver = page_test.browser(autoplay=False)
    try:
        driver.get(references.url + "beep.html")
        ActionChains(driver).click(driver.find_element(By.ID, "canvas")).perform()
        until(driver, "return window.suspendedAt !== null", "the tone's audio to be suspended")
        figures["beep"] = cpu_over_10s(driver)
    finally:
        driver.quit()
    driver = page_test.browser(autoplay=False)
    try:
        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": PROBE})
        driver.get(server.url)
        until(driver, "return window.vanduPage && window.vanduPage.runtimeReadyMs !== null",
              "the program")
        ActionChains(driver).click(driver.find_element(By.ID, "canvas")).perform()
        until(driver, "return window.vanduPage.rests.length > 0", "the audio to rest")
        probe = "return Object.assign({}, window.probe)"
        before = driver.execute_script(probe)
        figures["page"] = cpu_over_10s(driver)
        after = driver.execute_script(probe)
        figures["did"] = {k: after[k] - before[k] for k in after}
        figures["later"] = cpu_over_10s(driver)
        figures["restMs"] = driver.execute_script(
            "return window.vanduPage.rests[0].ms - window.vanduPage.firstPictureMs")
    finally:
        driver.quit()
    return figures


def rest_figures(server, runs):
    folder = tempfile.mkdtemp(prefix="vandu-rest-")
    try:
        for name, text in [("bare.html", BARE), ("beep.html", BEEP)]:
            with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
                f.write(text)
        references = page_test.Server(folder)
        try:
            results = [rest_once(server, references) for _ in range(runs)]
        finally:
            references.stop()
    finally:
        shutil.rmtree(folder)
    cpu = " % of one core"
    print(f"\nAt rest, {runs} runs, min / median / max (all the browser's processes):")
    print("first picture to the audio suspended:", spread([r["restMs"] for r in results], " ms", 0))
    print("a bare page with a canvas, 10 s:", spread([r["bare"] for r in results], cpu, 3))
    print("a bare page, the 10 s after one tone and its audio suspended:",
          spread([r["beep"] for r in results], cpu, 3))
    print("the game's page, the 10 s after its audio is suspended:",
          spread([r["page"] for r in results], cpu, 3))
    print("the game's page, the 10 s after those:", spread([r["later"] for r in results], cpu, 3))
    print("the game's page over its first 10 s at rest / the bare page, per run:",
          spread([r["page"] / r["bare"] for r in results], " x", 2),
          "; / the bare page's tone:", spread([r["page"] / r["beep"] for r in results], " x", 2))
    for key in ("frames", "pictures", "timers"):
        print(f"what the page did in those 10 s, {key}:",
              spread([r["did"][key] for r in results], "", 0))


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
    own = [r for r in code if r[0] not in SYNTHESIZER]
    print(f"all wasm + JS gzipped: {sum(r[2] for r in code)} bytes; "
          f"the page's own (all but the synthesizer): {sum(r[2] for r in own)} bytes")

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
    resting = [r for r in results if "rest" in r]
    if resting:
        print("first picture to the audio suspended (the entry notes died away):",
              spread([r["rest"] for r in resting], " ms", 0))
        print("the same processor use, over 10 s with the audio suspended:",
              spread([r["cpuResting"] for r in resting], " % of one core", 2))
        wakes = [r["wake"] for r in resting]
        print("the first key's tune: resume() asked to the context running:",
              spread([w["runningMs"] - w["askedMs"] for w in wakes]))
        print("resume() asked to the stream's clock known again (notes mapped):",
              spread([w["clockMs"] - w["askedMs"] for w in wakes]))
    print("the same for an empty page (about:blank), 3 runs:",
          spread([blank_cpu() for _ in range(3)], " % of one core", 2))
    for r in results:
        if "late" in r:
            late = sorted(r["late"])
            print(f"tick lateness over {len(late)} ticks: median {statistics.median(late):.2f} ms, "
                  f"p99 {late[int(0.99 * (len(late) - 1))]:.2f} ms, max {late[-1]:.2f} ms")
    server = page_test.Server(site)
    try:
        rest_figures(server, runs)
    finally:
        server.stop()


if __name__ == "__main__":
    main()
