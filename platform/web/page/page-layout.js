// The board's size on the page, and with touch controls the side of a pad
// button (--cell) and which way the page is laid out.
//
// Without touch controls the board scales by the largest whole number of
// device pixels per game pixel that fits, so every game pixel is an equal
// square; a window too small for one device pixel each shows it smaller,
// whole. With them, the board takes the room the controls leave: a whole
// factor still where it gives the board its share of the screen (85 % of
// the width in portrait, 60 % of the height in landscape), else the factor
// that fits, drawn nearest-neighbour (image-rendering: pixelated).
'use strict';

(function () {
  const kWidth = 640, kHeight = 400;
  const kCellLeast = 48, kCellMost = 80;
  const kPadGap = 6;      // between pad buttons, as in vandu-page.css
  const kMargin = 12;     // around the pad and the traps
  const kHintMargin = 8;  // above the hint line
  const kPortraitShare = 0.85, kLandscapeShare = 0.6;

  const stage = document.getElementById('stage');
  const canvas = document.getElementById('canvas');
  const hint = document.getElementById('hint');
  const message = document.getElementById('message');
  const body = document.body;

  const padSide = (cell) => 3 * cell + 2 * kPadGap + 2 * kMargin;

  // The stage's inner size: the window less the safe-area padding.
  function room() {
    const style = getComputedStyle(stage);
    const px = (name) => parseFloat(style[name]) || 0;
    return {
      w: stage.clientWidth - px('paddingLeft') - px('paddingRight'),
      h: stage.clientHeight - px('paddingTop') - px('paddingBottom'),
    };
  }

  function wholeOrFitting(fitting, ratio, least) {
    const whole = Math.floor(fitting * ratio + 1e-9) / ratio;
    return whole > 0 && whole >= least ? whole : fitting;
  }

  function layout() {
    const ratio = window.devicePixelRatio || 1;
    const { w, h } = room();
    const touch = body.classList.contains('touch');
    const portrait = h >= w;
    body.classList.toggle('portrait', touch && portrait);
    body.classList.toggle('landscape', touch && !portrait);
    // The lines under the board: the hint, and what went wrong if anything did.
    const hintHeight = hint.offsetHeight + kHintMargin + message.offsetHeight;
    let scale;
    if (!touch) {
      const fitting = Math.min(w * ratio / kWidth, (h - hintHeight) * ratio / kHeight);
      scale = (fitting >= 1 ? Math.floor(fitting) : Math.max(fitting, 0.1)) / ratio;
    } else if (portrait) {
      const fitting = Math.min(w / kWidth, (h - hintHeight - padSide(kCellLeast)) / kHeight);
      scale = wholeOrFitting(fitting, ratio, kPortraitShare * w / kWidth);
      const below = h - kHeight * scale - hintHeight;
      cellSet(Math.min((below - 2 * kMargin - 2 * kPadGap) / 3, (w / 2 - padSide(0)) / 3));
    } else {
      const fitting = Math.min((w - 2 * padSide(kCellLeast)) / kWidth, (h - hintHeight) / kHeight);
      scale = wholeOrFitting(fitting, ratio, kLandscapeShare * h / kHeight);
      const side = (w - kWidth * scale) / 2;
      cellSet(Math.min((side - padSide(0)) / 3, (h - padSide(0)) / 3));
    }
    canvas.style.width = `${kWidth * scale}px`;
    canvas.style.height = `${kHeight * scale}px`;
    // Beside the board the hint line wraps within its width, leaving the
    // sides to the controls; a line that wraps anew sizes the board again.
    const hintWidth = touch && !portrait ? `${kWidth * scale - 2 * 4}px` : '';  // less its margins
    if (hint.style.maxWidth !== hintWidth) {
      hint.style.maxWidth = hintWidth;
      message.style.maxWidth = hintWidth;
      if (hint.offsetHeight + kHintMargin + message.offsetHeight !== hintHeight) layout();
    }
  }

  function cellSet(cell) {
    const px = Math.min(kCellMost, Math.max(kCellLeast, Math.floor(cell)));
    stage.style.setProperty('--cell', `${px}px`);
  }

  window.addEventListener('resize', layout);
  window.vanduPage.layout = layout;
  layout();
})();
