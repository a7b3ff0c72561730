#include "integration/keyboard_hook_win.h"
#include "integration/keyboard_hook_win_testing.h"

#include <atomic>
#include <utility>

#include "services/scoped_win.h"

namespace ekranix::integration {

namespace {

// How often the thread puts its hook in again without being asked.
constexpr UINT kReinstallEveryMs = 3 * 60 * 1000;
// The hook thread's own messages.
// wParam of each: an event to set once it is done (0 for none).
constexpr UINT kReinstallMessage = WM_APP + 1;
constexpr UINT kDropMessage = WM_APP + 2;

struct HookThread {
  runtime::ScopedKernelHandle thread;
  DWORD id = 0;
};

struct KeyboardHookState {
  HookThread running;  // main thread only
  // The hook thread's own: written before the thread starts, read only by it while it runs.
  HookKeyboard keyboard;
  std::uint32_t repeatWindowMs = 0;
  // Written by the hook thread, read by the main thread.
  std::atomic<std::uint32_t> downsSeen{0};
};
KeyboardHookState state;

struct StartRecord {
  HANDLE ready;   // set once the hook is in place or has failed
  bool hooked;
};

bool IsHookedKey(unsigned virtual_key) {
  for (const HookedKey& key : state.keyboard.keys)
    if (key.virtualKey == virtual_key) return true;
  return false;
}

LRESULT CALLBACK LowLevelKeyboard(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HC_ACTION) {
    const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lparam);
    const bool up = (key->flags & LLKHF_UP) != 0;
    if (!up && IsHookedKey(key->vkCode)) state.downsSeen.fetch_add(1, std::memory_order_relaxed);
    const HookAction action =
        HookKeyEvent(state.keyboard, key->vkCode, up, HeldModifierKeys(), key->time, state.repeatWindowMs);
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

HHOOK SetHook() { return SetWindowsHookExW(WH_KEYBOARD_LL, LowLevelKeyboard, GetModuleHandleW(nullptr), 0); }

DWORD WINAPI RunHookThread(void* parameter) {
  auto* start = static_cast<StartRecord*>(parameter);
  // Nothing but deciding and posting runs here; it must never be late.
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
  MSG message;
  // The thread's message queue exists before the stop request can be posted to it.
  PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
  runtime::ScopedHook hook(SetHook());
  start->hooked = static_cast<bool>(hook);
  SetEvent(start->ready);  // start is the starter's and goes away after this
  if (!hook) return 1;
  const UINT_PTR timer = SetTimer(nullptr, 0, kReinstallEveryMs, nullptr);
  // The system calls the hook from inside this wait.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (message.hwnd == nullptr && (message.message == kReinstallMessage ||
                                    (message.message == WM_TIMER && message.wParam == timer))) {
      // The new one first: while both are in, the newer is asked first and swallows the key.
      if (const HHOOK again = SetHook()) hook.Reset(again);
      if (message.message == kReinstallMessage && message.wParam) SetEvent(reinterpret_cast<HANDLE>(message.wParam));
      continue;
    }
    if (message.hwnd == nullptr && message.message == kDropMessage) {
      hook.Reset();
      SetEvent(reinterpret_cast<HANDLE>(message.wParam));
      continue;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  if (timer) KillTimer(nullptr, timer);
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

std::uint32_t KeyboardRepeatWindowMs() {
  UINT delay = 1, speed = 31;
  SystemParametersInfoW(SPI_GETKEYBOARDDELAY, 0, &delay, 0);
  SystemParametersInfoW(SPI_GETKEYBOARDSPEED, 0, &speed, 0);
  return HookRepeatWindowMs(delay, speed);
}

bool StartKeyboardHook(const std::vector<HookedKey>& keys) {
  StopKeyboardHook();
  state.keyboard = HookKeyboard{keys, {}};
  state.repeatWindowMs = KeyboardRepeatWindowMs();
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

namespace {

// Asks the hook thread to do `message` and waits (a few seconds at most) until it has.
bool AskHookThread(UINT message) {
  if (!state.running.thread) return false;
  const runtime::ScopedKernelHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!done || !PostThreadMessageW(state.running.id, message, reinterpret_cast<WPARAM>(done.Get()), 0)) return false;
  const HANDLE both[] = {done.Get(), state.running.thread.Get()};
  return WaitForMultipleObjects(2, both, FALSE, 5000) == WAIT_OBJECT_0;
}

}  // namespace

bool KeyboardHookReinstall() { return AskHookThread(kReinstallMessage); }

std::uint32_t KeyboardHookDownsSeen() { return state.downsSeen.load(std::memory_order_relaxed); }

bool KeyboardHookDropSilently() { return AskHookThread(kDropMessage); }

DWORD KeyboardHookThreadId() { return state.running.id; }

}  // namespace ekranix::integration
