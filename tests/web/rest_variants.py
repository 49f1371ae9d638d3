#!/usr/bin/python3
"""What a page can do about the browser's cost after its sound ends (docs/performance.md).

  tests/web/rest_variants.py [RUNS] [VARIANT ...]
  tests/web/rest_variants.py --recreate SITE RUNS

Each variant is a bare page with a 640 x 400 canvas that, on a click, plays
one 0.4 s tone through a gain (or does not) and then ends its audio in one
way: suspend(), close(), the nodes disconnected first, sooner or later, the
tone silent. For each of RUNS rounds (3 unless given), every variant runs in
a fresh headless Chromium, one after the other, and the processor time of
all the browser's processes, every thread, is taken over the 10 s after the
audio was ended, split by process type (browser, gpu-process, renderer,
utility), and over the same 10 s in 0.5 s steps from the tone's end. A few
variants run the plain tone with a flag for the browser: they show where the
work comes from, not something a page can do. Also times, in the same
browser, what a first note costs after each way of ending: resume() of a
suspended context to "running" and its clock moving again, against a new
AudioContext to the same point. Prints min / median / max per variant. With --recreate, times building the
game's synthesizer again in a new AudioContext on the page at rest (what
close() instead of suspend() would cost the next tune's first note).
"""
import os
import shutil
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import measure  # noqa: E402
import page_test  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402

BARE = ('<!doctype html><title>bare</title><body style="margin:0;background:#000">'
        '<canvas id="canvas" width="640" height="400"></canvas>')

# window.ended: performance.now() when the audio was ended; window.toneEnd:
# when the tone stopped (its `ended` event).
TONE = BARE + """<script>
window.ended = null; window.toneEnd = null;
const how = %s;
document.getElementById('canvas').addEventListener('mousedown', () => {
  const audio = new AudioContext({latencyHint: 'interactive'});
  window.audio = audio;
  const tone = audio.createOscillator(), gain = audio.createGain();
  gain.gain.value = how.level;
  tone.connect(gain).connect(audio.destination);
  tone.onended = () => { window.toneEnd = performance.now(); };
  if (how.ramp) {
    gain.gain.setValueAtTime(how.level, audio.currentTime + 0.2);
    gain.gain.linearRampToValueAtTime(0, audio.currentTime + 0.4);
  }
  if (how.tone) { tone.start(); tone.stop(audio.currentTime + 0.4); }
  else { window.toneEnd = performance.now(); }
  setTimeout(() => {
    if (how.disconnect) { tone.disconnect(); gain.disconnect(); }
    if (how.session) navigator.mediaSession.playbackState = 'none';
    const done = () => { window.ended = performance.now(); };
    if (how.end === 'close') audio.close().then(done);
    else if (how.end === 'none') done();
    else audio.suspend().then(done);
  }, how.afterMs);
});</script>"""

TONE_ON = {"tone": True, "level": 0.3, "disconnect": False, "end": "suspend", "afterMs": 600,
           "session": False, "ramp": False}
VARIANTS = {
    "bare": None,
    "tone, suspend() at 600 ms": {},
    "tone, close() at 600 ms": {"end": "close"},
    "tone, nodes disconnected, suspend()": {"disconnect": True},
    "tone, nodes disconnected, close()": {"disconnect": True, "end": "close"},
    "tone, suspend() at 420 ms": {"afterMs": 420},
    "tone, suspend() at 5000 ms": {"afterMs": 5000},
    "tone, never suspended": {"end": "none"},
    "tone, mediaSession 'none', suspend()": {"session": True},
    "tone ramped to silence over 0.2 s, suspend()": {"ramp": True},
    "silent tone (gain 0), suspend()": {"level": 0.0},
    "no tone, context suspended": {"tone": False},
    "tone, suspend(), flag --mute-audio": {"flags": ["--mute-audio"]},
    "tone, suspend(), flag audio service in process": {
        "flags": ["--disable-features=AudioServiceOutOfProcess"]},
}


def processes(root_pid):
    """{pid: type} of a process and its descendants, type from --type= (browser if none)."""
    found = {}
    for pid in measure.descendants(root_pid):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                args = f.read().split(b"\0")
        except OSError:
            continue
        kind = "browser"
        # Chromium rewrites its children's command lines into one string.
        for a in b" ".join(args).split():
            if a.startswith(b"--type="):
                kind = a[7:].decode()
        if args and args[0].split(b" ")[0].endswith(b"chromedriver"):
            kind = "chromedriver"
        found[pid] = kind
    return found


def cpu_by_type(root_pid):
    """{type: ns} summed over every thread (schedstat) of each process."""
    total = {}
    for pid, kind in processes(root_pid).items():
        total[kind] = total.get(kind, 0) + measure.process_cpu_ns(pid)
    return total


until = measure.until


def one(references, name, how):
    """Percent of one core by process type over the 10 s after the audio ended,
    and a 0.5 s timeline of all processes from the tone's end."""
    flags = how.get("flags", []) if how else []
    driver = page_test.browser(autoplay=False, args=flags)
    try:
        root = driver.service.process.pid
        driver.get(references.url + (f"v{list(VARIANTS).index(name)}.html"))
        if how is None:
            time.sleep(1)
        else:
            ActionChains(driver).click(driver.find_element(By.ID, "canvas")).perform()
            until(driver, "return window.toneEnd !== null", "the tone's end")
            tone_end, tone_at = cpu_by_type(root), time.monotonic()
            while not driver.execute_script("return window.ended !== null"):
                time.sleep(0.05)
        before, start = cpu_by_type(root), time.monotonic()
        if how is None:
            tone_end, tone_at = before, start
        steps, last, at = [], sum(before.values()), start
        while time.monotonic() - start < 10:
            time.sleep(0.5)
            now = sum(cpu_by_type(root).values())
            t = time.monotonic()
            steps.append((now - last) / ((t - at) * 1e9) * 100)
            last, at = now, t
        after = cpu_by_type(root)
        span = (time.monotonic() - start) * 1e9
        # The whole cost of a way of ending, wherever it falls: 15 s from the
        # tone's end (every variant has ended its audio and had 10 s by then).
        time.sleep(max(0.0, tone_at + 15 - time.monotonic()))
        whole = sum(cpu_by_type(root).values()) - sum(tone_end.values())
        whole = whole / ((time.monotonic() - tone_at) * 1e9) * 100
        kinds = {k: (after.get(k, 0) - before.get(k, 0)) / span * 100 for k in after}
        kinds.pop("chromedriver", None)
        return {"all": sum(kinds.values()), "kinds": kinds, "steps": steps, "whole": whole}
    finally:
        driver.quit()


# A first note after each way of ending: resume() against a new context.
LATENCY = BARE + """<script>
window.result = null;
async function running(audio) {
  // "running", then the clock moving: the first sample can be heard.
  while (audio.state !== 'running') await new Promise((r) => setTimeout(r, 0));
  const t = audio.currentTime;
  while (audio.currentTime === t) await new Promise((r) => setTimeout(r, 1));
}
document.getElementById('canvas').addEventListener('mousedown', async () => {
  const first = new AudioContext({latencyHint: 'interactive'});
  await running(first);
  await new Promise((r) => setTimeout(r, 300));
  await first.suspend();
  await new Promise((r) => setTimeout(r, 300));
  let t = performance.now();
  first.resume();
  await running(first);
  const resumeMs = performance.now() - t;
  await first.close();
  await new Promise((r) => setTimeout(r, 300));
  t = performance.now();
  const second = new AudioContext({latencyHint: 'interactive'});
  second.resume();
  await running(second);
  const createMs = performance.now() - t;
  await second.close();
  window.result = {resumeMs, createMs};
});</script>"""


def latency(references):
    driver = page_test.browser(autoplay=False)
    try:
        driver.get(references.url + "latency.html")
        ActionChains(driver).click(driver.find_element(By.ID, "canvas")).perform()
        until(driver, "return window.result !== null", "the latency figures")
        return driver.execute_script("return window.result")
    finally:
        driver.quit()


# The game's synthesizer built again in a new context, as a close() between
# tunes would need before the next tune's first note: its modules (from the
# browser's cache by then), the node, the soundfont, the clock moving.
RECREATE = """
const done = arguments[arguments.length - 1];
(async () => {
  const t0 = performance.now();
  const audio = new AudioContext({latencyHint: 'interactive'});
  audio.resume();
  for (const m of ['libfluidsynth-2.4.6.js', 'js-synthesizer.worklet.min.js',
                   'vandu-synth-worklet.js']) await audio.audioWorklet.addModule(m);
  const t1 = performance.now();
  const node = new AudioWorkletNode(audio, 'vandu-synth',
                                    {numberOfInputs: 0, outputChannelCount: [2]});
  node.connect(audio.destination);
  const data = await (await fetch('soundfont.sf2')).arrayBuffer();
  await new Promise((resolve, reject) => {
    node.port.onmessage = (e) => {
      if (e.data.type === 'ready') resolve();
      else if (e.data.type === 'failed') reject(new Error(e.data.reason));
    };
    node.port.postMessage({type: 'load', soundfont: data, gain: 1}, [data]);
  });
  const t2 = performance.now();
  while (audio.state !== 'running') await new Promise((r) => setTimeout(r, 0));
  const t = audio.currentTime;
  while (audio.currentTime === t) await new Promise((r) => setTimeout(r, 1));
  const t3 = performance.now();
  await audio.close();
  done({modulesMs: t1 - t0, readyMs: t2 - t0, soundingMs: t3 - t0});
})().catch((e) => done({error: String(e)}));
"""


def recreate(site):
    server = page_test.Server(site)
    driver = page_test.browser(autoplay=False)
    try:
        driver.set_script_timeout(30)
        driver.get(server.url)
        until(driver, "return window.vanduPage && window.vanduPage.runtimeReadyMs !== null",
              "the program")
        ActionChains(driver).click(driver.find_element(By.ID, "canvas")).perform()
        until(driver, "return window.vanduPage.rests.length > 0", "the audio to rest")
        result = driver.execute_async_script(RECREATE)
        if "error" in result:
            raise RuntimeError(result["error"])
        return result
    finally:
        driver.quit()
        server.stop()


def spread(values, digits=3):
    values = sorted(values)
    return " / ".join(f"{v:.{digits}f}" for v in
                      (values[0], statistics.median(values), values[-1]))


def main():
    if sys.argv[1:2] == ["--recreate"]:
        site, runs = sys.argv[2], int(sys.argv[3])
        got = [recreate(site) for _ in range(runs)]
        for key in ("modulesMs", "readyMs", "soundingMs"):
            print(f"a new context for the game's synthesizer, {key}:",
                  spread([g[key] for g in got], 1), "ms")
        return
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 3
    chosen = sys.argv[2:] or list(VARIANTS)
    folder = tempfile.mkdtemp(prefix="vandu-variants-")
    try:
        for i, (name, how) in enumerate(VARIANTS.items()):
            text = BARE if how is None else TONE % str({**TONE_ON, **how}).replace(
                "True", "true").replace("False", "false")
            with open(os.path.join(folder, f"v{i}.html"), "w", encoding="utf-8") as f:
                f.write(text)
        with open(os.path.join(folder, "latency.html"), "w", encoding="utf-8") as f:
            f.write(LATENCY)
        references = page_test.Server(folder)
        try:
            results = {name: [] for name in chosen}
            waits = []
            for r in range(runs):
                for name in chosen:
                    results[name].append(one(references, name, VARIANTS[name]))
                    print(f"run {r + 1} {name}: {results[name][-1]['all']:.3f} %", flush=True)
                waits.append(latency(references))
        finally:
            references.stop()
    finally:
        shutil.rmtree(folder)
    print(f"\n{runs} runs, min / median / max, % of one core over the 10 s after the audio ended,"
          f" all processes (by type: median)")
    bare = [x["all"] for x in results.get("bare", [])]
    for name in chosen:
        rows = results[name]
        kinds = sorted({k for x in rows for k in x["kinds"]})
        by = ", ".join(f"{k} {statistics.median([x['kinds'].get(k, 0) for x in rows]):.3f}"
                       for k in kinds)
        ratio = ""
        if bare and name != "bare":
            ratio = "; / bare, per run: " + spread(
                [x["all"] / b for x, b in zip(rows, bare)], 2) + " x"
        print(f"| {name} | {spread([x['all'] for x in rows])} % | {by}{ratio} |"
              f" 15 s from the tone's end: {spread([x['whole'] for x in rows])} % |")
    print("\nper 0.5 s from the audio's end, median over runs (% of one core):")
    for name in chosen:
        steps = zip(*[x["steps"] for x in results[name]])
        print(f"{name}: " + " ".join(f"{statistics.median(s):.1f}" for s in steps))
    print("\nfirst sample after: resume() of a suspended context",
          spread([w["resumeMs"] for w in waits], 1), "ms; a new AudioContext",
          spread([w["createMs"] for w in waits], 1), "ms")


if __name__ == "__main__":
    main()
