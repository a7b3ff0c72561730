#include "integration/keyboard_hook.h"

namespace ekranix::integration {

namespace {

struct HookThread {
  HANDLE thread = nullptr;
  DWORD id = 0;
};
HookThread running;  // main thread only

// The hook thread's own: written before the thread starts, read only by it while it runs.
HookKeyboard keyboard;

struct StartRecord {
  HANDLE ready;   // set once the hook is in place or has failed
  bool hooked;
};

LRESULT CALLBACK LowLevelKeyboard(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HC_ACTION) {
    const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lparam);
    const bool up = (key->flags & LLKHF_UP) != 0;
    const HookAction action = HookKeyEvent(keyboard, key->vkCode, up, HeldModifierKeys());
    if (action.post >= 0) {
      for (const HookedKey& hooked : keyboard.keys) {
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
  const HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, LowLevelKeyboard, GetModuleHandleW(nullptr), 0);
  start->hooked = hook != nullptr;
  SetEvent(start->ready);  // start is the starter's and goes away after this
  if (!hook) return 1;
  // The system calls the hook from inside this wait.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  UnhookWindowsHookEx(hook);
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
  keyboard = HookKeyboard{keys, {}};
  StartRecord start{CreateEventW(nullptr, TRUE, FALSE, nullptr), false};
  if (!start.ready) return false;
  DWORD id = 0;
  const HANDLE thread = CreateThread(nullptr, 0, RunHookThread, &start, 0, &id);
  // The thread answers at once: it only sets its hook (and start lives on this stack).
  if (thread) WaitForSingleObject(start.ready, INFINITE);
  CloseHandle(start.ready);
  if (!thread) return false;
  if (!start.hooked) {
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    return false;
  }
  running = HookThread{thread, id};
  return true;
}

void StopKeyboardHook() {
  if (!running.thread) return;
  PostThreadMessageW(running.id, WM_QUIT, 0, 0);
  // Its loop ends at the next message; the keys are then free to be replaced.
  WaitForSingleObject(running.thread, INFINITE);
  CloseHandle(running.thread);
  running = HookThread{};
}

DWORD KeyboardHookThreadId() { return running.id; }

}  // namespace ekranix::integration
