#include "platform/sdl/font_lookup.h"

#include <fontconfig/fontconfig.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace vandu {

namespace {

struct PatternFree {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternFree>;

// Copies the `n`th value of a property, since fontconfig's string belongs to the pattern and goes
// with it. A missing value gives an empty string.
std::string StringOf(FcPattern* pattern, const char* object, int n = 0) {
  FcChar8* value = nullptr;
  if (FcPatternGetString(pattern, object, n, &value) != FcResultMatch) return {};
  return reinterpret_cast<const char*>(value);
}

// A face lists its family under several names (Latin and localised).
std::string FamilyNamed(FcPattern* pattern, const std::string& wanted) {
  // Stops at the wanted name or at the first index past the last name, where StringOf gives an
  // empty string.
  for (int n = 0;; ++n) {
    std::string family = StringOf(pattern, FC_FAMILY, n);
    if (family.empty() || family == wanted) return family;
  }
}

// fontconfig's best match for `query`, or nothing when even the fallback lacks Japanese.
std::optional<FontFile> BestMatch(Pattern query, const std::string& wanted) {
  // Both substitutions have to come before FcFontMatch, which expects a query completed by the
  // configuration's rules and the defaults.
  FcConfigSubstitute(nullptr, query.get(), FcMatchPattern);
  FcDefaultSubstitute(query.get());
  FcResult result = FcResultNoMatch;
  Pattern match(FcFontMatch(nullptr, query.get(), &result));
  if (!match) return std::nullopt;
  // `langs` points into `match`, so it is not destroyed here.
  FcLangSet* langs = nullptr;
  if (FcPatternGetLangSet(match.get(), FC_LANG, 0, &langs) != FcResultMatch ||
      FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) == FcLangDifferentLang) {
    return std::nullopt;
  }
  FontFile font;
  font.path = StringOf(match.get(), FC_FILE);
  FcPatternGetInteger(match.get(), FC_INDEX, 0, &font.index);
  font.family = FamilyNamed(match.get(), wanted);
  // The wanted name is not among the face's names, so its first one is reported and the caller
  // sees that the two differ.
  if (font.family.empty()) font.family = StringOf(match.get(), FC_FAMILY);
  if (font.path.empty()) return std::nullopt;
  return font;
}

Pattern JapaneseQuery() {
  Pattern query(FcPatternCreate());
  FcPatternAddString(query.get(), FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  return query;
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// Whether a cache could be written in `dir`: it is a folder that can be
// written, or the nearest folder above it that is can be.
bool CacheFolderWritable(const fs::path& dir) {
  std::error_code error;
  fs::path at = dir;
  while (!fs::exists(at, error) && at.has_relative_path()) at = at.parent_path();
  return fs::is_directory(at, error) && access(at.c_str(), W_OK) == 0;
}

// fontconfig's configuration as read from its files, with its fonts. When
// the fonts' caches are out of date and none of the configured cache folders
// can be written, fontconfig would say so once for each font folder it reads
// ("No writable cache directories", twenty lines and more); the game loses
// nothing without a cache but a few milliseconds, so fontconfig then writes
// its caches for this run into a folder of the game's own, `scratch`, made
// here and removed by the caller.
bool ConfigLoad(fs::path& scratch) {
  FcConfig* config = FcInitLoadConfig();
  if (!config) return false;
  bool writable = false;
  FcStrList* dirs = FcConfigGetCacheDirs(config);
  for (FcChar8* dir; !writable && (dir = FcStrListNext(dirs));) {
    writable = CacheFolderWritable(reinterpret_cast<const char*>(dir));
  }
  FcStrListDone(dirs);
  std::error_code error;
  std::string folder = (fs::temp_directory_path(error) / "vandu-fontconfig-XXXXXX").string();
  if (!writable && !error && folder.find_first_of("&<>") == std::string::npos &&
      mkdtemp(folder.data())) {
    scratch = folder;
    const std::string added = "<fontconfig><cachedir>" + folder + "</cachedir></fontconfig>";
    FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(added.c_str()),
                                   FcFalse);
  }
  const bool built = FcConfigBuildFonts(config) && FcConfigSetCurrent(config);
  FcConfigDestroy(config);  // the current configuration keeps a reference of its own
  return built;
}

}  // namespace

std::optional<FontFile> JapaneseFontFind(std::string_view family) {
  fs::path scratch;
  const bool loaded = ConfigLoad(scratch);
  if (!scratch.empty()) {
    std::error_code error;
    fs::remove_all(scratch, error);
  }
  if (!loaded) return std::nullopt;
  const std::string name(family);
  Pattern named = JapaneseQuery();
  FcPatternAddString(named.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  std::optional<FontFile> font = BestMatch(std::move(named), name);
  if (font && font->family == name) return font;

  // Not installed: a monospaced Japanese face takes its place.
  Pattern mono = JapaneseQuery();
  FcPatternAddInteger(mono.get(), FC_SPACING, FC_MONO);
  FcPatternAddString(mono.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>("monospace"));
  std::optional<FontFile> substitute = BestMatch(std::move(mono), name);
  return substitute ? substitute : font;
}

}  // namespace vandu
