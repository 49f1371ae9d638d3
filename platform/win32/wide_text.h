// The game's UTF-8 texts as the UTF-16 the wide Windows functions take.
#pragma once

#include <string>
#include <string_view>

namespace vandu {

std::wstring WideOf(std::string_view utf8);
// A question's text for the message box: a carriage return on its own
// (as the game writes it) becomes the CR LF that breaks a line there.
std::wstring MessageTextOf(std::string_view prompt);

}  // namespace vandu
