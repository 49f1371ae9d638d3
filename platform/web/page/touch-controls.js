// The page's touch controls: the pad (Up, Down, Left, Right), the traps
// (Z, X) and, while the question shows, Yes and No. They are shown when the
// device's primary pointer is coarse (a phone, a tablet) or at the first
// touch, never for a mouse alone. Each control is a key: fingers on them
// become key presses (touch-keys.js) sent to the canvas as the keyboard's
// would be, so the game and its question see a keyboard. A finger that
// slides from one arrow to another changes arrows; a trap or an answer
// keeps its finger. Also here: the screen kept on while the program runs,
// and the page kept from zooming, selecting and opening menus.
'use strict';

(function () {
  const page = window.vanduPage;
  const canvas = document.getElementById('canvas');
  const stage = document.getElementById('stage');
  const body = document.body;

  // [code, keyCode, key] of the keyboard key each control stands for.
  const kKeys = {
    up: ['ArrowUp', 38, 'ArrowUp'],
    down: ['ArrowDown', 40, 'ArrowDown'],
    left: ['ArrowLeft', 37, 'ArrowLeft'],
    right: ['ArrowRight', 39, 'ArrowRight'],
    z: ['KeyZ', 90, 'z'],
    x: ['KeyX', 88, 'x'],
    y: ['KeyY', 89, 'y'],
    n: ['KeyN', 78, 'n'],
  };
  const kTouchHint = 'Arrows: move and dig · Trap left / right: drop a trap · Yes / No: after a game';

  const controlsOf = (key) => stage.querySelectorAll(`.control[data-key="${key}"]`);
  const gateOpen = () => page.startMs !== null;

  function keySend(pressed, key, repeat) {
    const [code, keyCode, name] = kKeys[key];
    canvas.dispatchEvent(new KeyboardEvent(pressed ? 'keydown' : 'keyup', {
      key: name, code, keyCode, which: keyCode, repeat, bubbles: true, cancelable: true,
    }));
    for (const control of controlsOf(key)) control.classList.toggle('held', pressed);
  }
  const keys = new TouchKeys(keySend);
  const groups = new Map();  // finger -> the group its control is in

  function shown() {
    if (body.classList.contains('touch')) return;
    body.classList.add('touch');
    if (!page.ended) document.getElementById('keys').textContent = kTouchHint;
    page.layout();
  }

  // The touch that opens the page's gate is not one of the game's keys (the
  // gate opens as it lifts); neither is a touch after the program's end.
  function onDown(e) {
    const control = e.target.closest && e.target.closest('.control');
    if (!control || (e.pointerType === 'mouse' && e.button !== 0)) return;
    e.preventDefault();
    if (!gateOpen() || page.ended) return;
    groups.set(e.pointerId, control.parentElement);
    keys.hold(e.pointerId, control.dataset.key);
  }

  function onMove(e) {
    const group = groups.get(e.pointerId);
    if (!group || group.id !== 'pad') return;
    const under = document.elementFromPoint(e.clientX, e.clientY);
    const control = under && under.closest('.control');
    if (control && control.parentElement === group) keys.hold(e.pointerId, control.dataset.key);
  }

  function onUp(e) {
    groups.delete(e.pointerId);
    keys.letGo(e.pointerId);
  }

  // A control clicked without a pointer (a screen reader's action, the
  // keyboard): the key pressed and released at once.
  function onClick(e) {
    const control = e.target.closest && e.target.closest('.control');
    if (!control || e.detail !== 0 || page.ended) return;
    keySend(true, control.dataset.key, false);
    keySend(false, control.dataset.key, false);
  }

  // Held keys pressed before the program listened reach it once it does.
  document.addEventListener('vandu-started', () => {
    for (const key of keys.held()) keySend(true, key, false);
  });

  stage.addEventListener('pointerdown', onDown);
  window.addEventListener('pointermove', onMove);
  window.addEventListener('pointerup', onUp);
  window.addEventListener('pointercancel', onUp);
  stage.addEventListener('click', onClick);
  // No focus taken from the canvas, no emulated mouse after a touch.
  for (const type of ['mousedown', 'touchstart']) {
    stage.addEventListener(type, (e) => {
      if (e.target.closest && e.target.closest('.control')) e.preventDefault();
    }, { passive: false });
  }
  for (const type of ['contextmenu', 'selectstart', 'gesturestart']) {
    document.addEventListener(type, (e) => {
      if (!(e.target.closest && e.target.closest('a'))) e.preventDefault();
    }, { passive: false });
  }

  const coarse = window.matchMedia('(pointer: coarse)');
  if (coarse.matches) shown();
  coarse.addEventListener('change', () => { if (coarse.matches) shown(); });
  window.addEventListener('pointerdown', (e) => { if (e.pointerType === 'touch') shown(); }, true);

  // The screen stays on from the program's start to its end while the page
  // is shown (page.screenLock: the lock held); a browser releases it itself
  // when the page is hidden, and it is asked for again when shown.
  let asking = false, wanted = false;
  page.screenLock = null;
  async function lockTake() {
    if (!wanted || page.screenLock || asking || document.hidden || !navigator.wakeLock) return;
    asking = true;
    try {
      const lock = await navigator.wakeLock.request('screen');
      asking = false;
      if (!wanted || document.hidden) {
        lock.release();
        return;
      }
      page.screenLock = lock;
      lock.addEventListener('release', () => { if (page.screenLock === lock) page.screenLock = null; });
    } catch (e) {
      asking = false;  // refused (battery saver, say): the screen may sleep
    }
  }
  function lockDrop() {
    if (page.screenLock) page.screenLock.release();
    page.screenLock = null;
  }
  document.addEventListener('vandu-started', () => { wanted = true; lockTake(); });
  document.addEventListener('vandu-ended', () => { wanted = false; lockDrop(); });
  document.addEventListener('visibilitychange', () => (document.hidden ? lockDrop() : lockTake()));
})();
