// What screen readers hear: the program's words (platform/web/announcer.h)
// in a polite live region, and the question's Yes and No as the page's own
// buttons while it is open (touch-controls.js makes them keys).
'use strict';

(function () {
  const page = window.vanduPage;
  const said = document.getElementById('said');
  const answers = document.getElementById('answers');
  // Japanese runs are marked as such, for a voice that can read them.
  const kJapaneseRun = /([\u3000-\u30ff\u3400-\u9fff\uff00-\uffef]+)/;

  page.saidLog = [];  // for the tests
  page.say = (words) => {
    if (page.saidLog.length < 1000) page.saidLog.push(words);
    said.replaceChildren(...words.split(kJapaneseRun).filter((part) => part).map((part) => {
      if (!kJapaneseRun.test(part)) return document.createTextNode(part);
      const run = document.createElement('span');
      run.lang = 'ja';
      run.textContent = part;
      return run;
    }));
  };
  page.questionShow = (words) => {
    answers.hidden = false;
    document.body.classList.add('asking');
    page.say(words);
  };
  page.questionHide = () => {
    answers.hidden = true;
    document.body.classList.remove('asking');
  };
  document.addEventListener('vandu-ended', page.questionHide);
})();
