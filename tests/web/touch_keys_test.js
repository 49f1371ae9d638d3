// The fingers-to-keys bookkeeping of the page's touch controls, under node:
//   node --test tests/web/touch_keys_test.js
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const TouchKeys = require('../../platform/web/page/touch-keys.js');

// Runs `steps` ([method, finger, key]) and returns what was sent, as
// '+up' (press), '*up' (a press of a held key) and '-up' (release).
function sent(steps) {
  const out = [];
  const keys = new TouchKeys((pressed, key, repeat) => out.push((pressed ? (repeat ? '*' : '+') : '-') + key));
  for (const [method, finger, key] of steps) keys[method](finger, key);
  return { out, held: keys.held() };
}

test('one finger: press on touch, release on lift, nothing for a lift it never made', () => {
  assert.deepStrictEqual(sent([['hold', 1, 'up'], ['letGo', 1], ['letGo', 1], ['letGo', 7]]),
                         { out: ['+up', '-up'], held: [] });
});

test('a slide lets go of the first key before it presses the second', () => {
  const cases = [
    [[['hold', 1, 'up'], ['hold', 1, 'left'], ['letGo', 1]], ['+up', '-up', '+left', '-left']],
    // staying on the same control sends nothing more
    [[['hold', 1, 'up'], ['hold', 1, 'up'], ['hold', 1, 'up']], ['+up']],
    // back and forth
    [[['hold', 1, 'up'], ['hold', 1, 'left'], ['hold', 1, 'up']], ['+up', '-up', '+left', '-left', '+up']],
  ];
  for (const [steps, out] of cases) assert.deepStrictEqual(sent(steps).out, out);
});

test('several fingers: each press is sent, a key held by two is released by the last', () => {
  const cases = [
    // two keys: both pressed, each released as its finger lifts
    [[['hold', 1, 'up'], ['hold', 2, 'left'], ['letGo', 2], ['letGo', 1]],
     ['+up', '+left', '-left', '-up'], []],
    // two fingers on one key: pressed again, released once
    [[['hold', 1, 'up'], ['hold', 2, 'up'], ['letGo', 1]], ['+up', '*up'], ['up']],
    [[['hold', 1, 'up'], ['hold', 2, 'up'], ['letGo', 1], ['letGo', 2]], ['+up', '*up', '-up'], []],
    // a finger slides off a key another finger still holds: no release
    [[['hold', 1, 'up'], ['hold', 2, 'up'], ['hold', 2, 'left']], ['+up', '*up', '+left'], ['up', 'left']],
  ];
  for (const [steps, out, held] of cases) assert.deepStrictEqual(sent(steps), { out, held });
});

test('letting go of every finger releases each held key once', () => {
  const out = [];
  const keys = new TouchKeys((pressed, key) => out.push((pressed ? '+' : '-') + key));
  keys.hold(1, 'up');
  keys.hold(2, 'up');
  keys.hold(3, 'z');
  assert.strictEqual(keys.keyOf(3), 'z');
  keys.letGoAll();
  assert.deepStrictEqual(out, ['+up', '+up', '+z', '-up', '-z']);
  assert.deepStrictEqual(keys.held(), []);
  assert.strictEqual(keys.keyOf(3), undefined);
});
