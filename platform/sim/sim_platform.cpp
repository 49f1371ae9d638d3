/*
 * Stands in for the outside world with a virtual clock, queued answers and random draws, and a
 * trace of what happens. Waits only add to the clock, and an open MIDI output decides whether a
 * wait counts as a pause or as part of a tune. Ending the program, or asking with no answer
 * queued, leaves by exception.
 */
#include "platform/sim/sim_platform.h"

#include <algorithm>
#include <cstring>

#include "app/frmvandu.h"

namespace vandu {

namespace {

constexpr std::string_view kUnavailableText = "device unavailable";
constexpr MidiHandle kSimHandle = 1;

}  // namespace

void SimPlatform::Sleep(int ms) {
  if (!midiOpen_) {
    trace_ << "pause " << ms << '\n';
    if (ms > 0) nowMs_ += ms;
    return;
  }
  // The length of a tune's waits is gathered here until TunePlayed prints it and starts again from
  // zero.
  if (midiCallsTraced_) trace_ << "sleep " << ms << '\n';
  nowMs_ += ms;
  tuneSleptMs_ += ms;
}

void SimPlatform::AnswerQueue(bool yes, std::uint64_t count) {
  if (count == 0) return;
  // Equal answers in a row share one entry, so a huge count costs no memory.
  if (!answers_.empty() && answers_.back().yes == yes) {
    answers_.back().count += count;
  } else {
    answers_.push_back({yes, count});
  }
}

bool SimPlatform::AskYesNo(std::string_view /*title*/, std::string_view /*prompt*/) {
  if (answers_.empty()) throw NoAnswerQueued{};
  const bool yes = answers_.front().yes;
  if (--answers_.front().count == 0) answers_.pop_front();
  // The name of the question comes from gameOver_, not from the texts passed in, so GameOverTold
  // has to run before the question.
  trace_ << "ask " << (gameOver_ == GameOver::Eaten ? "eaten" : "baselost")
         << (yes ? " yes" : " no") << '\n';
  return yes;
}

void SimPlatform::EndProgram() {
  trace_ << "end\n";
  throw ProgramEnded{};
}

double SimPlatform::Rnd() {
  // A queued value leaves the generator where it is: the stream goes on afterwards as if that draw
  // had not happened.
  if (!queued_.empty()) {
    const double r = queued_.front();
    queued_.pop_front();
    return r;
  }
  const double r = lcgAhead_;
  LcgStep();
  return r;
}

void SimPlatform::TunePlayed(std::string_view fumen, std::string_view status) {
  trace_ << "tune \"" << fumen << "\" \"" << status << "\" " << tuneSleptMs_ << '\n';
  tuneSleptMs_ = 0;
}

std::uint32_t SimPlatform::midiOutGetNumDevs() {
  return midiMode_ == MidiMode::None ? 0 : 1;
}

MidiResult SimPlatform::midiOutOpen(MidiHandle* handle, std::uint32_t /*deviceId*/,
                                    std::uintptr_t /*callback*/, std::uintptr_t /*instance*/,
                                    std::uint32_t /*flags*/) {
  if (midiCallsTraced_) trace_ << "midi open\n";
  if (midiMode_ != MidiMode::Ok) return kMidiErrorAllocated;
  *handle = kSimHandle;
  midiOpen_ = true;
  return kMidiNoError;
}

MidiResult SimPlatform::midiOutGetErrorTextA(MidiResult /*error*/, char* text, std::uint32_t size) {
  if (size == 0) return kMidiNoError;
  // One byte is kept for the terminator: a size of 7 gives "device".
  const std::size_t n = std::min<std::size_t>(kUnavailableText.size(), size - 1);
  std::memcpy(text, kUnavailableText.data(), n);
  text[n] = '\0';
  return kMidiNoError;
}

MidiResult SimPlatform::midiOutShortMsg(MidiHandle /*handle*/, std::uint32_t message) {
  if (midiCallsTraced_) {
    // The low four bits, the channel, are dropped. 0x403C90 prints as "midi on 60 64".
    const std::uint32_t status = message & 0xF0;
    const char* what = status == 0x90 ? "on" : status == 0x80 ? "off" : "message";
    trace_ << "midi " << what << ' ' << (message >> 8 & 0xFF) << ' ' << (message >> 16 & 0xFF)
           << '\n';
  }
  return kMidiNoError;
}

MidiResult SimPlatform::midiOutReset(MidiHandle /*handle*/) {
  if (midiCallsTraced_) trace_ << "midi reset\n";
  return kMidiNoError;
}

MidiResult SimPlatform::midiOutClose(MidiHandle /*handle*/) {
  if (midiCallsTraced_) trace_ << "midi close\n";
  midiOpen_ = false;
  return kMidiNoError;
}

}  // namespace vandu
