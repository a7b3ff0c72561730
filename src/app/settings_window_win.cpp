#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/settings.h"
#include "app/settings_window.h"
#include "ekranix_version.h"
#include "integration/registry_win.h"
#include "windowing/requesters.h"
#include "services/scoped_win.h"
#include "windowing/shell_utilities.h"
#include "windowing/tray_icons.h"
#include "windowing/window_objects.h"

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

// Above the autostart box, in the band under the key labels.
constexpr GadgetPlan kClipboardBox = {Kind::CheckBox, 25, 230, 215, 15, "Копировать снимок в буфер обмена", false};
// The notes of keys not taken, in the band between the key labels and the clipboard box, one
// line a key (PrintScreen's, Ctrl+PrintScreen's). Once shown, they push the two boxes under
// them and the window's bottom down by kKeyNotesHeight.
constexpr GadgetPlan kKeyNotes[2] = {{Kind::Label, 10, 215, 360, 15, nullptr, false},
                                     {Kind::Label, 10, 230, 360, 15, nullptr, false}};
constexpr int kKeyNoteGadgets[2] = {GADGET_WHOLE_SCREEN_KEY_NOTE, GADGET_ACTIVE_WINDOW_KEY_NOTE};
constexpr int kKeyNotesHeight = 30;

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

int TypedQuality() {
  return QualityFromTypedText(runtime::ReadGadgetText(GADGET_QUALITY), runtime::ReadGadgetState(GADGET_QUALITY));
}

// While the user types, the arrows' position follows the number in the box.
void FollowTypedQuality() { runtime::WriteGadgetState(GADGET_QUALITY, TypedQuality()); }

// The typed value counts: the position takes it and the box shows it as it is kept.
void TakeTypedQuality() {
  FollowTypedQuality();
  ShowQualityPosition();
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

// The gadgets that are laid out for their texts, with their plans for 96 DPI.
struct FitPlan {
  int number;
  GadgetPlan plan;
};
struct SettingsWindowState {
  int keyNotesHeight = 0;  // 0, or kKeyNotesHeight once the notes are shown
};
SettingsWindowState state;

std::vector<FitPlan> PlansForFit(HWND window) {
  std::vector<FitPlan> plans;
  for (int number = 0; number < GADGET_COUNT; ++number) {
    GadgetPlan plan = kGadgets[number];
    if (number == GADGET_AUTOSTART) plan.y += state.keyNotesHeight;
    plans.push_back({number, plan});
  }
  GadgetPlan clipboard = kClipboardBox;
  clipboard.y += state.keyNotesHeight;
  plans.push_back({GADGET_CLIPBOARD, clipboard});
  for (int note = 0; note < 2; ++note)
    if (GetDlgItem(window, kKeyNoteGadgets[note])) plans.push_back({kKeyNoteGadgets[note], kKeyNotes[note]});
  return plans;
}

// The pixels a gadget's text needs in its own font: the text's extent, and for an option or
// a check box its mark and the gap before the text too (as the control itself reckons them
// where it can tell: BCM_GETIDEALSIZE).
int TextNeedInPixels(HWND control, Kind kind, int dpi) {
  if (kind != Kind::Label && kind != Kind::Option && kind != Kind::CheckBox && kind != Kind::Frame) return 0;
  const int length = GetWindowTextLengthW(control);
  if (length <= 0) return 0;
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(control, &text[0], length + 1)));
  const runtime::ScopedGetDC dc(control);
  if (!dc) return 0;
  const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
  SIZE extent{};
  {
    const runtime::ScopedSelection selection(dc.Get(), font ? font : GetStockObject(DEFAULT_GUI_FONT));
    if (!GetTextExtentPoint32W(dc.Get(), text.c_str(), static_cast<int>(text.size()), &extent)) return 0;
  }
  if (kind == Kind::Label) return extent.cx;
  if (kind == Kind::Frame) return extent.cx + MulDiv(16, dpi, 96);  // the caption sits inside the border
  // The mark (13 pixels at 96 DPI) and the gap after it.
  int need = extent.cx + MulDiv(13 + 6, dpi, 96);
  SIZE ideal{};
  if (SendMessageW(control, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal)) && ideal.cx > 0)
    need = std::max<int>(need, ideal.cx);
  return need;
}

}  // namespace

void FitSettingsWindowLayout() {
  const std::intptr_t window_handle = runtime::WindowObjectHandle(SETTINGS_WINDOW);
  const HWND window = reinterpret_cast<HWND>(window_handle);
  if (!window) return;
  const int inner_height = kInnerHeight + state.keyNotesHeight;
  const int dpi = runtime::WindowObjectDpi(SETTINGS_WINDOW);
  const std::vector<FitPlan> plans = PlansForFit(window);
  std::vector<FitBox> boxes;
  for (const FitPlan& fit : plans) {
    const int need = TextNeedInPixels(GetDlgItem(window, fit.number), fit.plan.kind, dpi);
    // In pixels for 96 DPI, rounded up, so that scaling it back never gives less.
    const int need96 = need > 0 ? (need * 96 + dpi - 1) / dpi : 0;
    boxes.push_back({fit.plan.x, fit.plan.y, fit.plan.width, fit.plan.height, need96});
  }
  const int inner_width = FitBoxesToTexts(boxes, kInnerWidth);
  for (std::size_t i = 0; i < plans.size(); ++i)
    runtime::MoveGadget(plans[i].number, boxes[i].x, boxes[i].y, boxes[i].width, boxes[i].height);
  runtime::ResizeWindowObject(SETTINGS_WINDOW, inner_width, inner_height);
}

void BuildSettingsWindow() {
  using namespace runtime;
  const std::intptr_t window =
      OpenWindowObject(SETTINGS_WINDOW, 275, 242, kInnerWidth, kInnerHeight, kTitle, kFlags);
  if (!window) return;
  BeginGadgetList(window);
  for (int number = 0; number < GADGET_COUNT; ++number) {
    if (number == GADGET_AUTOSTART) MakeGadget(GADGET_CLIPBOARD, kClipboardBox);
    MakeGadget(number, kGadgets[number]);
  }
  state.keyNotesHeight = 0;
  FitSettingsWindowLayout();
  runtime::SetWindowLayoutCallback(SETTINGS_WINDOW, [](int) { FitSettingsWindowLayout(); });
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
  WriteGadgetState(GADGET_CLIPBOARD, settings.ClipboardState);
}

const char* SettingsWindowTitle() { return kTitle; }

void ShowKeysNotTaken(bool whole_screen_key, bool active_window_key) {
  const bool missing[2] = {whole_screen_key, active_window_key};
  const std::intptr_t window = runtime::WindowObjectHandle(SETTINGS_WINDOW);
  if (!window) return;
  if (!whole_screen_key && !active_window_key) return;
  runtime::BeginGadgetList(window);
  for (int note = 0; note < 2; ++note)
    if (missing[note]) {
      const GadgetPlan& plan = kKeyNotes[note];
      runtime::CreateLabelGadget(kKeyNoteGadgets[note], plan.x, plan.y, plan.width, plan.height,
                                 KeyNotTakenNote(note == 1));
    }
  // The clipboard and autostart boxes go below the notes, and the window grows by as much.
  state.keyNotesHeight = kKeyNotesHeight;
  FitSettingsWindowLayout();
}

void ShowSettingsWindow() {
  runtime::ActivateWindowObject(SETTINGS_WINDOW);
  runtime::HideWindowObject(SETTINGS_WINDOW, 0);
  SetForegroundWindow(reinterpret_cast<HWND>(runtime::WindowObjectHandle(SETTINGS_WINDOW)));
}

void RunSettingsGadgetAction(int gadget, int type) {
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
      // The arrows' steps (1 up, -1 down) and the text box's own notifications. The
      // program's own writes into the box raise none.
      if (type == 1 || type == -1)
        ShowQualityPosition();
      else if (type == EN_CHANGE)
        FollowTypedQuality();
      else if (type == EN_KILLFOCUS)
        TakeTypedQuality();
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
  TakeTypedQuality();  // the close can come while the box still has the focus
  settings.JPGPAK = ReadGadgetState(GADGET_QUALITY);
  settings.AutoRunState = ReadGadgetState(GADGET_AUTOSTART);
  settings.ClipboardState = ReadGadgetState(GADGET_CLIPBOARD);
  ApplyAutostart(settings.AutoRunState);
  if (!SaveSettings()) ReportSettingsNotSaved();
  HideWindowObject(SETTINGS_WINDOW, 1);
}

}  // namespace ekranix::app
