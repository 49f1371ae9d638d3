// The page around the game's WebAssembly program (vandu.js, vandu.wasm):
// the start gate that lets sound play, the synthesizer in an AudioWorklet,
// the labels' fonts for the program's texts, and the closing line when the
// program ends. The program reaches all of it through `Module.vanduPage`
// (platform/web/page_bridge.cpp). The document hears "vandu-started" once
// the program listens to the page and "vandu-ended" when it has ended.
// page-layout.js sizes the page, touch-controls.js and page-speech.js add
// the touch controls and what screen readers hear.
'use strict';

(function () {
  const kWidth = 640, kHeight = 400;
  // After the face the game names (the program tells it, and it comes
  // first): the same face under its Latin name, then Japanese monospaced
  // faces common on other systems.
  const kFallbackFonts = '"MS Gothic", "IPAGothic", "Noto Sans Mono CJK JP", "Osaka-Mono", monospace';
  const kSoundfont = 'soundfont.sf2';
  const kSynthModules = ['libfluidsynth-2.4.6.js', 'js-synthesizer.worklet.min.js', 'vandu-synth-worklet.js'];
  // A message sounds this long after the moment it was sent, on top of the
  // audio output's own latency: time for it to reach the audio thread, also
  // when its moment was a late wake-up's deadline (up to 8 ms before).
  const kMessageMarginS = 0.015;
  const kSynthTimeoutMs = 15000;
  const kLogMost = 20000;

  const canvas = document.getElementById('canvas');
  const messages = window.vanduMessages;
  const context = canvas.getContext('2d', { alpha: false });
  const textCanvas = document.createElement('canvas');
  const textContext = textCanvas.getContext('2d', { willReadFrequently: true });
  const picture = context.createImageData(kWidth, kHeight);

  let gameFace = '';
  const fontOf = (px) => `${px}px ${gameFace}${kFallbackFonts}`;
  const record = (list, item) => {
    if (list.length < kLogMost) list.push(item);
  };

  const page = {
    wake: null,
    gateKey: 0,
    ended: false,
    // The start gesture came; a newer build of the site is taking over
    // (offline.js), so the page is about to reload and does not start.
    started: false,
    replacing: false,
    // Told when the audio rests and wakes (gamepads.js listens while it is awake).
    restChanged: null,
    // What the page measured and heard, for the tests and docs/performance.md.
    gateFrameMs: null,
    runtimeReadyMs: null,
    startMs: null,
    synthReadyMs: null,
    synthFailure: null,
    firstPictureMs: null,
    pictures: 0,
    tickLateMs: [],
    midiSent: [],     // {ms, frame, status, data1, data2}
    midiApplied: [],  // {frame, at, status, data1, data2}, as the audio thread applied them
    rests: [],        // {frame, ms}: the output died away at `frame`, suspended at `ms`
    wakes: [],        // {askedMs, runningMs, clockMs}: resumed, and its clock known again
    sampleRate: 0,

    audio: null,
    synth: null,
    latencyS: 0,
    gain: 1,
    rest: null,
    resting: false,
    sent: 0,

    fontFaceSet(face) {
      gameFace = `"${face}", `;
    },
    textWidth(text, px) {
      textContext.font = fontOf(px);
      return Math.round(textContext.measureText(text).width);
    },
    lineHeight(px) {
      textContext.font = fontOf(px);
      const m = textContext.measureText('Mg');
      return Math.ceil(m.fontBoundingBoxAscent + m.fontBoundingBoxDescent);
    },
    textMask(text, px, w, h, out) {
      if (textCanvas.width !== w || textCanvas.height !== h) {
        textCanvas.width = w;
        textCanvas.height = h;
      } else {
        textContext.clearRect(0, 0, w, h);
      }
      textContext.font = fontOf(px);
      textContext.fillStyle = '#fff';
      textContext.textBaseline = 'alphabetic';
      const ascent = Math.round(textContext.measureText(text).fontBoundingBoxAscent);
      textContext.fillText(text, 0, ascent);
      const rgba = textContext.getImageData(0, 0, w, h).data;
      for (let i = 0; i < w * h; ++i) out[i] = rgba[4 * i + 3];
    },
    picturePut(rgba) {
      picture.data.set(rgba);
      context.putImageData(picture, 0, 0);
      if (page.firstPictureMs === null) page.firstPictureMs = performance.now();
      ++page.pictures;
    },
    tickStarted(lateMs) {
      record(page.tickLateMs, lateMs);
    },

    synthReady() {
      return page.synth !== null;
    },
    synthGainSet(gain) {
      page.gain = gain;
      if (page.synth) page.synth.port.postMessage({ type: 'gain', gain });
    },
    synthRestSet(silentPeak, afterMs) {
      page.rest = { type: 'rest', silentPeak, afterS: afterMs / 1000 };
      if (page.synth) page.synth.port.postMessage(page.rest);
    },
    // A resumed stream's time goes on from where it stopped: messages wait
    // here until the output's timestamp is newer than the resume, so each
    // is mapped to the stream as it runs now (a few ms, well inside the
    // latency every message has).
    synthWake() {
      if (!page.resting) return;
      page.resting = false;
      if (page.restChanged) page.restChanged(false);
      const wake = { askedMs: performance.now(), runningMs: null, clockMs: null };
      record(page.wakes, wake);
      clockAfterMs = wake.askedMs;
      anchor = null;
      page.audio.resume().then(() => { wake.runningMs = performance.now(); });
      const retry = () => {
        if (!page.synth) return;
        if (!clockKnown()) {
          setTimeout(retry, 1);
          return;
        }
        wake.clockMs = performance.now();
        heldSend();
      };
      retry();
    },
    synthSend(status, data1, data2, ms) {
      if (!page.synth) return;
      ++page.sent;
      held.push([ms, status, data1, data2]);
      if (clockKnown()) heldSend();
    },

    programEnd() {
      page.ended = true;
      page.wake = null;
      document.getElementById('keys').textContent = 'Game over — reload to play again';
      if (page.audio) page.audio.close();
      page.audio = null;
      page.synth = null;
      document.dispatchEvent(new Event('vandu-ended'));
    },
  };

  // Messages not yet mapped to the stream ([ms, status, data1, data2]), and
  // the last resume: the stream's clock is known once a timestamp is newer.
  const held = [];
  let clockAfterMs = null;
  // Where the game's clock meets the stream's. A reading of the output's
  // timestamp wobbles from message to message (by a frame, by several
  // milliseconds on a busy machine or in the stream's first moments), so
  // one reading is kept while the stream runs on and the notes of a tune
  // stand as far apart on the stream as the game sent them. A fresh reading
  // that puts a message later than the kept one (which would have it arrive
  // after its time) or far earlier (needless delay) replaces it, and so
  // does a resume, across which the stream's time stood still. A message
  // sent later is never due earlier.
  const kAnchorLateS = 0.001, kAnchorEarlyS = 0.05;
  let anchor = null;  // {ms, frame}
  let lastFrame = 0;

  function frameAt(ms) {
    const rate = page.audio.sampleRate;
    const kept = () => anchor.frame + Math.round(((ms - anchor.ms) / 1000) * rate);
    const fresh = Math.round((audioTimeAt(ms) + page.latencyS) * rate);
    if (anchor === null || fresh - kept() > kAnchorLateS * rate ||
        kept() - fresh > kAnchorEarlyS * rate) {
      anchor = { ms, frame: fresh };
    }
    lastFrame = Math.max(lastFrame, kept());
    return lastFrame;
  }

  function clockKnown() {
    if (clockAfterMs === null) return true;
    const audio = page.audio;
    if (audio.state !== 'running') return false;
    const stamp = audio.getOutputTimestamp ? audio.getOutputTimestamp() : null;
    return !stamp || stamp.performanceTime > clockAfterMs;
  }

  function heldSend() {
    for (const [ms, status, data1, data2] of held.splice(0)) {
      const frame = frameAt(ms);
      record(page.midiSent, { ms, frame, status, data1, data2 });
      page.synth.port.postMessage([frame, status, data1, data2]);
    }
  }

  // The tune and its tail have died away: with nothing sent since, the
  // audio is suspended, and its thread does no work while the game waits.
  function restBegin(m) {
    if (m.received !== page.sent || page.resting || !page.audio) return;
    page.resting = true;
    if (page.restChanged) page.restChanged(true);
    record(page.rests, { frame: m.frame, ms: performance.now() });
    page.audio.suspend();
  }

  // The audio stream's time (s) that is heard at `ms` on the page's clock.
  function audioTimeAt(ms) {
    const audio = page.audio;
    const stamp = audio.getOutputTimestamp ? audio.getOutputTimestamp() : null;
    if (stamp && stamp.performanceTime > 0) {
      return stamp.contextTime + (ms - stamp.performanceTime) / 1000;
    }
    return audio.currentTime;
  }

  function gateDraw() {
    // A phone or tablet: its screen is what the player touches.
    // Nothing to start: the line under the board says why.
    const lines = messages.cannotStart() ? ['', '']
      : window.matchMedia('(pointer: coarse)').matches
        ? ['Tap to start', 'タップしてください']
        : ['Click or press a key to start', 'クリックするか、キーを押してください'];
    context.fillStyle = '#000';
    context.fillRect(0, 0, kWidth, kHeight);
    context.fillStyle = '#0f0';
    context.font = fontOf(16);
    context.textAlign = 'center';
    context.textBaseline = 'middle';
    context.fillText(lines[0], kWidth / 2, kHeight / 2 - 12);
    context.fillText(lines[1], kWidth / 2, kHeight / 2 + 12);
    page.gateFrameMs = performance.now();
  }

  // Fetched with the page, so the synthesizer starts as soon as sound may play.
  const soundfont = fetch(kSoundfont).then((r) => {
    if (!r.ok) throw new Error(`${kSoundfont}: ${r.status}`);
    return r.arrayBuffer();
  });
  soundfont.catch(() => {});

  async function synthStart() {
    const audio = new AudioContext({ latencyHint: 'interactive' });
    page.audio = audio;
    page.sampleRate = audio.sampleRate;
    if (!audio.audioWorklet) throw new Error('this browser gives the page no audio worklet');
    audio.resume();
    for (const module of kSynthModules) await audio.audioWorklet.addModule(module);
    const node = new AudioWorkletNode(audio, 'vandu-synth',
                                      { numberOfInputs: 0, outputChannelCount: [2] });
    node.connect(audio.destination);
    const loaded = new Promise((resolve, reject) => {
      node.port.onmessage = (e) => {
        const m = e.data;
        if (m.type === 'ready') resolve();
        else if (m.type === 'failed') reject(new Error(m.reason));
        else if (m.type === 'applied') record(page.midiApplied, m);
        else if (m.type === 'rest') restBegin(m);
      };
    });
    const data = await soundfont;
    node.port.postMessage({ type: 'load', soundfont: data, gain: page.gain }, [data]);
    await loaded;
    page.latencyS = (audio.baseLatency || 0) + (audio.outputLatency || 0) + kMessageMarginS;
    page.synth = node;
    if (page.rest) node.port.postMessage(page.rest);
  }

  // Without a synthesizer the game plays silently: no MIDI device.
  function synthStartOrSilence() {
    const timeout = new Promise((resolve, reject) =>
      setTimeout(() => reject(new Error('the synthesizer did not load in time')), kSynthTimeoutMs));
    return Promise.race([synthStart(), timeout]).then(
      () => { page.synthReadyMs = performance.now(); },
      (e) => {
        page.synthFailure = String(e);
        messages.synthFailed(e.message || String(e));
        page.synth = null;
        if (page.audio) page.audio.close();
        page.audio = null;
      });
  }

  let runtimeReady = false, started = false, synthDone = false, programStarted = false;
  function programStart() {
    if (!runtimeReady || !synthDone || programStarted) return;
    programStarted = true;
    Module.callMain([]);
    document.dispatchEvent(new Event('vandu-started'));
  }

  // The first click, tap or key allows sound; it starts the program and is
  // not one of the game's keys. A touch allows sound only once it lifts.
  function gateOpen(e) {
    if (started || page.replacing) return;
    if (e.type === 'pointerup' && e.target.closest && e.target.closest('a')) return;
    started = true;
    page.started = true;
    if (e.type === 'keydown') {
      page.gateKey = e.keyCode;
      e.preventDefault();
    }
    window.removeEventListener('keydown', gateOpen, true);
    window.removeEventListener('pointerup', gateOpen, true);
    canvas.removeEventListener('mousedown', gateOpen);
    page.startMs = performance.now();
    canvas.focus();
    synthStartOrSilence().then(() => {
      synthDone = true;
      programStart();
    });
  }

  // Released before the program listens: nothing of it is left to swallow.
  window.addEventListener('keyup', (e) => {
    if (e.keyCode === page.gateKey && !programStarted) page.gateKey = 0;
  }, true);

  // The canvas keeps the keyboard: the game has no other control.
  canvas.addEventListener('blur', () => {
    if (!page.ended) setTimeout(() => canvas.focus(), 0);
  });
  window.addEventListener('keydown', gateOpen, true);
  window.addEventListener('pointerup', gateOpen, true);
  canvas.addEventListener('mousedown', gateOpen);

  window.vanduPage = page;
  window.Module = {
    canvas,
    vanduPage: page,
    noInitialRun: true,
    // Before the program runs, an abort is its WebAssembly failing to load.
    onAbort(what) {
      if (!runtimeReady) messages.programFailed('vandu.wasm', `could not be loaded (${what})`);
    },
    onRuntimeInitialized() {
      runtimeReady = true;
      page.runtimeReadyMs = performance.now();
      programStart();
    },
  };

  gateDraw();
  document.addEventListener('vandu-message', () => {
    if (!programStarted) gateDraw();
  });
  canvas.focus();
})();
