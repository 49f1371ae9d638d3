/*
 * Joins the C++ functions at the end to JavaScript bodies that call the page's object. Text
 * crosses as a pointer decoded from UTF-8, while pixels cross as views of the program's memory.
 * Waiting relies on Asyncify, which suspends the C++ stack and lets the browser run; vandu_wait
 * leaves its callback in `page.wake`, where vandu_wake finds it.
 */
#include "platform/web/page_bridge.h"

#include <emscripten.h>

// Every function works on the page's object `Module.vanduPage`, made by
// vandu-page.js before the program starts. JavaScript, so clang-format
// keeps out: it would split its operators.
// clang-format off

EM_JS(double, vandu_now_ms, (), { return performance.now(); });

EM_JS(void, vandu_wait, (double deadlineMs, int events), {
  Asyncify.handleSleep(function(wakeUp) {
    var page = Module.vanduPage;
    var timer = 0;
    // Both the timer and an event end the wait here. Clearing the other source first matters,
    // since wakeUp may run only once for each sleep.
    var done = function() {
      if (timer) clearTimeout(timer);
      page.wake = null;
      wakeUp();
    };
    if (events) {
      // The callback removes itself, so further events before the wait ends do nothing. Resuming
      // goes through a promise because wakeUp must not re-enter the C++ stack while the page's
      // call into the program is still running.
      page.wake = function() {
        page.wake = null;
        Promise.resolve().then(done);
      };
    }
    // Infinity must not reach setTimeout, which would treat it as 0 and fire at once.
    if (deadlineMs !== Infinity && !(events && document.hidden)) {
      // Rounding up avoids waking early: 16.3 ms left becomes 17, where a timer cut to 16 could
      // fire before the deadline. A deadline already past gives 0, which still lets the browser
      // run.
      timer = setTimeout(done, Math.max(0, Math.ceil(deadlineMs - performance.now())));
    }
  });
});

EM_JS(void, vandu_wake, (), {
  var page = Module.vanduPage;
  if (page.wake) page.wake();
});

// The size is passed because a string_view need not end in a null byte.
EM_JS(void, vandu_font_face_set, (const char* face, int size),
      { Module.vanduPage.fontFaceSet(UTF8ToString(face, size)); });

EM_JS(int, vandu_text_width, (const char* text, int px),
      { return Module.vanduPage.textWidth(UTF8ToString(text), px); });

EM_JS(int, vandu_line_height, (int px), { return Module.vanduPage.lineHeight(px); });

// The subarray shares the program's memory, so what the page writes lands directly in `out`, which
// must hold w * h bytes.
EM_JS(void, vandu_text_mask, (const char* text, int px, int w, int h, std::uint8_t* out), {
  Module.vanduPage.textMask(UTF8ToString(text), px, w, h, HEAPU8.subarray(out, out + w * h));
});

EM_JS(void, vandu_picture_put, (const std::uint8_t* rgba, int bytes),
      { Module.vanduPage.picturePut(HEAPU8.subarray(rgba, rgba + bytes)); });

// HEAPF64 is indexed in 8-byte steps, so the byte address is divided by 8: address 4096 is element
// 512.
EM_JS(void, vandu_canvas_css_size, (double* w, double* h), {
  var r = Module.canvas.getBoundingClientRect();
  HEAPF64[w >> 3] = r.width;
  HEAPF64[h >> 3] = r.height;
});

EM_JS(int, vandu_synth_ready, (), { return Module.vanduPage.synthReady() ? 1 : 0; });
EM_JS(void, vandu_synth_gain_set, (double gain), { Module.vanduPage.synthGainSet(gain); });
EM_JS(void, vandu_synth_rest_set, (double silentPeak, double afterMs),
      { Module.vanduPage.synthRestSet(silentPeak, afterMs); });
EM_JS(void, vandu_synth_wake, (), { Module.vanduPage.synthWake(); });
EM_JS(void, vandu_synth_send, (int status, int data1, int data2, double stampMs),
      { Module.vanduPage.synthSend(status, data1, data2, stampMs); });
EM_JS(void, vandu_tick_started, (double lateMs), { Module.vanduPage.tickStarted(lateMs); });
EM_JS(int, vandu_gate_key, (), { return Module.vanduPage.gateKey; });
EM_JS(void, vandu_say, (const char* words), { Module.vanduPage.say(UTF8ToString(words)); });
EM_JS(void, vandu_question_show, (const char* words),
      { Module.vanduPage.questionShow(UTF8ToString(words)); });
EM_JS(void, vandu_question_hide, (), { Module.vanduPage.questionHide(); });
EM_JS(void, vandu_program_end, (), { Module.vanduPage.programEnd(); });
// The callback never calls wakeUp, so the stack stays suspended while the browser keeps running.
EM_JS(void, vandu_halt, (), { Asyncify.handleSleep(function(){}); });

// clang-format on

namespace vandu::page {

double NowMs() {
  return vandu_now_ms();
}
void Wait(double deadlineMs, bool events) {
  vandu_wait(deadlineMs, events ? 1 : 0);
}
void Wake() {
  vandu_wake();
}
void FontFaceSet(std::string_view face) {
  vandu_font_face_set(face.data(), static_cast<int>(face.size()));
}
int TextWidth(const std::string& text, int px) {
  return vandu_text_width(text.c_str(), px);
}
int LineHeight(int px) {
  return vandu_line_height(px);
}
void TextMask(const std::string& text, int px, int w, int h, std::uint8_t* out) {
  vandu_text_mask(text.c_str(), px, w, h, out);
}
void PicturePut(const std::uint8_t* rgba, int bytes) {
  vandu_picture_put(rgba, bytes);
}
void CanvasCssSize(double& w, double& h) {
  vandu_canvas_css_size(&w, &h);
}
bool SynthReady() {
  return vandu_synth_ready() != 0;
}
void SynthGainSet(double gain) {
  vandu_synth_gain_set(gain);
}
void SynthRestSet(double silentPeak, double afterMs) {
  vandu_synth_rest_set(silentPeak, afterMs);
}
void SynthWake() {
  vandu_synth_wake();
}
void SynthSend(int status, int data1, int data2, double stampMs) {
  vandu_synth_send(status, data1, data2, stampMs);
}
void TickStarted(double lateMs) {
  vandu_tick_started(lateMs);
}
int GateKey() {
  return vandu_gate_key();
}
void Say(const std::string& words) {
  vandu_say(words.c_str());
}
void QuestionShow(const std::string& words) {
  vandu_question_show(words.c_str());
}
void QuestionHide() {
  vandu_question_hide();
}
void ProgramEnd() {
  vandu_program_end();
}
void Halt() {
  for (;;) vandu_halt();
}

}  // namespace vandu::page
