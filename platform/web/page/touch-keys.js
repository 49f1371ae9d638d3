// Fingers on the page's controls as key presses, the way a gamepad's
// buttons are keys on the desktop: each finger holds the key of the control
// it is on; a key is pressed when the first finger comes onto it and
// released when the last one leaves it. A finger sliding onto another
// control lets go of its key first, then presses the new one, so the game
// sees the same order as from a keyboard. A second finger on a key already
// held presses it once more, as a keyboard's auto-repeat does.
'use strict';

class TouchKeys {
  // `send(pressed, key, repeat)` tells each change.
  constructor(send) {
    this.send = send;
    this.fingers = new Map();  // finger -> key
    this.counts = new Map();   // key -> fingers on it
  }

  // A finger comes onto `key`'s control (touches it, or slides onto it).
  hold(finger, key) {
    const before = this.fingers.get(finger);
    if (before === key) return;
    if (before !== undefined) this.letGo(finger);
    this.fingers.set(finger, key);
    const count = (this.counts.get(key) || 0) + 1;
    this.counts.set(key, count);
    this.send(true, key, count > 1);
  }

  // A finger lifts, or the browser takes it over (cancel).
  letGo(finger) {
    const key = this.fingers.get(finger);
    if (key === undefined) return;
    this.fingers.delete(finger);
    const count = this.counts.get(key) - 1;
    if (count > 0) {
      this.counts.set(key, count);
      return;
    }
    this.counts.delete(key);
    this.send(false, key, false);
  }

  // The key a finger holds, undefined for none.
  keyOf(finger) {
    return this.fingers.get(finger);
  }

  // The keys held now, each once.
  held() {
    return [...this.counts.keys()];
  }

  // Every finger lifted at once (the page was hidden, say).
  letGoAll() {
    for (const finger of [...this.fingers.keys()]) this.letGo(finger);
  }
}

if (typeof module !== 'undefined') module.exports = TouchKeys;
