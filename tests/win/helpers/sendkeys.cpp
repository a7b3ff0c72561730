// sendkeys VK [VK...]: presses the given virtual keys together through SendInput (the
// first ones held as modifiers, the last one tapped), then releases them in reverse order.
// Keys are decimal virtual-key codes, for example 44 for PrintScreen and 17 for Ctrl.
#include <windows.h>

#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::vector<INPUT> inputs;
  for (int i = 1; i < argc; ++i) {
    INPUT down{};
    down.type = INPUT_KEYBOARD;
    down.ki.wVk = static_cast<WORD>(std::strtol(argv[i], nullptr, 10));
    inputs.push_back(down);
  }
  for (int i = argc - 1; i >= 1; --i) {
    INPUT up = inputs[i - 1];
    up.ki.dwFlags = KEYEVENTF_KEYUP;
    inputs.push_back(up);
  }
  const UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  return sent == inputs.size() ? 0 : 1;
}
