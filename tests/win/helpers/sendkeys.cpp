// sendkeys [--repeat N] VK [VK...]: presses the given virtual keys together through SendInput
// (the first ones held as modifiers, the last one tapped), then releases them in reverse
// order. With --repeat N, the last key goes down N times before its one key-up, as the
// keyboard's auto-repeat sends a held key. Keys are decimal virtual-key codes, for example
// 44 for PrintScreen and 17 for Ctrl. All of it is one SendInput call.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "window_events.h"

int main(int argc, char** argv) {
  int first = 1;
  long repeat = 1;
  if (argc > 2 && std::strcmp(argv[1], "--repeat") == 0) {
    repeat = std::strtol(argv[2], nullptr, 10);
    first = 3;
  }
  if (argc <= first || repeat < 1) return 2;
  std::vector<WORD> keys;
  for (int i = first; i < argc; ++i) keys.push_back(static_cast<WORD>(std::strtol(argv[i], nullptr, 10)));
  std::vector<INPUT> inputs = ekranix::testing::KeyPressInputs(keys, static_cast<int>(repeat));
  const UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  return sent == inputs.size() ? 0 : 1;
}
