#include "tests/sound/recording.h"

#include <algorithm>
#include <cmath>

namespace vandu {

namespace {

constexpr float kSoundingLevel = 1e-3f;  // -60 dBFS
constexpr std::int64_t kZeroRun = 16;
// A sample step this large against the loudest sample around it: the piano
// never moves that fast (its steepest attack in the game's tunes is under a
// third), a stream that skipped or repeated frames does.
constexpr float kStepShare = 0.6f;
constexpr float kStepLevel = 0.02f;
constexpr std::int64_t kAroundFrames = 240;

}  // namespace

std::int64_t FirstSound(const std::vector<float>& samples, std::int64_t from) {
  for (auto i = static_cast<std::size_t>(std::max<std::int64_t>(from, 0)); i < samples.size(); ++i)
    if (std::abs(samples[i]) >= kSoundingLevel) return static_cast<std::int64_t>(i);
  return -1;
}

std::vector<TuneMoment> TuneMomentsOf(const std::vector<SentMessage>& sent) {
  std::vector<TuneMoment> moments;
  for (std::size_t i = 0; i < sent.size(); ++i) {
    if (i == 0 || sent[i].sentNs != sent[i - 1].sentNs) {
      const double ns = static_cast<double>(sent[i].sentNs - sent.front().sentNs);
      moments.push_back({ns * kRecordRate / 1e9, {}});
    }
    moments.back().messages.push_back(sent[i].packed);
  }
  return moments;
}

namespace {

constexpr std::int64_t kBlock = kSynthBlockFrames;
// The render starts its tune this far into the synthesizer's life.
constexpr std::int64_t kLeadBlocks = 150;
// The first note is looked for this far either side of the first sound.
constexpr std::int64_t kFirstSearchFrames = 288;
// How far from its place a later note is looked for: a message the game
// sends late lands late, but at most by its stamp's window (20 ms).
constexpr std::int64_t kEarlyBlocks = 4;
constexpr std::int64_t kLateBlocks = 16;
constexpr std::int64_t kNoteOffBlocks = 4;
constexpr std::int64_t kFarBlocks = 40;
constexpr std::int64_t kAfterFrames = 960;  // 20 ms of the note compared
constexpr double kFoundShare = 0.02;
constexpr double kAloneShare = 0.2;
constexpr double kApartShare = 0.25;

bool NoteOn(std::uint32_t packed) {
  return (packed & 0xF0) == 0x90 && (packed >> 16 & 0x7F) != 0;
}

// The tune's messages placed on blocks, moment by moment, against the
// recording: its frame of a render frame is that frame plus `shift`.
struct Placing {
  const std::vector<float>& recording;
  const std::vector<TuneMoment>& moments;
  const std::filesystem::path& soundfont;
  std::vector<std::int64_t> on, off;  // each moment's blocks for its note-ons and the rest
  std::int64_t shift = 0;

  // What a render of the moments up to `last`, placed so, leaves of the
  // recording from render frame `from` to `to`.
  double Mismatch(std::size_t last, std::int64_t from, std::int64_t to) const {
    std::vector<BlockMessage> messages;
    for (std::size_t g = 0; g <= last; ++g) {
      for (const std::uint32_t m : moments[g].messages)
        messages.push_back({NoteOn(m) ? on[g] : off[g], m});
    }
    return Residual(BlockRender(soundfont, messages, to / kBlock + 1), from, to);
  }
  double Residual(const std::vector<float>& render, std::int64_t from, std::int64_t to) const {
    double sum = 0;
    for (std::int64_t j = from; j < to; ++j) {
      const double d = double{recording[j + shift]} - render[j];
      sum += d * d;
    }
    return sum;
  }
  double Energy(std::int64_t from, std::int64_t to) const {
    double sum = 0;
    for (std::int64_t j = from; j < to; ++j)
      sum += double{recording[j + shift]} * recording[j + shift];
    return sum;
  }
  bool Inside(std::int64_t from, std::int64_t to) const {
    return from + shift >= 0 && to + shift <= static_cast<std::int64_t>(recording.size());
  }
};

// The first note: the render's attack slid along the recording around
// its first sound.
NoteOnset FirstFind(Placing& p, std::int64_t heard) {
  p.on[0] = p.off[0] = kLeadBlocks;
  const std::int64_t from = kLeadBlocks * kBlock, to = from + kAfterFrames;
  std::vector<BlockMessage> messages;
  for (const std::uint32_t m : p.moments[0].messages) messages.push_back({kLeadBlocks, m});
  const std::vector<float> render = BlockRender(p.soundfont, messages, to / kBlock + 1);
  const std::int64_t rendered = FirstSound(render, 0);
  double best = -1;
  std::int64_t bestShift = 0;
  for (std::int64_t shift = heard - rendered - kFirstSearchFrames;
       shift <= heard - rendered + kFirstSearchFrames; ++shift) {
    p.shift = shift;
    if (!p.Inside(from, to)) continue;
    const double r = p.Residual(render, from, to);
    if (best < 0 || r < best) {
      best = r;
      bestShift = shift;
    }
  }
  p.shift = bestShift;
  NoteOnset onset;
  onset.frame = from + bestShift;
  onset.mismatch = p.Inside(from, to) ? best / p.Energy(from, to) : 1;
  onset.found = best >= 0 && onset.mismatch <= kFoundShare;
  return onset;
}

// A note that no block near its place explains may stand far off (the rest
// of a tune shifted against its first notes): every block up to kFarBlocks
// either side, each judged on its own stretch (a few blocks before it and
// 20 ms after), so that the notes around a far one, where they were not
// looked for yet, stay out of it. Sets `onset` when that finds the note.
void FarFind(Placing& p, std::size_t g, std::int64_t nominal, double apart, NoteOnset& onset) {
  std::vector<double> shares;
  const std::int64_t lo = nominal - kFarBlocks, hi = nominal + kFarBlocks;
  for (std::int64_t on = lo; on <= hi; ++on) {
    const std::int64_t from = (on - kEarlyBlocks) * kBlock, to = on * kBlock + kAfterFrames;
    p.on[g] = p.off[g] = on;
    shares.push_back(p.Inside(from, to) ? p.Mismatch(g, from, to) / p.Energy(from, to) : 1);
  }
  const auto best = std::min_element(shares.begin(), shares.end());
  const std::int64_t on = lo + (best - shares.begin());
  double other = -1;
  for (std::int64_t n = lo; n <= hi; ++n) {
    const double share = shares[static_cast<std::size_t>(n - lo)];
    if (n != on && (other < 0 || share < other)) other = share;
  }
  p.on[g] = p.off[g] = on;
  if (*best > kFoundShare || *best > kAloneShare * other) {
    // Nothing explains it: the near search's guess stands.
    const std::int64_t guess = (onset.frame - p.shift) / kBlock;
    p.on[g] = guess;
    p.off[g] = guess + onset.noteOffBlocks;
    return;
  }
  onset.found = true;
  onset.frame = on * kBlock + p.shift;
  onset.noteOffBlocks = 0;
  onset.errorMs = (static_cast<double>((on - p.on[0]) * kBlock) - apart) * 1000 / kRecordRate;
  onset.mismatch = *best;
}

// A later note-on moment: its note-ons and note-offs each moved by whole
// blocks around the block its place falls in.
NoteOnset LaterFind(Placing& p, std::size_t g) {
  const double apart = p.moments[g].frame - p.moments[0].frame;
  const std::int64_t nominal = p.on[0] + static_cast<std::int64_t>(std::floor(apart / kBlock));
  const std::int64_t lo = nominal - kEarlyBlocks, hi = nominal + kLateBlocks;
  const std::int64_t from = lo * kBlock, to = hi * kBlock + kAfterFrames;
  NoteOnset onset;
  if (!p.Inside(from, to)) return onset;
  const auto score = [&](std::int64_t on, std::int64_t off) {
    p.on[g] = on;
    p.off[g] = off;
    return p.Mismatch(g, from, to);
  };
  // The note-ons with their note-offs, then the note-offs apart, then the
  // note-ons again with the note-offs where they were found.
  std::vector<double> together;
  for (std::int64_t on = lo; on <= hi; ++on) together.push_back(score(on, on));
  std::int64_t on = lo + (std::min_element(together.begin(), together.end()) - together.begin());
  double best = together[static_cast<std::size_t>(on - lo)];
  std::int64_t off = on;
  // Moves `at` over `first` to `last` wherever `placed` leaves less.
  const auto improve = [&best](std::int64_t first, std::int64_t last, std::int64_t& at,
                               const auto& placed) {
    for (std::int64_t n = first; n <= last; ++n) {
      if (n == at) continue;
      const double r = placed(n);
      if (r < best) {
        best = r;
        at = n;
      }
    }
  };
  for (int pass = 0; pass < 2; ++pass) {
    improve(on - kNoteOffBlocks, on + kNoteOffBlocks, off,
            [&](std::int64_t o) { return score(on, o); });
    if (off == on) break;
    const std::int64_t was = on;
    improve(lo, hi, on, [&](std::int64_t n) { return score(n, off); });
    if (on == was) break;
  }
  // A tail moved by a block changes little: the note-offs count as apart
  // only when that explains far more of the sound.
  const auto first = std::min_element(together.begin(), together.end());
  if (off != on && best > kApartShare * *first) {
    on = off = lo + (first - together.begin());
    best = *first;
  }
  p.on[g] = on;
  p.off[g] = off;
  double otherBlock = -1;
  for (std::int64_t n = lo; n <= hi; ++n) {
    if (n != on && (otherBlock < 0 || together[n - lo] < otherBlock)) otherBlock = together[n - lo];
  }
  onset.frame = on * kBlock + p.shift;
  onset.noteOffBlocks = static_cast<int>(off - on);
  onset.errorMs = (static_cast<double>((on - p.on[0]) * kBlock) - apart) * 1000 / kRecordRate;
  onset.mismatch = best / p.Energy(from, to);
  onset.found = onset.mismatch <= kFoundShare && best <= kAloneShare * otherBlock;
  if (!onset.found) FarFind(p, g, nominal, apart, onset);
  return onset;
}

}  // namespace

std::vector<NoteOnset> NoteOnsetsFind(const std::vector<float>& recording, std::int64_t from,
                                      const std::vector<TuneMoment>& moments,
                                      const std::filesystem::path& soundfont) {
  const std::int64_t heard = FirstSound(recording, from);
  if (heard < 0 || moments.empty()) return {};
  Placing p{recording, moments, soundfont, std::vector<std::int64_t>(moments.size()),
            std::vector<std::int64_t>(moments.size())};
  std::vector<NoteOnset> onsets{FirstFind(p, heard)};
  for (std::size_t g = 1; g < moments.size(); ++g) {
    const double after = moments[g].frame - moments[0].frame;
    const std::vector<std::uint32_t>& m = moments[g].messages;
    if (std::none_of(m.begin(), m.end(), NoteOn)) {
      // Note-offs alone: left where they were sent.
      p.on[g] = p.off[g] = p.on[0] + static_cast<std::int64_t>(std::ceil(after / kBlock));
      continue;
    }
    onsets.push_back(LaterFind(p, g));
  }
  return onsets;
}

Dropouts DropoutsFind(const std::vector<float>& samples, std::int64_t from) {
  Dropouts found;
  auto end = static_cast<std::int64_t>(samples.size());
  while (end > from && std::abs(samples[end - 1]) < kSoundingLevel) --end;
  const auto note = [&](std::int64_t at) {
    if (found.firstAt < 0) found.firstAt = at;
  };
  const auto peak = [&](std::int64_t lo, std::int64_t hi) {
    lo = std::max<std::int64_t>(0, lo);
    hi = std::min<std::int64_t>(static_cast<std::int64_t>(samples.size()), hi);
    float p = 0;
    for (std::int64_t j = lo; j < hi; ++j) p = std::max(p, std::abs(samples[j]));
    return p;
  };
  std::int64_t zeros = 0;
  for (std::int64_t i = std::max<std::int64_t>(from, 1); i < end; ++i) {
    if (samples[i] == 0.0f) {
      // Silence that a sounding note broke off into; a note dies away to
      // zero only through samples far below hearing.
      const std::int64_t start = i - kZeroRun + 1;
      if (++zeros == kZeroRun && peak(start - kAroundFrames, start) >= kSoundingLevel) {
        ++found.zeroRuns;
        note(start);
      }
      continue;
    }
    zeros = 0;
    const float step = std::abs(samples[i] - samples[i - 1]);
    if (step < kStepLevel) continue;
    if (step > kStepShare * peak(i - kAroundFrames, i + kAroundFrames)) {
      ++found.discontinuities;
      note(i);
    }
  }
  return found;
}

float PeakFrom(const std::vector<float>& samples, std::int64_t from) {
  float peak = 0;
  for (auto i = static_cast<std::size_t>(std::max<std::int64_t>(from, 0)); i < samples.size(); ++i)
    peak = std::max(peak, std::abs(samples[i]));
  return peak;
}

}  // namespace vandu
