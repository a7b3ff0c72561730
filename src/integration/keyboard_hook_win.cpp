#include "integration/keyboard_hook.h"
#include "integration/keyboard_hook_testing.h"

#include <utility>

#include "runtime/scoped_win.h"

namespace ekranix::integration {

namespace {

struct HookThread {
  runtime::ScopedKernelHandle thread;
  DWORD id = 0;
};

struct KeyboardHookState {
  HookThread running;  // main thread only
  // The hook thread's own: written before the thread starts, read only by it while it runs.
  HookKeyboard keyboard;
};
KeyboardHookState state;

struct StartRecord {
  HANDLE ready;   // set once the hook is in place or has failed
  bool hooked;
};

LRESULT CALLBACK LowLevelKeyboard(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HC_ACTION) {
    const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lparam);
    const bool up = (key->flags & LLKHF_UP) != 0;
    const HookAction action = HookKeyEvent(state.keyboard, key->vkCode, up, HeldModifierKeys());
    if (action.post >= 0) {
      for (const HookedKey& hooked : state.keyboard.keys) {
        if (hooked.id != action.post) continue;
        PostMessageW(reinterpret_cast<HWND>(hooked.window), WM_HOTKEY, static_cast<WPARAM>(hooked.id),
                     MAKELPARAM(hooked.modifiers, hooked.virtualKey));
        break;
      }
    }
    if (action.swallow) return 1;
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

DWORD WINAPI RunHookThread(void* parameter) {
  auto* start = static_cast<StartRecord*>(parameter);
  MSG message;
  // The thread's message queue exists before the stop request can be posted to it.
  PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
  const runtime::ScopedHook hook(SetWindowsHookExW(WH_KEYBOARD_LL, LowLevelKeyboard, GetModuleHandleW(nullptr), 0));
  start->hooked = static_cast<bool>(hook);
  SetEvent(start->ready);  // start is the starter's and goes away after this
  if (!hook) return 1;
  // The system calls the hook from inside this wait.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}

}  // namespace

unsigned HeldModifierKeys() {
  const auto down = [](int key) { return (GetAsyncKeyState(key) & 0x8000) != 0; };
  unsigned modifiers = 0;
  if (down(VK_MENU)) modifiers |= HOOK_MOD_ALT;
  if (down(VK_CONTROL)) modifiers |= HOOK_MOD_CONTROL;
  if (down(VK_SHIFT)) modifiers |= HOOK_MOD_SHIFT;
  if (down(VK_LWIN) || down(VK_RWIN)) modifiers |= HOOK_MOD_WIN;
  return modifiers;
}

bool StartKeyboardHook(const std::vector<HookedKey>& keys) {
  StopKeyboardHook();
  state.keyboard = HookKeyboard{keys, {}};
  const runtime::ScopedKernelHandle ready(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!ready) return false;
  StartRecord start{ready.Get(), false};
  DWORD id = 0;
  runtime::ScopedKernelHandle thread(CreateThread(nullptr, 0, RunHookThread, &start, 0, &id));
  if (!thread) return false;
  // The thread answers at once: it only sets its hook (and start lives on this stack).
  WaitForSingleObject(ready.Get(), INFINITE);
  if (!start.hooked) {
    WaitForSingleObject(thread.Get(), INFINITE);
    return false;
  }
  state.running = HookThread{std::move(thread), id};
  return true;
}

void StopKeyboardHook() {
  if (!state.running.thread) return;
  PostThreadMessageW(state.running.id, WM_QUIT, 0, 0);
  // Its loop ends at the next message; the keys are then free to be replaced.
  WaitForSingleObject(state.running.thread.Get(), INFINITE);
  state.running = HookThread{};
}

DWORD KeyboardHookThreadId() { return state.running.id; }

}  // namespace ekranix::integration
