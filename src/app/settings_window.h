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
#include <vector>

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
// Check box: ClipboardState; made before the autostart box, which it stands above.
constexpr int GADGET_CLIPBOARD = 16;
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
// Opens window 0 hidden, centred on the screen, and makes gadgets 0 to 13 and the clipboard
// box (before 9) in their Tab order, the two key names in BOLD_FONT. Stops early when the window or the gadget list
// cannot be had.
void BuildSettingsWindow();
// Puts the settings record into the gadgets. The quality spin holds a JPGPAK outside 1 to
// 100 at the nearest end of its range, while its box shows JPGPAK as it is; the value
// stored at the next close is the spin's.
void FillSettingsWindow();
// Brings window 0 to the front and shows it as it was last left; nothing is filled again.
void ShowSettingsWindow();
// The action of an EVENT_GADGET of window 0 with its event type: the folder chooser, the
// options greying or enabling the quality, and the quality box: an arrow step writes the
// position into the box; typing moves the position with the number typed (held in 1 to
// 100), so that the arrows go on from there; when the box loses the focus the typed value
// counts (QualityFromTypedText) and the box shows it. Other gadgets have none.
void RunSettingsGadgetAction(int gadget, int type);
// On a close request: the quality typed into its box counted, the gadgets into the settings record, the Run value brought in line
// with the autostart box, the settings saved, the window hidden. A folder that cannot be
// kept (no lossless 8-bit form, see settings.h) is said so in a balloon on the tray icon.
void StoreSettingsFromWindow();

// For each key that the program could take neither through the system's registration nor
// through its keyboard hook (PrintScreen for the whole screen, Ctrl+PrintScreen for the
// active window): a note under the key labels, in the window's default font. After
// BuildSettingsWindow; nothing when both keys are had.
void ShowKeysNotTaken(bool whole_screen_key, bool active_window_key);

// Lays the window out again for its texts at its DPI (FitBoxesToTexts below, each text
// measured in its gadget's own font): after building, after the key notes, and whenever the
// window layer lays the window out for another DPI (its layout callback).
void FitSettingsWindowLayout();

// --- The decisions (settings_window.cpp)

// A gadget's rectangle for 96 DPI and the width its text needs there (0: it has no text to
// fit).
struct FitBox {
  int x, y, width, height;
  int need;
};
// No text cut: a box whose text needs more room grows to it; a box right of it on its row
// (their heights overlap) moves right so that the gap between them stays; a box that holds
// others (a frame) grows where they would come closer than 10 to its right edge, and what
// is right of it moves with it. Inside a frame boxes push only the frame's own; boxes of one
// frame that stood at one x (a column) stay at one x. Boxes whose texts fit stay where they
// are. Returns the inner width the window needs: inner_width, or more where a box that grew
// or moved would come closer than 10 to the window's right edge.
int FitBoxesToTexts(std::vector<FitBox>& boxes, int inner_width);

// The note for a key that cannot be had: PrintScreen's, or Ctrl+PrintScreen's.
const char* KeyNotTakenNote(bool active_window_key);
// What the tray icon's balloon tells when keys cannot be had; "" when both can.
std::string KeysNotTakenMessage(bool whole_screen_key, bool active_window_key);

// EkranType from the states of options 4, 5 and 6: the option SelectedFormatOption
// (shot_names.h) gives; current when none is selected.
std::int32_t EkranTypeFromOptions(int bmp, int jpeg, int png, std::int32_t current);

// The quality a text typed into the quality box gives: a decimal number (blanks around it
// and a sign allowed, nothing else) held in 1 to 100; current when the text is no number.
int QualityFromTypedText(const std::string& text, int current);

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
