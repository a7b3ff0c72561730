// sendkeys [--repeat N] [--down|--up] VK [VK...]: presses the given virtual keys together
// through SendInput (the first ones held as modifiers, the last one tapped), then releases
// them in reverse order. With --repeat N, the last key goes down N times before its one
// key-up, as the keyboard's auto-repeat sends a held key. With --down only the key-downs are
// sent (the keys stay down, as when their key-up never reached anyone), with --up only the
// key-ups. Keys are decimal virtual-key codes, for example 44 for PrintScreen and 17 for
// Ctrl. All of it is one SendInput call.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "window_events.h"

int main(int argc, char** argv) {
  int first = 1;
  long repeat = 1;
  if (argc > first + 1 && std::strcmp(argv[first], "--repeat") == 0) {
    repeat = std::strtol(argv[first + 1], nullptr, 10);
    first += 2;
  }
  bool downs = true, ups = true;
  if (argc > first && std::strcmp(argv[first], "--down") == 0) {
    ups = false;
    ++first;
  } else if (argc > first && std::strcmp(argv[first], "--up") == 0) {
    downs = false;
    ++first;
  }
  if (argc <= first || repeat < 1) return 2;
  std::vector<WORD> keys;
  for (int i = first; i < argc; ++i) keys.push_back(static_cast<WORD>(std::strtol(argv[i], nullptr, 10)));
  std::vector<INPUT> inputs;
  for (const INPUT& input : ekranix::testing::KeyPressInputs(keys, static_cast<int>(repeat))) {
    const bool up = (input.ki.dwFlags & KEYEVENTF_KEYUP) != 0;
    if (up ? ups : downs) inputs.push_back(input);
  }
  const UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  return sent == inputs.size() ? 0 : 1;
}
