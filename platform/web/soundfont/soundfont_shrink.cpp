#include "platform/web/soundfont/soundfont_shrink.h"

// libinstpatch may write into the file it read the font from when it saves
// (its samples stay stored there), so the font is read from a copy made
// beside `out`, and `in` is opened for nothing but that copy.
#include <libinstpatch/libinstpatch.h>

#include <mutex>
#include <vector>

namespace vandu {

namespace {

// Removes the children of `type` that no zone of the font refers to; returns how many.
int OrphansRemove(IpatchSF2* font, GType type) {
  int removed = 0;
  IpatchList* items = ipatch_container_get_children(IPATCH_CONTAINER(font), type);
  for (GList* i = items->items; i; i = i->next) {
    IpatchList* users = ipatch_sf2_get_zone_references(IPATCH_ITEM(i->data));
    if (!users->items) {
      ipatch_item_remove(IPATCH_ITEM(i->data));
      ++removed;
    }
    g_object_unref(users);
  }
  g_object_unref(items);
  return removed;
}

std::string Why(const std::string& what, GError* err) {
  std::string why = what + ": " + (err ? err->message : "failed");
  if (err) g_error_free(err);
  return why;
}

}  // namespace

ShrinkResult SoundfontShrink(const std::filesystem::path& in, const std::filesystem::path& out,
                             int bank, int program) {
  static std::once_flag initialized;
  std::call_once(initialized, ipatch_init);
  namespace fs = std::filesystem;
  ShrinkResult result;

  const fs::path copy = fs::path(out).concat(".whole");
  std::error_code copied;
  fs::copy_file(in, copy, fs::copy_options::overwrite_existing, copied);
  if (copied) {
    result.error = "cannot open " + in.string() + ": " + copied.message();
    return result;
  }
  fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write);

  GError* err = nullptr;
  IpatchFileHandle* file = ipatch_file_identify_open(copy.c_str(), &err);
  IpatchSF2Reader* reader = nullptr;  // owns `file` from here on
  IpatchSF2* font = nullptr;
  if (!file) {
    result.error = Why("cannot open " + in.string(), err);
  } else {
    reader = ipatch_sf2_reader_new(file);
    font = ipatch_sf2_reader_load(reader, &err);
    if (!font) result.error = Why("cannot read " + in.string(), err);
  }
  if (font) {
    // Every other preset goes, and with it what only it used.
    std::vector<IpatchItem*> others;
    bool kept = false;
    IpatchList* presets =
        ipatch_container_get_children(IPATCH_CONTAINER(font), IPATCH_TYPE_SF2_PRESET);
    for (GList* p = presets->items; p; p = p->next) {
      int presetBank = -1, presetProgram = -1;
      g_object_get(p->data, "bank", &presetBank, "program", &presetProgram, nullptr);
      if (presetBank == bank && presetProgram == program) {
        kept = true;
      } else {
        others.push_back(IPATCH_ITEM(p->data));
      }
    }
    result.presets = others.size() + (kept ? 1 : 0);
    if (!kept) {
      result.error = "no preset " + std::to_string(bank) + ":" + std::to_string(program);
    } else {
      for (IpatchItem* preset : others) ipatch_item_remove(preset);
      // Then the instruments no preset plays, then the samples no instrument does.
      result.instrumentsRemoved = OrphansRemove(font, IPATCH_TYPE_SF2_INST);
      result.samplesRemoved = OrphansRemove(font, IPATCH_TYPE_SF2_SAMPLE);
      if (ipatch_base_save_to_filename(IPATCH_BASE(font), out.c_str(), &err)) {
        result.ok = true;
      } else {
        result.error = Why("cannot write " + out.string(), err);
      }
    }
    g_object_unref(presets);
  }
  if (font) g_object_unref(font);
  if (reader) g_object_unref(reader);
  fs::remove(copy);
  if (result.ok) {
    fs::permissions(out, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                             fs::perms::others_read);
  }
  return result;
}

}  // namespace vandu
