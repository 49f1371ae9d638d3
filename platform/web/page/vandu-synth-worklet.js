// The game's General MIDI synthesizer on the audio thread: FluidSynth
// (js-synthesizer's build, loaded into this scope before this module) with
// the page's soundfont. Each message comes with the frame of the audio
// stream it is due at and is applied at that sample inside its block, so
// notes sound exactly as far apart as they were sent; a message that comes
// late sounds at once rather than not at all. Once the output has died away
// (the page says when that is) the synthesizer rests, writing silence without
// rendering it, and tells the page, which suspends the audio until a tune.
'use strict';

class VanduSynth extends AudioWorkletProcessor {
  constructor() {
    super();
    this.synth = null;
    this.queue = [];  // [frame, status, data1, data2], in the order sent
    this.received = 0;
    this.rest = null;  // {silentPeak, afterS}: when the output has died away
    this.resting = false;
    this.quietFrames = 0;
    this.port.onmessage = (e) => this.receive(e.data);
  }

  receive(m) {
    if (Array.isArray(m)) {
      this.queue.push(m);
      ++this.received;
    } else if (m.type === 'rest') {
      this.rest = m;
    } else if (m.type === 'load') {
      this.load(m.soundfont, m.gain);
    } else if (m.type === 'gain' && this.synth) {
      this.synth.setGain(m.gain);
    }
  }

  async load(soundfont, gain) {
    try {
      const JSSynth = AudioWorkletGlobalScope.JSSynth;
      // Logging is set inside FluidSynth's WebAssembly, which may still be
      // compiling (WebKit compiles it later than Chromium, on a busy machine
      // well after this module has run).
      await JSSynth.Synthesizer.waitForWasmInitialized();
      JSSynth.disableLogging();
      const synth = new JSSynth.Synthesizer();
      synth.init(sampleRate, { initialGain: gain });
      await synth.loadSFont(soundfont);
      this.synth = synth;
      this.port.postMessage({ type: 'ready' });
    } catch (e) {
      this.port.postMessage({ type: 'failed', reason: String(e) });
    }
  }

  apply([frame, status, data1, data2], at) {
    const s = this.synth, channel = status & 0x0F;
    switch (status & 0xF0) {
      case 0x80: s.midiNoteOff(channel, data1); break;
      case 0x90: s.midiNoteOn(channel, data1, data2); break;
      case 0xA0: s.midiKeyPressure(channel, data1, data2); break;
      case 0xB0: s.midiControl(channel, data1, data2); break;
      case 0xC0: s.midiProgramChange(channel, data1); break;
      case 0xD0: s.midiChannelPressure(channel, data1); break;
      case 0xE0: s.midiPitchBend(channel, data1 | data2 << 7); break;
      default: if (status === 0xFF) s.midiSystemReset();
    }
    this.port.postMessage({ type: 'applied', frame, at, status, data1, data2 });
  }

  render(out, from, to) {
    if (to <= from) return;
    this.synth.render([out[0].subarray(from, to), out[1].subarray(from, to)]);
  }

  process(inputs, outputs) {
    const out = outputs[0];
    if (!this.synth || out.length < 2) return true;
    const frames = out[0].length;
    if (this.resting && !this.queue.length) return true;
    this.resting = false;
    let done = 0;
    while (this.queue.length && this.queue[0][0] < currentFrame + frames) {
      const message = this.queue.shift();
      const at = Math.min(frames, Math.max(done, message[0] - currentFrame));
      this.render(out, done, at);
      this.apply(message, currentFrame + at);
      done = at;
    }
    this.render(out, done, frames);
    this.silenceFollow(out, frames);
    return true;
  }

  // Every voice off, nothing queued and the output under the silent peak for
  // the rest's time: the tune and its tail have died away.
  silenceFollow(out, frames) {
    if (!this.rest) return;
    let peak = 0;
    for (const channel of [out[0], out[1]]) {
      for (let i = 0; i < frames; ++i) peak = Math.max(peak, Math.abs(channel[i]));
    }
    if (peak >= this.rest.silentPeak || this.queue.length || this.synth.isPlaying()) {
      this.quietFrames = 0;
      return;
    }
    this.quietFrames += frames;
    if (this.quietFrames < this.rest.afterS * sampleRate) return;
    this.resting = true;
    this.quietFrames = 0;
    this.port.postMessage({ type: 'rest', frame: currentFrame + frames, received: this.received });
  }
}

registerProcessor('vandu-synth', VanduSynth);
