// soundfont_cut IN.sf2 OUT.sf2 [BANK PROGRAM]: writes a copy of a soundfont
// that keeps one preset (bank 0, program 0 unless given) with the
// instruments and samples it uses, and nothing else. The game plays only
// channel 1's default preset, so the page ships this cut, a small fraction
// of the whole General MIDI soundfont. A build-time tool on libinstpatch.
//
// libinstpatch may write into the file it read the font from when it saves
// (its samples stay stored there), so the tool reads a copy made beside OUT
// and never opens IN for more than that copy.
#include <libinstpatch/libinstpatch.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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

// The copy of the input that is read; it goes however the tool ends.
std::filesystem::path scratch;

[[noreturn]] void Fail(const std::string& what, GError* err) {
  if (!scratch.empty()) std::filesystem::remove(scratch);
  std::fprintf(stderr, "soundfont_cut: %s: %s\n", what.c_str(), err ? err->message : "failed");
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 5) {
    std::fprintf(stderr, "usage: soundfont_cut IN.sf2 OUT.sf2 [BANK PROGRAM]\n");
    return 2;
  }
  const int keepBank = argc == 5 ? std::atoi(argv[3]) : 0;
  const int keepProgram = argc == 5 ? std::atoi(argv[4]) : 0;
  ipatch_init();

  namespace fs = std::filesystem;
  const fs::path copy = fs::path(argv[2]).concat(".whole");
  fs::copy_file(argv[1], copy, fs::copy_options::overwrite_existing);
  fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write);
  scratch = copy;

  GError* err = nullptr;
  IpatchFileHandle* in = ipatch_file_identify_open(copy.c_str(), &err);
  if (!in) Fail(std::string("cannot open ") + argv[1], err);
  IpatchSF2Reader* reader = ipatch_sf2_reader_new(in);
  IpatchSF2* font = ipatch_sf2_reader_load(reader, &err);
  if (!font) Fail(std::string("cannot read ") + argv[1], err);

  // Every other preset goes, and with it what only it used.
  std::vector<IpatchItem*> others;
  bool kept = false;
  IpatchList* presets =
      ipatch_container_get_children(IPATCH_CONTAINER(font), IPATCH_TYPE_SF2_PRESET);
  for (GList* p = presets->items; p; p = p->next) {
    int bank = -1, program = -1;
    g_object_get(p->data, "bank", &bank, "program", &program, nullptr);
    if (bank == keepBank && program == keepProgram) {
      kept = true;
    } else {
      others.push_back(IPATCH_ITEM(p->data));
    }
  }
  if (!kept)
    Fail("no preset " + std::to_string(keepBank) + ":" + std::to_string(keepProgram), nullptr);
  for (IpatchItem* preset : others) ipatch_item_remove(preset);
  g_object_unref(presets);
  // Then the instruments no preset plays, then the samples no instrument does.
  const int instruments = OrphansRemove(font, IPATCH_TYPE_SF2_INST);
  const int samples = OrphansRemove(font, IPATCH_TYPE_SF2_SAMPLE);

  if (!ipatch_base_save_to_filename(IPATCH_BASE(font), argv[2], &err)) {
    Fail(std::string("cannot write ") + argv[2], err);
  }
  ipatch_file_close(in);
  g_object_unref(font);
  fs::remove(copy);
  fs::permissions(argv[2], fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                               fs::perms::others_read);
  std::printf("soundfont_cut: kept preset %d:%d of %zu (%d instruments, %d samples removed): %s\n",
              keepBank, keepProgram, others.size() + 1, instruments, samples, argv[2]);
  return 0;
}
