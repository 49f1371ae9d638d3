/*
 * Converts UTF-8 to UTF-16, measuring first and then filling, and completes lone carriage returns
 * for message boxes.
 */
#include "platform/win32/wide_text.h"

#include <windows.h>

namespace vandu {

std::wstring WideOf(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), n);
  return wide;
}

std::wstring MessageTextOf(std::string_view prompt) {
  std::wstring text;
  for (wchar_t c : WideOf(prompt)) {
    // "A\rB" becomes "A\r\nB", while "A\r\nB" stays as it is.
    const bool loneReturn = !text.empty() && text.back() == L'\r' && c != L'\n';
    if (loneReturn) text += L'\n';
    text += c;
  }
  // A return at the very end has no next character to complete it in the loop.
  if (!text.empty() && text.back() == L'\r') text += L'\n';
  return text;
}

}  // namespace vandu
