// What the commands share: their arguments, window names, rectangles.
#include <windows.h>

#include <cstdio>
#include <cwchar>

#include "driver.h"

namespace ekdriver {

std::string Utf8(const std::wstring& text) {
  // WideCharToMultiByte fails on a length of zero, so empty text returns before it.
  if (text.empty()) return std::string();
  const int size = static_cast<int>(text.size());
  // The first call only measures. Given an explicit length, it counts no terminator, so the string
  // gets exactly the converted bytes.
  const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, &utf8[0], length, nullptr, nullptr);
  return utf8;
}

namespace {

// Names joined by "|", each one the code gives a number; their bits together.
bool ParseNames(const std::wstring& text, unsigned long long* value) {
  *value = 0;
  for (size_t start = 0;;) {
    const size_t end = text.find(L'|', start);
    unsigned long long part = 0;
    // After the last bar end is npos, and substr cuts the oversized count to the rest of the text.
    // An empty part, as in "VK_TAB|", matches no name and fails the whole text.
    if (!CodeNumber(text.substr(start, end - start), &part)) return false;
    *value |= part;
    if (end == std::wstring::npos) return true;
    start = end + 1;
  }
}

}  // namespace

bool ParseNumber(const std::wstring& text, unsigned long long* value) {
  if (text.empty()) return false;
  wchar_t* end = nullptr;
  *value = std::wcstoull(text.c_str(), &end, 0);
  // Base 0 also reads a leading 0 as octal: "010" gives 8. MOD_CONTROL|MOD_SHIFT stops the number
  // parser at its first letter, and ParseNames then overwrites the value with 2 | 4 = 6.
  return (end && *end == L'\0') || ParseNames(text, value);
}

bool ParseNumbers(const Arguments& args, size_t first, size_t count, long long* values) {
  if (args.size() < first + count) return false;
  for (size_t i = 0; i < count; ++i) {
    const std::wstring& text = args[first + i];
    wchar_t* end = nullptr;
    values[i] = std::wcstoll(text.c_str(), &end, 0);
    // The signed parse lets negative coordinates through; empty text must be ruled out here, since
    // its end also points at a terminator.
    if (!text.empty() && end && *end == L'\0') continue;
    unsigned long long named = 0;
    if (!ParseNames(text, &named)) return false;
    values[i] = static_cast<long long>(named);
  }
  return true;
}

HWND FindNamedWindow(const std::wstring& name) {
  if (name.rfind(L"class:", 0) == 0) return FindWindowW(name.c_str() + 6, nullptr);
  if (name.rfind(L"title:", 0) == 0) return FindWindowW(nullptr, name.c_str() + 6);
  unsigned long long handle = 0;
  if (name.rfind(L"hwnd:", 0) == 0 && ParseNumber(name.substr(5), &handle)) {
    const HWND window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(handle));
    // A handle whose window is gone counts as not found.
    return IsWindow(window) ? window : nullptr;
  }
  return nullptr;
}

HWND WaitForWindow(const std::wstring& name, DWORD timeout_ms) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (const HWND window = FindNamedWindow(name)) return window;
    // Unsigned subtraction stays right when the tick count wraps, and a timeout of 0 still
    // searches once.
    if (GetTickCount() - start >= timeout_ms) return nullptr;
    Sleep(20);
  }
}

void PrintRect(const RECT& rect) {
  std::printf("%ld %ld %ld %ld", rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

void ScreenRects(HWND window, RECT* outer, RECT* client) {
  GetWindowRect(window, outer);
  GetClientRect(window, client);
  // The client rectangle starts at 0,0, so both its corners are mapped as two points.
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(client), 2);
}

}  // namespace ekdriver
