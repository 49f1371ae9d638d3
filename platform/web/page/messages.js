// What went wrong, said on the page in one line under the board: a page
// opened from a file, the program that could not be loaded, no sound on a
// page that is not served over HTTPS or from localhost, a synthesizer or
// soundfont that failed. Only the gravest of what happened is shown; the
// game goes on where it can (silently, without a synthesizer).
'use strict';

(function () {
  const line = document.getElementById('message');
  const kServeCommand = 'scripts/serve-web.sh (or python3 -m http.server) and open http://127.0.0.1:8000/';
  // Gravest first.
  const kinds = ['file', 'program', 'insecure', 'synth'];
  const said = new Map();

  function show() {
    const kind = kinds.find((k) => said.has(k));
    line.textContent = kind ? said.get(kind) : '';
    line.hidden = !kind;
    window.dispatchEvent(new Event('resize'));  // the board makes room for the line
    document.dispatchEvent(new Event('vandu-message'));
  }

  const messages = {
    // Every script error and failed load on the page, for the tests of
    // browsers that give no console to read (this script runs first).
    errors: [],
    kind() {
      return kinds.find((k) => said.has(k)) || null;
    },
    // The game cannot start here at all: the page asks for no click.
    cannotStart() {
      return said.has('file') || said.has('program');
    },
    // The game's program (vandu.js or vandu.wasm) did not load.
    programFailed(file, reason) {
      said.set('program', `The game could not be loaded: ${file} ${reason}. Reload the page, or build the site again.`);
      show();
    },
    // The synthesizer or its soundfont did not load: the game plays on silently.
    synthFailed(reason) {
      said.set('synth', `No sound: the synthesizer could not start (${reason}). The game plays silently.`);
      show();
    },
  };

  if (location.protocol === 'file:') {
    said.set('file', `Opened as a file, the game cannot load: serve the folder with ${kServeCommand}.`);
  } else if (!window.isSecureContext) {
    said.set('insecure', `No sound: browsers give sound only to pages served over HTTPS or from localhost, and ${location.host} is neither. The game plays silently.`);
  }

  // A script of the page that could not be fetched (vandu.js above all).
  window.addEventListener('error', (e) => {
    const target = e.target;
    if (target && target.tagName === 'SCRIPT') {
      messages.programFailed(target.getAttribute('src'), 'was not found or could not be fetched');
    }
    const source = target && target !== window ? target.src || target.href : null;
    messages.errors.push(source ? `could not load ${source}` : `${e.message} (${e.filename}:${e.lineno})`);
  }, true);
  window.addEventListener('unhandledrejection', (e) => messages.errors.push(String(e.reason)));

  window.vanduMessages = messages;
  show();
})();
