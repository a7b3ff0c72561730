// Input: keys and text through SendInput, and whether another program holds a hotkey.
#include <windows.h>

#include <cstdio>

#include "driver.h"
#include "screen_pictures.h"
#include "test_support.h"
#include "window_events.h"

namespace ekdriver {
namespace {

bool SendInputs(std::vector<INPUT>& inputs) {
  return SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size();
}

// Key presses for the virtual keys args[first...], all down, then up in reverse order.
bool KeyInputs(const Arguments& args, size_t first, std::vector<INPUT>* inputs) {
  std::vector<WORD> keys;
  for (size_t i = first; i < args.size(); ++i) {
    unsigned long long key = 0;
    if (!ParseNumber(args[i], &key) || key == 0 || key > 254) return false;
    keys.push_back(static_cast<WORD>(key));
  }
  if (keys.empty()) return false;
  const std::vector<INPUT> press = ekranix::testing::KeyPressInputs(keys);
  inputs->insert(inputs->end(), press.begin(), press.end());
  return true;
}

}  // namespace

int Type(const Arguments& args) {
  if (args.size() != 1) return 2;
  std::vector<INPUT> inputs;
  for (const wchar_t character : args[0]) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wScan = character;
    input.ki.dwFlags = KEYEVENTF_UNICODE;
    inputs.push_back(input);
    input.ki.dwFlags |= KEYEVENTF_KEYUP;
    inputs.push_back(input);
  }
  return SendInputs(inputs) ? 0 : 1;
}

int Key(const Arguments& args) {
  std::vector<INPUT> inputs;
  if (!KeyInputs(args, 0, &inputs)) return 2;
  return SendInputs(inputs) ? 0 : 1;
}

int Tap(const Arguments& args) {
  unsigned long long count = 0;
  if (args.size() < 2 || !ParseNumber(args[0], &count) || count == 0 || count > 100) return 2;
  std::vector<INPUT> inputs;
  for (unsigned long long n = 0; n < count; ++n)
    if (!KeyInputs(args, 1, &inputs)) return 2;
  return SendInputs(inputs) ? 0 : 1;
}

int Held(const Arguments& args) {
  unsigned long long modifiers = 0, key = 0;
  if (args.size() != 2 || !ParseNumber(args[0], &modifiers) || !ParseNumber(args[1], &key)) return 2;
  if (RegisterHotKey(nullptr, 1, static_cast<UINT>(modifiers), static_cast<UINT>(key))) {
    UnregisterHotKey(nullptr, 1);
    return 1;
  }
  return 0;
}

// presschange VK GAP_MS CHANGE_MS HOLD_MS: presses VK, again GAP_MS after the first press,
// and CHANGE_MS after it covers the primary screen with a flat magenta window (not
// activated), which stays HOLD_MS; prints "GAP CHANGE", the times as they came (ms).
int PressChange(const Arguments& args) {
  long long values[4];
  if (args.size() != 4 || !ParseNumbers(args, 0, 4, values)) return 2;
  const std::vector<WORD> key{static_cast<WORD>(values[0])};
  LARGE_INTEGER frequency, start, now;
  QueryPerformanceFrequency(&frequency);
  const auto elapsed = [&] {
    QueryPerformanceCounter(&now);
    return 1000.0 * static_cast<double>(now.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
  };
  const ekranix::testing::Picture cover = ekranix::testing::MakePicture(
      GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), [](int, int) { return 0xFF00FFu; });
  // Made and painted beside the screen beforehand: at the change it only moves onto it.
  const ekranix::testing::PictureWindow shown(cover, -cover.width - 100, 0, WS_POPUP, L"presschange", false);
  if (!shown.handle()) return 1;
  UpdateWindow(shown.handle());
  ekranix::testing::PumpMessagesUntil([] { return false; }, 300);
  QueryPerformanceCounter(&start);
  if (!ekranix::testing::PressKeys(key)) return 1;
  while (elapsed() < static_cast<double>(values[1])) Sleep(0);
  const double gap = elapsed();
  if (!ekranix::testing::PressKeys(key)) return 1;
  while (elapsed() < static_cast<double>(values[2])) Sleep(0);
  SetWindowPos(shown.handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  UpdateWindow(shown.handle());
  GdiFlush();
  std::printf("%.1f %.1f\n", gap, elapsed());
  std::fflush(stdout);
  ekranix::testing::PumpMessagesUntil([] { return false; }, static_cast<DWORD>(values[3]));
  return 0;
}

}  // namespace ekdriver
