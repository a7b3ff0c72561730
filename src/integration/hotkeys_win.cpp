#include "integration/hotkeys_win.h"
#include "integration/hotkeys_win_testing.h"

#include <deque>
#include <vector>

#include "integration/hook_keys.h"
#include "integration/keyboard_hook_win.h"
#include "services/scoped_win.h"
#include "services/system_libraries_win.h"
#include "windowing/window_objects.h"

namespace ekranix::integration {

namespace {

// The id of the thread registration that asks whether a combination is free: outside the
// slots, so that a press caught in that moment names no slot.
constexpr int kProbeId = 0xBFFF;

// Timers of the slots' window, each with its own procedure.
constexpr UINT_PTR kWatchTimer = 0xEC02;
// How long after a raw key-down the hook must have seen it too: far longer than a living
// hook at time-critical priority takes, even on a loaded machine.
constexpr UINT kWatchCheckAfterMs = 700;
constexpr UINT_PTR kRetryTimer = 0xEC03;

// Raw input: the keyboard (generic desktop page 1, usage 6).
constexpr USHORT kGenericDesktop = 1, kKeyboardUsage = 6;
// WM_WTSSESSION_CHANGE's WTS_SESSION_UNLOCK; NOTIFY_FOR_THIS_SESSION.
constexpr WPARAM kSessionUnlock = 0x8;
constexpr DWORD kThisSession = 0;

struct HookWatchState {
  HWND window = nullptr;  // the slots' window while the hook is on
  HookWatch watch;
  runtime::ScopedLibrary sessionLibrary;  // wtsapi32.dll while the session is watched
};

// Raw input, heard by the slots' window (RIDEV_INPUTSINK: whichever program is in front).
struct RawKeyboardState {
  HWND window = nullptr;  // nullptr: not listening
  unsigned modifiers = 0;  // held, as raw input's events showed them
  RegisteredRepeats registered;
};

struct HotkeyTable {
  bool initialised = false;
  std::vector<HotkeyEntry> slots;
  bool running = false;             // a callback runs now
  std::deque<std::int32_t> waiting;  // slots pressed while it runs, oldest first
  HookWatchState hook;
  RawKeyboardState raw;
};
HotkeyTable state;

bool IsFilledSlot(std::int64_t id) {
  return state.initialised && id >= 0 && id < HOTKEY_SLOTS && !state.slots[static_cast<std::size_t>(id)].name.empty();
}

// Runs the slot's callback, or, while another one runs, lets it wait for that one's end.
void RunSlot(std::int32_t id) {
  if (state.running) {
    state.waiting.push_back(id);
    return;
  }
  state.running = true;
  for (;;) {
    // Taken first: the callback may change the table.
    if (IsFilledSlot(id)) {
      const HotkeyCallback callback = state.slots[static_cast<std::size_t>(id)].callback;
      callback();
    }
    if (state.waiting.empty()) break;
    id = state.waiting.front();
    state.waiting.pop_front();
  }
  state.running = false;
}

void OnRawInput(HWND window, LPARAM lparam);

// Raw input's key events that are still queued, taken now: they say whether the hotkey
// messages before them are presses or repeats. The window's default handling of each is
// done here too (it frees what the system keeps of a raw input).
void TakeQueuedRawInput() {
  MSG message;
  while (PeekMessageW(&message, nullptr, WM_INPUT, WM_INPUT, PM_REMOVE)) {
    if (message.hwnd == state.raw.window) OnRawInput(message.hwnd, message.lParam);
    DefWindowProcW(message.hwnd, message.message, message.wParam, message.lParam);
  }
}

// A hotkey message of a filled slot: its callback runs, unless it is the repeat of a
// registered press (where the system repeats all the same).
void OnHotkeyMessage(std::int32_t id) {
  const HotkeyEntry& slot = state.slots[static_cast<std::size_t>(id)];
  if (slot.taken == HotkeyTaken::Registered) {
    TakeQueuedRawInput();
    if (RegisteredHotkeyIsRepeat(state.raw.registered, static_cast<unsigned>(slot.virtualKey), slot.modifiers)) return;
  }
  RunSlot(id);
}

// A hotkey message that a loop other than the wait dispatched (the tray menu's, for one).
void RunHotkeyFromOtherLoop(std::uintptr_t id) {
  if (id < static_cast<std::uintptr_t>(HOTKEY_SLOTS) && IsFilledSlot(static_cast<std::int64_t>(id)))
    OnHotkeyMessage(static_cast<std::int32_t>(id));
}

// True when nobody else holds the combination (see HotkeyRegister).
bool CombinationIsFree(UINT modifiers, UINT virtual_key) {
  if (!RegisterHotKey(nullptr, kProbeId, modifiers, virtual_key)) return false;
  UnregisterHotKey(nullptr, kProbeId);
  return true;
}

void ListenToRawKeyboard(HWND window);
void StopListeningToRawKeyboard();

}  // namespace

int HotkeyInit() {
  HotkeyReleaseHook();
  StopListeningToRawKeyboard();
  state.slots.assign(HOTKEY_SLOTS, HotkeyEntry());
  state.waiting.clear();
  state.initialised = true;
  runtime::SetHotkeyMessageHandler(RunHotkeyFromOtherLoop);
  return 0;
}

UINT HotkeyModifiers(std::int32_t shift, std::int32_t alt, std::int32_t ctrl) {
  UINT modifiers = 0;
  if (shift == 1) modifiers |= MOD_SHIFT;
  if (alt == 1) modifiers |= MOD_ALT;
  if (ctrl == 1) modifiers |= MOD_CONTROL;
  return modifiers;
}

std::uint32_t HotkeyRegister(HWND window, std::int32_t virtual_key, HotkeyCallback callback, const std::string& name,
                             std::int32_t shift, std::int32_t alt, std::int32_t ctrl) {
  if (virtual_key == 0 || !callback || name.empty() || !window || !state.initialised) return HOTKEY_BAD_ARGUMENTS;
  int id = 0;
  while (id < HOTKEY_SLOTS && !state.slots[static_cast<std::size_t>(id)].name.empty()) ++id;
  if (id == HOTKEY_SLOTS) return HOTKEY_TABLE_FULL;
  HotkeyEntry& slot = state.slots[static_cast<std::size_t>(id)];
  slot.name = name;
  slot.virtualKey = virtual_key;
  slot.callback = callback;
  slot.id = id;
  slot.window = window;
  slot.modifiers = HotkeyModifiers(shift, alt, ctrl);
  const UINT key = static_cast<UINT>(virtual_key);
  const bool accepted =
      CombinationIsFree(slot.modifiers, key) && RegisterHotKey(window, id, slot.modifiers | MOD_NOREPEAT, key);
  slot.taken = accepted ? HotkeyTaken::Registered : HotkeyTaken::None;
  if (accepted) ListenToRawKeyboard(window);
  return accepted ? 1u : 0u;
}

namespace {

std::vector<HookedKey> KeysForHook(HotkeyTaken taken) {
  std::vector<HookedKey> keys;
  for (const HotkeyEntry& slot : state.slots) {
    if (slot.name.empty() || slot.taken != taken) continue;
    keys.push_back(HookedKey{slot.id, slot.modifiers, static_cast<unsigned>(slot.virtualKey),
                             reinterpret_cast<std::uintptr_t>(slot.window)});
  }
  return keys;
}

void ListenToRawKeyboard(HWND window) {
  if (state.raw.window == window) return;
  RAWINPUTDEVICE device{kGenericDesktop, kKeyboardUsage, RIDEV_INPUTSINK, window};
  if (!RegisterRawInputDevices(&device, 1, sizeof device)) return;
  state.raw = RawKeyboardState{};
  state.raw.window = window;
}

void StopListeningToRawKeyboard() {
  if (!state.raw.window) return;
  RAWINPUTDEVICE device{kGenericDesktop, kKeyboardUsage, RIDEV_REMOVE, nullptr};
  RegisterRawInputDevices(&device, 1, sizeof device);
  state.raw = RawKeyboardState{};
}

using SessionNotification = BOOL(WINAPI*)(HWND, DWORD);
using SessionUnnotification = BOOL(WINAPI*)(HWND);

void WatchSession(HWND window) {
  state.hook.sessionLibrary.Reset(runtime::LoadSystemLibrary(L"wtsapi32.dll"));
  const auto notify =
      runtime::FindFunction<SessionNotification>(state.hook.sessionLibrary.Get(), "WTSRegisterSessionNotification");
  if (!notify || !notify(window, kThisSession)) state.hook.sessionLibrary.Reset();
}

void StopWatchingSession(HWND window) {
  const auto stop =
      runtime::FindFunction<SessionUnnotification>(state.hook.sessionLibrary.Get(), "WTSUnRegisterSessionNotification");
  if (stop) stop(window);
  state.hook.sessionLibrary.Reset();
}

void CALLBACK RetryRegistrations(HWND, UINT, UINT_PTR, DWORD);

// The watchdog, the session and the retries, for the hook that was just started.
void StartWatching(const std::vector<HookedKey>& keys) {
  const HWND window = reinterpret_cast<HWND>(keys.front().window);
  state.hook.window = window;
  state.hook.watch = HookWatch{};
  state.hook.watch.raw.keys = keys;
  state.hook.watch.hookDownsAtCheck = KeyboardHookDownsSeen();
  ListenToRawKeyboard(window);
  WatchSession(window);
  SetTimer(window, kRetryTimer, HOTKEY_RETRY_EVERY_MS, RetryRegistrations);
}

void StopWatching() {
  const HWND window = state.hook.window;
  if (!window) return;
  KillTimer(window, kRetryTimer);
  KillTimer(window, kWatchTimer);
  StopWatchingSession(window);
  state.hook.window = nullptr;
  state.hook.watch = HookWatch{};
}

// Each hooked combination that is free now goes to the registration; the hook goes on
// with the rest, or ends when none is left.
void CALLBACK RetryRegistrations(HWND, UINT, UINT_PTR, DWORD) {
  bool moved = false;
  for (HotkeyEntry& slot : state.slots) {
    if (slot.name.empty() || slot.taken != HotkeyTaken::Hooked) continue;
    const UINT key = static_cast<UINT>(slot.virtualKey);
    if (!CombinationIsFree(slot.modifiers, key) || !RegisterHotKey(slot.window, slot.id, slot.modifiers | MOD_NOREPEAT, key))
      continue;
    slot.taken = HotkeyTaken::Registered;
    moved = true;
  }
  if (!moved) return;
  StopWatching();
  StopKeyboardHook();
  const std::vector<HookedKey> keys = KeysForHook(HotkeyTaken::Hooked);
  if (keys.empty()) return;
  if (StartKeyboardHook(keys)) {
    StartWatching(keys);
  } else {
    for (const HookedKey& key : keys) state.slots[static_cast<std::size_t>(key.id)].taken = HotkeyTaken::None;
  }
}

// Raw input's time has passed for the hook to have seen the same key-downs.
void CALLBACK CheckHook(HWND window, UINT, UINT_PTR timer, DWORD) {
  KillTimer(window, timer);
  bool dead = false;
  const std::vector<std::int32_t> presses = HookWatchCheck(state.hook.watch, KeyboardHookDownsSeen(), &dead);
  if (!dead) return;
  KeyboardHookReinstall();
  for (const std::int32_t id : presses) {
    if (!IsFilledSlot(id)) continue;
    const HotkeyEntry& slot = state.slots[static_cast<std::size_t>(id)];
    PostMessageW(slot.window, WM_HOTKEY, static_cast<WPARAM>(id), MAKELPARAM(slot.modifiers, slot.virtualKey));
  }
}

bool IsRegisteredKey(unsigned virtual_key) {
  for (const HotkeyEntry& slot : state.slots)
    if (slot.taken == HotkeyTaken::Registered && static_cast<unsigned>(slot.virtualKey) == virtual_key) return true;
  return false;
}

void OnRawInput(HWND window, LPARAM lparam) {
  RAWINPUT input{};
  UINT size = sizeof input;
  if (GetRawInputData(reinterpret_cast<HRAWINPUT>(lparam), RID_INPUT, &input, &size, sizeof(RAWINPUTHEADER)) ==
          static_cast<UINT>(-1) ||
      input.header.dwType != RIM_TYPEKEYBOARD)
    return;
  const unsigned key = input.data.keyboard.VKey;
  const bool up = (input.data.keyboard.Flags & RI_KEY_BREAK) != 0;
  if (TrackModifierKey(&state.raw.modifiers, key, up)) return;
  const auto time = static_cast<std::uint32_t>(GetMessageTime());
  const std::uint32_t repeat_window = KeyboardRepeatWindowMs();
  if (IsRegisteredKey(key)) RegisteredRawKey(state.raw.registered, key, up, state.raw.modifiers, time, repeat_window);
  if (window == state.hook.window &&
      HookWatchRawKey(state.hook.watch, key, up, state.raw.modifiers, time, repeat_window))
    SetTimer(window, kWatchTimer, kWatchCheckAfterMs, CheckHook);
}

}  // namespace

int HotkeyHookRefused() {
  if (!state.initialised) return 0;
  const std::vector<HookedKey> keys = KeysForHook(HotkeyTaken::None);
  if (keys.empty() || !StartKeyboardHook(keys)) return 0;
  for (const HookedKey& key : keys) state.slots[static_cast<std::size_t>(key.id)].taken = HotkeyTaken::Hooked;
  StartWatching(keys);
  return static_cast<int>(keys.size());
}

void HotkeyReleaseHook() {
  StopWatching();
  StopKeyboardHook();
  for (HotkeyEntry& slot : state.slots)
    if (slot.taken == HotkeyTaken::Hooked) slot.taken = HotkeyTaken::None;
}

bool HotkeyWatchMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* answer) {
  switch (message) {
    case WM_INPUT:
      if (window == state.raw.window) OnRawInput(window, lparam);
      return false;  // the window's default handling frees what the system keeps of it
    case WM_POWERBROADCAST:
      if (wparam == PBT_APMRESUMEAUTOMATIC || wparam == PBT_APMRESUMESUSPEND) KeyboardHookReinstall();
      return false;
    case WM_WTSSESSION_CHANGE:
      if (wparam == kSessionUnlock) KeyboardHookReinstall();
      return false;
    case HOTKEY_DROP_HOOK_MESSAGE:
      *answer = KeyboardHookDropSilently() ? 1 : 0;
      return true;
    default:
      return false;
  }
}

HotkeyTaken HotkeyTakenBy(std::int32_t id) {
  return IsFilledSlot(id) ? state.slots[static_cast<std::size_t>(id)].taken : HotkeyTaken::None;
}

const HotkeyEntry* HotkeySlot(std::int32_t id) {
  return IsFilledSlot(id) ? &state.slots[static_cast<std::size_t>(id)] : nullptr;
}

int HotkeyWaitEvent() {
  for (;;) {
    const int kind = runtime::WaitEvent();
    if (kind != WM_HOTKEY || !state.initialised) return kind;
    const std::uintptr_t id = runtime::EventMessageWParam();
    if (id >= static_cast<std::uintptr_t>(HOTKEY_SLOTS) || !IsFilledSlot(static_cast<std::int64_t>(id))) return kind;
    OnHotkeyMessage(static_cast<std::int32_t>(id));
  }
}

}  // namespace ekranix::integration
