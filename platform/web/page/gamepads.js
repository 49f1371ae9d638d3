// Gamepads on the page: the browser's Gamepad API, read once per animation
// frame while a pad in the standard mapping is connected, and not at all
// otherwise. Each reading (buttons and left stick) goes to the program,
// which maps it as the desktop does (platform/web/gamepads.h).
//
// Merely listening for a pad to connect has the browser poll its devices
// (Chromium: 250 times a second), so the page listens only while it is
// awake: from the start, after any key, click or touch, and while a tune
// plays; once the audio rests with no pad connected it stops listening, and
// a waiting page costs no more than it would without gamepads.
'use strict';

(function () {
  const page = window.vanduPage;
  const kButtons = 17;
  if (!navigator.getGamepads) return;

  const pads = new Set();  // indexes of the standard pads being read
  let listening = false, reading = false, awake = true;

  function program() {
    return window.Module && window.Module._vandu_pad_read ? window.Module : null;
  }

  function frame() {
    const all = navigator.getGamepads();
    const to = program();
    for (const index of pads) {
      const pad = all[index];
      if (!pad || !pad.connected) {
        gone(index);
        continue;
      }
      let buttons = 0;
      for (let b = 0; b < Math.min(kButtons, pad.buttons.length); ++b) {
        if (pad.buttons[b].pressed) buttons |= 1 << b;
      }
      if (to) to._vandu_pad_read(index, buttons, pad.axes[0] || 0, pad.axes[1] || 0);
    }
    if (pads.size && !page.ended) {
      requestAnimationFrame(frame);
    } else {
      reading = false;
      listen();
    }
  }

  function connected(e) {
    // Other layouts differ from pad to pad: only the standard one is known.
    if (e.gamepad.mapping !== 'standard' || page.ended) return;
    pads.add(e.gamepad.index);
    if (!reading) {
      reading = true;
      requestAnimationFrame(frame);
    }
  }

  function gone(index) {
    if (!pads.delete(index)) return;
    const to = program();
    if (to) to._vandu_pad_gone(index);
  }

  function disconnected(e) {
    gone(e.gamepad.index);
  }

  function listen() {
    const wanted = !page.ended && (awake || pads.size > 0);
    if (wanted === listening) return;
    listening = wanted;
    const change = wanted ? 'addEventListener' : 'removeEventListener';
    window[change]('gamepadconnected', connected);
    window[change]('gamepaddisconnected', disconnected);
  }

  function wake() {
    awake = true;
    listen();
  }

  page.restChanged = (resting) => {
    awake = !resting;
    listen();
  };
  // The program has ended: nothing more to read or listen for.
  document.addEventListener('vandu-ended', () => {
    pads.clear();
    listen();
  });
  for (const type of ['keydown', 'pointerdown', 'touchstart']) {
    window.addEventListener(type, wake, { capture: true, passive: true });
  }
  listen();
})();
