#include <windows.h>

#include "app/app_state.h"
#include "app/settings.h"
#include "app/settings_window.h"
#include "ekranix_version.h"
#include "integration/registry_win.h"
#include "runtime/requesters.h"
#include "runtime/shell_utilities.h"
#include "runtime/tray_icons.h"
#include "runtime/window_objects.h"

namespace ekranix::app {

namespace {

constexpr char kTitle[] = "Настройки " EKRANIX_NAME_AND_VERSION;
// Screen-centred, created hidden, title bar with close box and system menu, fixed size.
constexpr std::uint32_t kFlags =
    runtime::WINDOW_SCREEN_CENTRED | runtime::WINDOW_INVISIBLE | WS_CAPTION | WS_SYSMENU;
constexpr int kInnerWidth = 383;
constexpr int kInnerHeight = 276;
constexpr char kChooseFolderTitle[] = "Выберите папку, где будут сохранятся снимки.";


enum class Kind { Label, Edit, Button, Frame, Option, Spin, CheckBox };

struct GadgetPlan {
  Kind kind;
  int x, y, width, height;
  const char* text;
  bool bold;
};

// Gadget number = index; made in this order, which is also the Tab order. The options
// follow one another and so form one group.
constexpr GadgetPlan kGadgets[GADGET_COUNT] = {
    {Kind::Label, 15, 15, 105, 15, "Папка для снимков", false},
    {Kind::Edit, 15, 30, 325, 20, "", false},
    {Kind::Button, 345, 30, 25, 20, "...", false},
    {Kind::Frame, 15, 70, 325, 85, "Сохранять как", false},
    {Kind::Option, 30, 90, 110, 15, "BMP (без сжатия)", false},
    {Kind::Option, 30, 110, 105, 15, "JPEG", false},
    {Kind::Option, 30, 130, 110, 15, "PNG", false},
    {Kind::Label, 170, 110, 90, 15, "Степень сжатия", false},
    {Kind::Spin, 265, 105, 40, 20, nullptr, false},
    {Kind::CheckBox, 25, 250, 215, 15, "Добавить программу в автозагрузку", false},
    {Kind::Label, 10, 170, 240, 15, "Горячая клавиша для снимка всего экрана —", false},
    {Kind::Label, 265, 170, 100, 15, "PrintScreen", true},
    {Kind::Label, 10, 195, 245, 15, "Горячая клавиша для снимка активного окна —", false},
    {Kind::Label, 265, 195, 115, 15, "Ctrl + PrintScreen", true},
};

void MakeGadget(int number, const GadgetPlan& plan) {
  using namespace runtime;
  const int x = plan.x, y = plan.y, w = plan.width, h = plan.height;
  switch (plan.kind) {
    case Kind::Label:
      CreateLabelGadget(number, x, y, w, h, plan.text);
      break;
    case Kind::Edit:
      CreateEditGadget(number, x, y, w, h, plan.text);
      break;
    case Kind::Button:
      CreateButtonGadget(number, x, y, w, h, plan.text);
      break;
    case Kind::Frame:
      CreateFrameGadget(number, x, y, w, h, plan.text);
      break;
    case Kind::Option:
      CreateOptionGadget(number, x, y, w, h, plan.text);
      break;
    case Kind::Spin:
      CreateSpinGadget(number, x, y, w, h, QUALITY_MINIMUM, QUALITY_MAXIMUM);
      break;
    case Kind::CheckBox:
      CreateCheckBoxGadget(number, x, y, w, h, plan.text);
      break;
  }
  if (plan.bold) SetGadgetFontObject(number, FontObjectHandle(BOLD_FONT));
}

void SetQualityDisabled(int disabled) {
  runtime::SetGadgetDisabled(GADGET_QUALITY_LABEL, disabled);
  runtime::SetGadgetDisabled(GADGET_QUALITY, disabled);
}

// The spin's box shows the arrows' position.
void ShowQualityPosition() {
  runtime::WriteGadgetText(GADGET_QUALITY, runtime::NumberToText(runtime::ReadGadgetState(GADGET_QUALITY)));
}

void ChooseScreenshotFolder() {
  Settings& settings = CurrentSettings();
  // The chooser starts in the stored folder, not in what the box holds now.
  const runtime::FilePath chosen = runtime::ChooseFolder(kChooseFolderTitle, settings.PathEkran);
  if (chosen.empty()) return;
  runtime::WriteGadgetText(GADGET_FOLDER, chosen);
  settings.PathEkran = chosen;
}

// The Run value under the current user's Run key brought in line with the box.
void ApplyAutostart(std::int32_t auto_run_state) {
  constexpr std::int32_t kCurrentUser = 0, kPermanent = 1;
  const std::wstring run_value = integration::AutostartRead(kCurrentUser, kPermanent, AUTOSTART_VALUE_NAME);
  std::wstring command;
  if (auto_run_state == 1) {
    const HWND window = reinterpret_cast<HWND>(runtime::WindowObjectHandle(SETTINGS_WINDOW));
    command = integration::QuotedCommandPath(integration::ProcessPathOfWindow(window));
    integration::AutostartClearOffMark(AUTOSTART_VALUE_NAME);
  }
  switch (AutostartChangeFor(auto_run_state, run_value, command)) {
    case AutostartChange::Write:
      // Without a path there is nothing to start; an empty value would also read as present
      // from then on and never be put right.
      if (!command.empty()) integration::AutostartWrite(kCurrentUser, kPermanent, AUTOSTART_VALUE_NAME, command);
      break;
    case AutostartChange::Delete:
      integration::AutostartDelete(kCurrentUser, kPermanent, AUTOSTART_VALUE_NAME);
      break;
    case AutostartChange::None:
      break;
  }
}

}  // namespace

void BuildSettingsWindow() {
  using namespace runtime;
  const std::intptr_t window =
      OpenWindowObject(SETTINGS_WINDOW, 275, 242, kInnerWidth, kInnerHeight, kTitle, kFlags);
  if (!window) return;
  BeginGadgetList(window);
  for (int number = 0; number < GADGET_COUNT; ++number) MakeGadget(number, kGadgets[number]);
}

void FillSettingsWindow() {
  using namespace runtime;
  const Settings& settings = CurrentSettings();
  WriteGadgetText(GADGET_FOLDER, settings.PathEkran);
  const int disabled = QualityDisabledForType(settings.EkranType);
  if (disabled >= 0) {
    WriteGadgetState(GADGET_BMP + settings.EkranType, 1);
    SetQualityDisabled(disabled);
  }
  // The box is written separately: the arrows never write it themselves.
  WriteGadgetState(GADGET_QUALITY, settings.JPGPAK);
  WriteGadgetText(GADGET_QUALITY, NumberToText(settings.JPGPAK));
  WriteGadgetState(GADGET_AUTOSTART, settings.AutoRunState);
}

const char* SettingsWindowTitle() { return kTitle; }

void ShowKeysNotTaken(bool whole_screen_key, bool active_window_key) {
  // In the free band between the key labels and the autostart box, one line a key.
  constexpr int kNoteX = 10, kNoteWidth = 360, kNoteHeight = 15;
  const struct {
    bool missing;
    int gadget, y;
    bool activeWindowKey;
  } notes[] = {{whole_screen_key, GADGET_WHOLE_SCREEN_KEY_NOTE, 215, false},
               {active_window_key, GADGET_ACTIVE_WINDOW_KEY_NOTE, 230, true}};
  const std::intptr_t window = runtime::WindowObjectHandle(SETTINGS_WINDOW);
  if (!window) return;
  runtime::BeginGadgetList(window);
  for (const auto& note : notes)
    if (note.missing)
      runtime::CreateLabelGadget(note.gadget, kNoteX, note.y, kNoteWidth, kNoteHeight,
                                 KeyNotTakenNote(note.activeWindowKey));
}

void ShowSettingsWindow() {
  runtime::ActivateWindowObject(SETTINGS_WINDOW);
  runtime::HideWindowObject(SETTINGS_WINDOW, 0);
  SetForegroundWindow(reinterpret_cast<HWND>(runtime::WindowObjectHandle(SETTINGS_WINDOW)));
}

void RunSettingsGadgetAction(int gadget) {
  switch (gadget) {
    case GADGET_CHOOSE_FOLDER:
      ChooseScreenshotFolder();
      break;
    case GADGET_BMP:
    case GADGET_JPEG:
    case GADGET_PNG:
      SetQualityDisabled(QualityDisabledForType(gadget - GADGET_BMP));
      break;
    case GADGET_QUALITY:
      // Every event of the spin: its arrow steps, and its box's own notifications (focus,
      // changes), so that the box always ends up showing the position.
      ShowQualityPosition();
      break;
    default:
      break;
  }
}

void StoreSettingsFromWindow() {
  using namespace runtime;
  Settings& settings = CurrentSettings();
  settings.PathEkran = ReadGadgetWideText(GADGET_FOLDER);
  settings.EkranType = EkranTypeFromOptions(ReadGadgetState(GADGET_BMP), ReadGadgetState(GADGET_JPEG),
                                            ReadGadgetState(GADGET_PNG), settings.EkranType);
  settings.JPGPAK = ReadGadgetState(GADGET_QUALITY);
  settings.AutoRunState = ReadGadgetState(GADGET_AUTOSTART);
  ApplyAutostart(settings.AutoRunState);
  if (!SaveSettings()) ReportSettingsNotSaved();
  HideWindowObject(SETTINGS_WINDOW, 1);
}

}  // namespace ekranix::app
