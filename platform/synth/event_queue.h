// A fixed ring of timed MIDI events from the game's thread (the only writer)
// to the audio callback (the only reader). Neither side ever waits: the
// callback may run while a note is being sent.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/common/midi_event.h"

namespace vandu {

class EventQueue {
 public:
  // False when the ring is full; the caller then has to apply the event itself.
  bool Push(const MidiEvent& event) {
    const std::size_t tail = tail_.load(std::memory_order_relaxed);
    if (tail - head_.load(std::memory_order_acquire) == kCapacity) return false;
    ring_[tail % kCapacity] = event;
    tail_.store(tail + 1, std::memory_order_release);
    return true;
  }

  // The oldest event, left in the ring; nullptr when there is none.
  const MidiEvent* Front() const {
    const std::size_t head = head_.load(std::memory_order_relaxed);
    if (head == tail_.load(std::memory_order_acquire)) return nullptr;
    return &ring_[head % kCapacity];
  }

  // Either side: whether every event pushed so far has been popped.
  bool Empty() const {
    return head_.load(std::memory_order_acquire) == tail_.load(std::memory_order_acquire);
  }

  // Writer only, while the reader is kept from the ring: every queued event
  // `ns` later.
  void Delay(std::int64_t ns) {
    const std::size_t tail = tail_.load(std::memory_order_relaxed);
    for (std::size_t i = head_.load(std::memory_order_acquire); i != tail; ++i)
      ring_[i % kCapacity].sentNs += ns;
  }

  void Pop() { head_.store(head_.load(std::memory_order_relaxed) + 1, std::memory_order_release); }

 private:
  // A tune sends two messages a note and a reset one note-off per sounding key.
  static constexpr std::size_t kCapacity = 1024;
  std::array<MidiEvent, kCapacity> ring_{};
  std::atomic<std::size_t> head_{0};
  std::atomic<std::size_t> tail_{0};
};

}  // namespace vandu
