// Finds the labels' face through fontconfig.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vandu {

struct FontFile {
  std::string path;
  int index = 0;       // face index inside a collection
  std::string family;  // what fontconfig says the face is called
};

// The face named `family` with Japanese glyphs; when no such face is
// installed, the best monospaced face with Japanese glyphs fontconfig offers.
std::optional<FontFile> JapaneseFontFind(std::string_view family);

}  // namespace vandu
