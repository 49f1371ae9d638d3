/*
 * Lays a soundfont out as a row of abutting parts, each backed by a range of the open file or by
 * bytes in memory, and feeds it to FluidSynth through file callbacks. Open builds the layout once
 * by walking the RIFF chunks; from then on Read only looks offsets up in it. The view itself keeps
 * no read position: the callbacks hold one beside it in OpenView, which FluidSynth carries as its
 * handle.
 */
#include "platform/synth/soundfont_view.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cstring>
#include <system_error>

#include "platform/synth/soundfont_cut.h"

namespace vandu {

namespace {

constexpr std::int64_t kRiffHeaderSize = 12;  // "RIFF", its size, "sfbk"
constexpr std::int64_t kChunkHeaderSize = 8;  // the chunk's id and size

bool IdIs(const std::uint8_t* p, const char* id) {
  return std::memcmp(p, id, 4) == 0;
}

}  // namespace

std::unique_ptr<SoundfontView> SoundfontView::Open(const std::filesystem::path& path, int bank,
                                                   int program) {
  std::error_code error;
  const auto fileSize = static_cast<std::int64_t>(std::filesystem::file_size(path, error));
  if (error) return nullptr;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return nullptr;
  // From here the view owns the file, so its destructor closes it on whichever path it goes.
  std::unique_ptr<SoundfontView> view(new SoundfontView(file));
  // CutLayout sets parts_ and size_ only when it succeeds, so after a failure this one part
  // spanning the whole file is the entire layout, and Cut() reports false.
  if (!view->CutLayout(fileSize, bank, program)) {
    view->parts_ = {Part{0, fileSize, 0, {}}};
    view->size_ = fileSize;
  }
  return view;
}

SoundfontView::~SoundfontView() {
  std::fclose(file_);
}

bool SoundfontView::CutLayout(std::int64_t fileSize, int bank, int program) {
  std::uint8_t header[kRiffHeaderSize];
  if (!FileRead(0, header, kRiffHeaderSize) || !IdIs(header, "RIFF") || !IdIs(header + 8, "sfbk"))
    return false;
  // The size field leaves out the 8 bytes of id and size: a field of 1000 puts the end at 1008.
  const std::int64_t riffEnd = kChunkHeaderSize + U32Of(header + 4);
  if (riffEnd > fileSize) return false;

  std::vector<Part> parts{Part{0, kRiffHeaderSize, 0, {header, header + kRiffHeaderSize}}};
  std::int64_t size = kRiffHeaderSize;
  bool cut = false;
  for (std::int64_t at = kRiffHeaderSize; at + kRiffHeaderSize <= riffEnd;) {
    std::uint8_t chunk[kRiffHeaderSize];  // id, size and, for a list, its type
    if (!FileRead(at, chunk, kRiffHeaderSize)) return false;
    const std::int64_t bodySize = U32Of(chunk + 4);
    if (at + kChunkHeaderSize + bodySize > riffEnd) return false;
    // RIFF pads odd bodies to an even length without counting the pad: a 5-byte body at 100 ends
    // at 113 and the next chunk starts at 114.
    const std::int64_t next = at + kChunkHeaderSize + bodySize + (bodySize & 1);
    if (!cut && IdIs(chunk, "LIST") && IdIs(chunk + 8, "pdta")) {
      std::vector<std::uint8_t> tables(static_cast<std::size_t>(bodySize - 4));
      if (!FileRead(at + kRiffHeaderSize, tables.data(), bodySize - 4)) return false;
      const std::optional<std::vector<std::uint8_t>> kept = PresetTablesCut(tables, bank, program);
      if (!kept) return false;
      std::vector<std::uint8_t> list;
      ChunkHeaderAppend(list, "LIST", 4 + kept->size());
      list.insert(list.end(), chunk + 8, chunk + 12);
      list.insert(list.end(), kept->begin(), kept->end());
      const auto length = static_cast<std::int64_t>(list.size());
      parts.push_back(Part{size, length, 0, std::move(list)});
      size += length;
      cut = true;
    } else {
      // The last chunk's pad byte may lie outside the RIFF size; the minimum keeps the part from
      // running past riffEnd.
      const std::int64_t length = std::min(next, riffEnd) - at;
      parts.push_back(Part{size, length, at, {}});
      size += length;
    }
    at = next;
  }
  if (!cut) return false;
  // The total is known only now, so the id and size copied from the file are overwritten in the
  // first part; the "sfbk" after them stays.
  std::vector<std::uint8_t> riff;
  ChunkHeaderAppend(riff, "RIFF", static_cast<std::size_t>(size - kChunkHeaderSize));
  std::copy(riff.begin(), riff.end(), parts.front().bytes.begin());
  parts_ = std::move(parts);
  size_ = size;
  return true;
}

bool SoundfontView::FileRead(std::int64_t at, void* to, std::int64_t count) {
  return std::fseek(file_, static_cast<long>(at), SEEK_SET) == 0 &&
         std::fread(to, 1, static_cast<std::size_t>(count), file_) ==
             static_cast<std::size_t>(count);
}

bool SoundfontView::Read(std::int64_t at, void* to, std::int64_t count) {
  // Comparing with size_ - at avoids the overflow that at + count could have. A position past the
  // end fails here too.
  if (at < 0 || count < 0 || count > size_ - at) return false;
  auto* out = static_cast<std::uint8_t*>(to);
  for (const Part& part : parts_) {
    if (count == 0) break;
    // Parts are in order and without gaps, so the first one not skipped contains `at`. Reading 8
    // bytes from 10 takes 2 from the 12-byte header part, then 6 from the start of the next.
    if (at >= part.start + part.length) continue;
    const std::int64_t offset = at - part.start;
    const std::int64_t n = std::min(count, part.length - offset);
    if (!part.bytes.empty()) {
      std::memcpy(out, part.bytes.data() + offset, static_cast<std::size_t>(n));
    } else if (!FileRead(part.fileAt + offset, out, n)) {
      return false;
    }
    out += n;
    at += n;
    count -= n;
  }
  return count == 0;
}

namespace {

// FluidSynth's file operations on a view, which has no position of its own.
struct OpenView {
  std::unique_ptr<SoundfontView> view;
  std::int64_t at = 0;
};

void* ViewOpen(const char* filename) {
  std::unique_ptr<SoundfontView> view =
      SoundfontView::Open(filename, kSynthPresetBank, kSynthPresetProgram);
  return view ? new OpenView{std::move(view)} : nullptr;
}

int ViewRead(void* buffer, fluid_long_long_t count, void* handle) {
  auto* open = static_cast<OpenView*>(handle);
  // The position moves only after a complete read, so a failed one leaves it where it was.
  if (!open->view->Read(open->at, buffer, count)) return FLUID_FAILED;
  open->at += count;
  return FLUID_OK;
}

int ViewSeek(void* handle, fluid_long_long_t offset, int origin) {
  auto* open = static_cast<OpenView*>(handle);
  const std::int64_t from = origin == SEEK_SET   ? 0
                            : origin == SEEK_CUR ? open->at
                                                 : open->view->Size();
  // Only positions before the start are refused; one past the end is accepted, and the next read
  // there fails.
  if (from + offset < 0) return FLUID_FAILED;
  open->at = from + offset;
  return FLUID_OK;
}

fluid_long_long_t ViewTell(void* handle) {
  return static_cast<OpenView*>(handle)->at;
}

int ViewClose(void* handle) {
  delete static_cast<OpenView*>(handle);
  return FLUID_OK;
}

}  // namespace

void SoundfontCutLoaderAdd(fluid_synth_t* synth, fluid_settings_t* settings) {
  fluid_sfloader_t* loader = new_fluid_defsfloader(settings);
  if (loader == nullptr) return;
  fluid_sfloader_set_callbacks(loader, ViewOpen, ViewRead, ViewSeek, ViewTell, ViewClose);
  // The synthesizer owns it from now on and tries it first.
  fluid_synth_add_sfloader(synth, loader);
}

}  // namespace vandu
