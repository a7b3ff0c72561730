#pragma once
// Window 0, the settings window: hidden from start-up to shut-down, the owner of the tray
// icon and the target of the menu's commands and of the hotkeys. Its gadgets hold the
// folder, the format and the quality that the screenshot commands read, also while the
// window is hidden; the settings record catches up with them each time the window closes.
//
// The decisions (which format the options give, what the Run value needs) are portable
// (settings_window.cpp); the window itself is Windows-only (settings_window_win.cpp).
// Main thread only.
#include <cstdint>
#include <string>

namespace ekranix::app {

constexpr int SETTINGS_WINDOW = 0;

// The gadgets of window 0 that other parts of the program read or that have an action.
constexpr int GADGET_FOLDER = 1;          // edit: PathEkran
constexpr int GADGET_CHOOSE_FOLDER = 2;   // button "..."
constexpr int GADGET_BMP = 4;             // options 4 to 6, one group: EkranType 0, 1, 2
constexpr int GADGET_JPEG = 5;
constexpr int GADGET_PNG = 6;
constexpr int GADGET_QUALITY_LABEL = 7;   // greyed with the spin unless JPEG is chosen
constexpr int GADGET_QUALITY = 8;         // spin 1 to 100: JPGPAK
constexpr int GADGET_AUTOSTART = 9;       // check box: AutoRunState
constexpr int GADGET_COUNT = 14;          // gadgets 0 to 13
// Labels under the key names, made only for a key that the program cannot have at all.
constexpr int GADGET_WHOLE_SCREEN_KEY_NOTE = 14;
constexpr int GADGET_ACTIVE_WINDOW_KEY_NOTE = 15;

constexpr int QUALITY_MINIMUM = 1;
constexpr int QUALITY_MAXIMUM = 100;

// The name of the program's value under the current user's Run key.
constexpr char AUTOSTART_VALUE_NAME[] = "Ekranix";

// --- The window (settings_window_win.cpp)

// Window 0's title, which names the program and its version.
const char* SettingsWindowTitle();
// Opens window 0 hidden, centred on the screen, and makes gadgets 0 to 13 in their Tab
// order, the two key names in BOLD_FONT. Stops early when the window or the gadget list
// cannot be had.
void BuildSettingsWindow();
// Puts the settings record into the gadgets. The quality spin holds a JPGPAK outside 1 to
// 100 at the nearest end of its range, while its box shows JPGPAK as it is; the value
// stored at the next close is the spin's.
void FillSettingsWindow();
// Brings window 0 to the front and shows it as it was last left; nothing is filled again.
void ShowSettingsWindow();
// The action of an EVENT_GADGET of window 0 (the event type does not matter): the folder
// chooser, the options greying or enabling the quality, the spin writing its position into
// its box. Other gadgets have none.
void RunSettingsGadgetAction(int gadget);
// On a close request: the gadgets into the settings record, the Run value brought in line
// with the autostart box, the settings saved, the window hidden. A folder that cannot be
// kept (no lossless 8-bit form, see settings.h) is said so in a balloon on the tray icon.
void StoreSettingsFromWindow();

// For each key that the program could take neither through the system's registration nor
// through its keyboard hook (PrintScreen for the whole screen, Ctrl+PrintScreen for the
// active window): a note under the key labels, in the window's default font. After
// BuildSettingsWindow; nothing when both keys are had.
void ShowKeysNotTaken(bool whole_screen_key, bool active_window_key);

// --- The decisions (settings_window.cpp)

// The note for a key that cannot be had: PrintScreen's, or Ctrl+PrintScreen's.
const char* KeyNotTakenNote(bool active_window_key);
// What the tray icon's balloon tells when keys cannot be had; "" when both can.
std::string KeysNotTakenMessage(bool whole_screen_key, bool active_window_key);

// EkranType from the states of options 4, 5 and 6: the option SelectedFormatOption
// (shot_names.h) gives; current when none is selected.
std::int32_t EkranTypeFromOptions(int bmp, int jpeg, int png, std::int32_t current);

// What the quality label and spin become for a format: 1 greyed (BMP, PNG), 0 usable
// (JPEG), -1 left as they are (a type outside 0 to 2).
int QualityDisabledForType(std::int32_t ekran_type);

// What closing the window does to the Run value, from the box's state, what AutostartRead
// gave ("" when the value is absent) and the command this program would write there.
//   box 1: the value is written when it is not exactly that command: when it is absent, and
//          when it names another path (the program was moved) or is empty ("Empty").
//   box 0: the value is deleted, also when AutostartRead says it is absent; deleting a
//          missing value changes nothing.
//   any other state: nothing.
// With the box ticked, a mark by which Windows switched the value off is also taken away
// (AutostartClearOffMark): the user asked for the program to start.
enum class AutostartChange { None, Write, Delete };
AutostartChange AutostartChangeFor(std::int32_t auto_run_state, const std::wstring& run_value,
                                   const std::wstring& command);

}  // namespace ekranix::app
