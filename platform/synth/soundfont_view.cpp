/*
 * Presents a soundfont to FluidSynth as one continuous byte stream in which the preset tables have
 * been swapped for a cut copy held in memory. CutLayout walks the file's lists once and records
 * the stream as consecutive parts, which Read then stitches together from memory or from the open
 * file. FluidSynth reaches a view through the callbacks from ViewOpen to ViewClose, which add the
 * read position a view lacks. SoundfontCutLoad opens the view first and parks it in a thread-local
 * variable, and ViewOpen takes it from there when the load asks for the same path.
 */
#include "platform/synth/soundfont_view.h"

#include <fluidsynth.h>
#include <glib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/synth/soundfont_cut.h"

namespace vandu {

namespace {

constexpr std::int64_t kRiffHeaderSize = 12;  // "RIFF", its size, "sfbk"
constexpr std::int64_t kChunkHeaderSize = 8;  // the chunk's id and size

// Compares exactly four bytes, so `p` needs no terminating zero but must have four readable bytes.
bool IdIs(const std::uint8_t* p, const char* id) {
  return std::memcmp(p, id, 4) == 0;
}

}  // namespace

std::unique_ptr<SoundfontView> SoundfontView::Open(const std::filesystem::path& path, int bank,
                                                   int program, std::string* refusal) {
  std::string why;
  std::error_code error;
  // On failure the size is meaningless; `error` is tested before it is used.
  const auto fileSize = static_cast<std::int64_t>(std::filesystem::file_size(path, error));
  std::FILE* file = error ? nullptr : std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    why = error ? error.message() : std::strerror(errno);
  } else {
    // From here the view owns the file, so a refusal below closes it through the destructor.
    std::unique_ptr<SoundfontView> view(new SoundfontView(file));
    if (view->CutLayout(fileSize, bank, program, why)) return view;
  }
  if (refusal) *refusal = why;
  return nullptr;
}

SoundfontView::~SoundfontView() {
  std::fclose(file_);
}

// Walks the file with FileRead, since Read needs the finished layout. `parts_` and `size_` are set
// as the last step, so a refusal leaves the view empty.
bool SoundfontView::CutLayout(std::int64_t fileSize, int bank, int program, std::string& why) {
  const auto refuse = [&why](std::string reason) {
    why = std::move(reason);
    return false;
  };
  std::uint8_t header[kRiffHeaderSize];
  if (!FileRead(0, header, kRiffHeaderSize) || !IdIs(header, "RIFF") || !IdIs(header + 8, "sfbk"))
    return refuse("not a soundfont (no RIFF sfbk header)");
  // A RIFF size leaves out the eight bytes of id and size before it: a size field of 992 puts the
  // end at 1000. Bytes after that end are tolerated but not used.
  const std::int64_t riffEnd = kChunkHeaderSize + U32Of(header + 4);
  if (riffEnd > fileSize) {
    return refuse("its RIFF chunk claims " + std::to_string(riffEnd) + " bytes, the file holds " +
                  std::to_string(fileSize));
  }

  // The three lists the format has, in its order; whatever follows the
  // tables is left out.
  std::vector<Part> parts{Part{0, kRiffHeaderSize, 0, {header, header + kRiffHeaderSize}}};
  // `size` is where the next part starts in the view, `at` where the next list starts in the file.
  std::int64_t size = kRiffHeaderSize;
  // Set by the sdta list, which the loop's order puts before pdta, so the cast to unsigned below
  // does not see the -1.
  std::int64_t sampleDataBytes = -1;
  std::int64_t at = kRiffHeaderSize;
  for (const char* type : {"INFO", "sdta", "pdta"}) {
    std::uint8_t list[kRiffHeaderSize];  // "LIST", its size and its type
    if (at + kRiffHeaderSize > riffEnd || !FileRead(at, list, kRiffHeaderSize) ||
        !IdIs(list, "LIST") || !IdIs(list + 8, type)) {
      return refuse(std::string("no ") + type + " list where the format puts it");
    }
    const std::int64_t bodySize = U32Of(list + 4);
    const std::int64_t bodyEnd = at + kChunkHeaderSize + bodySize;
    if (bodySize < 4) return refuse(std::string("its ") + type + " list is shorter than its type");
    if (bodyEnd > riffEnd) {
      return refuse(std::string("its ") + type + " list runs past the end of the file");
    }
    // Chunks start on even offsets: a list at 12 with a body of 5 bytes ends at 25, and the next
    // begins at 26.
    const std::int64_t next = bodyEnd + (bodySize & 1);
    if (IdIs(list + 8, "sdta")) {
      std::uint8_t samples[kChunkHeaderSize];
      if (bodySize < 4 + kChunkHeaderSize || !FileRead(at + kRiffHeaderSize, samples, 8) ||
          !IdIs(samples, "smpl")) {
        return refuse("its sdta list holds no smpl chunk");
      }
      sampleDataBytes = U32Of(samples + 4);
      // The list's body also holds its type and the smpl header: a body of 100 bytes leaves at
      // most 88 for samples.
      if (sampleDataBytes > bodySize - 4 - kChunkHeaderSize) {
        return refuse("its smpl chunk runs past the end of its list");
      }
    }
    if (!IdIs(list + 8, "pdta")) {
      const std::int64_t length = std::min(next, riffEnd) - at;
      // Empty `bytes` is what tells Read to fetch this part from the file.
      parts.push_back(Part{size, length, at, {}});
      size += length;
      at = next;
      continue;
    }
    // Read only once its size is known to be one the format allows.
    const std::int64_t tablesSize = bodySize - 4;
    if (tablesSize > static_cast<std::int64_t>(kPresetTablesMaxBytes)) {
      return refuse("its preset tables claim " + std::to_string(tablesSize) +
                    " bytes, more than the format can hold");
    }
    std::vector<std::uint8_t> tables(static_cast<std::size_t>(tablesSize));
    if (!FileRead(at + kRiffHeaderSize, tables.data(), tablesSize)) {
      return refuse("its preset tables cannot be read");
    }
    std::string cutRefusal;
    const std::optional<std::vector<std::uint8_t>> kept = PresetTablesCut(
        tables, bank, program, static_cast<std::uint64_t>(sampleDataBytes), &cutRefusal);
    if (!kept) return refuse(cutRefusal);
    std::vector<std::uint8_t> cut;
    // The list's size counts its four-byte type: 1000 bytes of kept tables give a size of 1004.
    ChunkHeaderAppend(cut, "LIST", 4 + kept->size());
    cut.insert(cut.end(), list + 8, list + 12);
    cut.insert(cut.end(), kept->begin(), kept->end());
    // Taken before the move below, which empties `cut`.
    const auto length = static_cast<std::int64_t>(cut.size());
    parts.push_back(Part{size, length, 0, std::move(cut)});
    size += length;
  }
  std::vector<std::uint8_t> riff;
  // The total is known only now that the tables are cut. The new header replaces the first eight
  // bytes of the first part and leaves "sfbk" behind them.
  ChunkHeaderAppend(riff, "RIFF", static_cast<std::size_t>(size - kChunkHeaderSize));
  std::copy(riff.begin(), riff.end(), parts.front().bytes.begin());
  parts_ = std::move(parts);
  size_ = size;
  return true;
}

// Seeks before reading, so calls may come in any order; a short read counts as failure.
bool SoundfontView::FileRead(std::int64_t at, void* to, std::int64_t count) {
  return std::fseek(file_, static_cast<long>(at), SEEK_SET) == 0 &&
         std::fread(to, 1, static_cast<std::size_t>(count), file_) ==
             static_cast<std::size_t>(count);
}

// The parts lie end to end from 0, so one pass in order is enough. With a first part of 12 bytes,
// reading 20 from 10 copies 2 from memory, then 18 from the start of the next part. After a failed
// file read, `to` may be partly written.
bool SoundfontView::Read(std::int64_t at, void* to, std::int64_t count) {
  // Subtracting, rather than adding `at` and `count`, keeps a huge count from overflowing.
  if (at < 0 || count < 0 || count > size_ - at) return false;
  auto* out = static_cast<std::uint8_t*>(to);
  for (const Part& part : parts_) {
    if (count == 0) break;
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

// The view SoundfontCutLoad opened, for the synthesizer's first open of the
// same file on the same thread: the file is taken apart once.
thread_local std::unique_ptr<SoundfontView> openedView;
thread_local std::string openedPath;

// Moving the parked view out leaves the variable null, so a later open of the file builds a fresh
// view. A parked view for another path is dropped and closed.
void* ViewOpen(const char* filename) {
  std::unique_ptr<SoundfontView> view = std::move(openedView);
  if (!view || openedPath != filename) {
    view = SoundfontView::Open(filename, kSynthPresetBank, kSynthPresetProgram);
  }
  return view ? new OpenView{std::move(view)} : nullptr;
}

int ViewRead(void* buffer, fluid_long_long_t count, void* handle) {
  auto* open = static_cast<OpenView*>(handle);
  // A failed read leaves the position where it was.
  if (!open->view->Read(open->at, buffer, count)) return FLUID_FAILED;
  open->at += count;
  return FLUID_OK;
}

int ViewSeek(void* handle, fluid_long_long_t offset, int origin) {
  auto* open = static_cast<OpenView*>(handle);
  const std::int64_t from = origin == SEEK_SET   ? 0
                            : origin == SEEK_CUR ? open->at
                                                 : open->view->Size();
  // A position past the end is accepted here; the next read there fails.
  if (from + offset < 0) return FLUID_FAILED;
  open->at = from + offset;
  return FLUID_OK;
}

fluid_long_long_t ViewTell(void* handle) {
  return static_cast<OpenView*>(handle)->at;
}

int ViewClose(void* handle) {
  // Destroys the view with the handle, which closes the file.
  delete static_cast<OpenView*>(handle);
  return FLUID_OK;
}

}  // namespace

void SoundfontCutLoaderAdd(fluid_synth_t* synth, fluid_settings_t* settings) {
  fluid_sfloader_t* loader = new_fluid_defsfloader(settings);
  if (loader == nullptr) return;
  // FluidSynth's own parser stays in use; the callbacks replace just its file access.
  fluid_sfloader_set_callbacks(loader, ViewOpen, ViewRead, ViewSeek, ViewTell, ViewClose);
  // The synthesizer owns it from now on and tries it first.
  fluid_synth_add_sfloader(synth, loader);
}

namespace {

void GlibLogQuiet(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

}  // namespace

int SoundfontCutLoad(fluid_synth_t* synth, fluid_settings_t* settings,
                     const std::filesystem::path& path, std::string& why) {
  openedView = SoundfontView::Open(path, kSynthPresetBank, kSynthPresetProgram, &why);
  if (!openedView) return FLUID_FAILED;
  // Must be set before the load, as ViewOpen compares it with the name FluidSynth passes.
  openedPath = path.string();
  SoundfontCutLoaderAdd(synth, settings);
  // Should the synthesizer's own reader refuse the font all the same, its
  // last loader hands it to libinstpatch, which reports what it makes of it
  // through GLib's log under no domain of its own, each report after a blank
  // line; the game already says in its one line that the font could not be
  // loaded.
  const guint quiet =
      g_log_set_handler(nullptr, static_cast<GLogLevelFlags>(G_LOG_LEVEL_MASK & ~G_LOG_LEVEL_ERROR),
                        GlibLogQuiet, nullptr);
  const int font = fluid_synth_sfload(synth, path.c_str(), 1);
  // The handler is process-wide, so it stays in place no longer than the load.
  g_log_remove_handler(nullptr, quiet);
  // Closes the view if no open took it; otherwise this is already null.
  openedView.reset();
  if (font == FLUID_FAILED) why = "the synthesizer cannot read it";
  return font;
}

}  // namespace vandu
