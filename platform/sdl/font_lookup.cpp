/*
 * Picks a font file with Japanese glyphs by asking fontconfig up to two questions. The first names
 * the wanted family, and its match is taken only when the family name agrees exactly, because
 * fontconfig answers with its nearest face when the named one is missing. The second asks for a
 * monospaced face instead. Both go through BestMatch, which turns down a face without Japanese.
 */
#include "platform/sdl/font_lookup.h"

#include <fontconfig/fontconfig.h>

#include <memory>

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

std::optional<FontFile> JapaneseFontFind(std::string_view family) {
  if (!FcInit()) return std::nullopt;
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
  // Without a monospaced substitute, the first query's face still serves, whatever its family; the
  // result is empty only when both queries failed.
  return substitute ? substitute : font;
}

}  // namespace vandu
