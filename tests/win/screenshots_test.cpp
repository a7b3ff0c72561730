// The screenshot commands against the real screen: a known picture shown in a window is
// copied, saved in every format and read back from the files; the commands take folder,
// format and quality from gadgets of window 0, as the settings window holds them.
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "../common/image_files.h"
#include "app/screenshots.h"
#include "app/shot_clipboard.h"
#include "app/settings_window.h"
#include "app/shot_names.h"
#include "app/shot_writer.h"
#include "embedded_icons.h"
#include "imaging/helper_threads.h"
#include "imaging/image_objects.h"
#include "imaging/image_saving.h"
#include "imaging/image_saving_testing.h"
#include "imaging/jpeg_encoder.h"
#include "imaging/png_encoder.h"
#include "services/dates.h"
#include "windowing/tray_icons.h"
#include "services/wide_text.h"
#include "notification_area.h"
#include "windowing/window_objects.h"
#include "screen_pictures.h"
#include "test_support.h"

using namespace ekranix::app;
using namespace ekranix::testing;
namespace imaging = ekranix::imaging;
namespace runtime = ekranix::runtime;

namespace {

constexpr int kLeft = 137, kTop = 91, kWidth = 301, kHeight = 203;  // odd sizes: BMP rows are padded

// A fresh folder under the temporary folder for the files of one test; its name begins
// with `name` when one is given.
class ShotFolder {
 public:
  explicit ShotFolder(const std::wstring& name = L"") {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    static int serial = 0;
    path_ = std::wstring(temp) + name + L"ekranix-shots-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(++serial) + L"\\";
    CreateDirectoryW(path_.c_str(), nullptr);
  }
  ~ShotFolder() {
    for (const std::wstring& name : Files()) DeleteFileW((path_ + name).c_str());
    RemoveDirectoryW(path_.c_str());
  }
  ShotFolder(const ShotFolder&) = delete;
  ShotFolder& operator=(const ShotFolder&) = delete;
  const std::wstring& text() const { return path_; }  // with its final backslash
  std::vector<std::wstring> Files() const { return FilesIn(path_); }
  Bytes Read(const std::wstring& name) const { return ReadWholeFileBytes(path_ + name); }

 private:
  std::wstring path_;
};

// The first luminance quantisation value of a JPEG file (16 in the standard table, scaled by
// libjpeg's quality: 5 at 85, 53 at 15, 160 at 5, 1 at 100); 0 if none.
int FirstLuminanceQuantValue(const Bytes& file) {
  for (const JpegSegment& segment : JpegSegments(file))
    if (segment.marker == 0xDB && segment.payload.size() > 2 && (segment.payload[0] & 15) == 0)
      return (segment.payload[0] >> 4) ? (segment.payload[1] << 8 | segment.payload[2]) : segment.payload[1];
  return 0;
}

// The first frame marker of a JPEG file (0xC0 baseline, 0xC1 extended sequential), 0 if none.
int JpegFrameMarker(const Bytes& file) {
  for (const JpegSegment& segment : JpegSegments(file))
    if (segment.marker >= 0xC0 && segment.marker <= 0xC2) return segment.marker;
  return 0;
}

// The picture of a grab: its section without the spare row at its top.
Picture GrabPixels(std::intptr_t bitmap) {
  const Picture whole = BitmapPixels(reinterpret_cast<HBITMAP>(bitmap));
  if (whole.height < 1) return whole;
  return CropPicture(whole, 0, 1, whole.width, whole.height - 1);
}

// Runs a command and waits until the writer has written what it handed over.
void ShootAndWait(void (*command)()) {
  command();
  ASSERT_EQ(FinishShots(60000), 1) << "the writer did not finish";
}

Picture DecodeAny(imaging::ImageFormatTag tag, const Bytes& file) {
  if (tag == imaging::IMAGE_FORMAT_JPEG) return DecodeJpeg(file);
  if (tag == imaging::IMAGE_FORMAT_PNG) return DecodePng(file);
  return DecodeBmp(file);
}

// The layers as the program starts them, before its encoders are registered.
class ScreenshotsBeforeEncoders : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    runtime::InitWindowLayer();
    runtime::InitTrayIcons();
    imaging::InitImageObjects();
    imaging::InitDrawing();
  }
  void TearDown() override {
    GrabScreenRect(0, 0, 0, 0);  // empties LastGrab
    imaging::FreeAllImageObjects();
  }
};

// And with them, as the program has them once it has started.
class ScreenshotsTest : public ScreenshotsBeforeEncoders {
 protected:
  static void SetUpTestSuite() {
    ScreenshotsBeforeEncoders::SetUpTestSuite();
    imaging::RegisterJpegEncoder();
    imaging::RegisterPngEncoder();
  }
};

// Encoder registration is process-wide: this runs alone in a process of its own, started by
// the test after it, where nothing has registered an encoder yet.
TEST_F(ScreenshotsBeforeEncoders, DISABLED_AloneInItsProcess_SaveLastGrab_RegistersTheEncodersItNeeds) {
  ASSERT_EQ(imaging::FindImageEncoder(imaging::IMAGE_FORMAT_JPEG), nullptr);
  ASSERT_EQ(imaging::FindImageEncoder(imaging::IMAGE_FORMAT_PNG), nullptr);
  ShotFolder folder;
  ASSERT_NE(GrabScreenRect(0, 0, 40, 30), 0);
  EXPECT_NE(SaveLastGrab(folder.text() + L"a.JPEG", imaging::IMAGE_FORMAT_JPEG, 80), 0);
  EXPECT_NE(imaging::FindImageEncoder(imaging::IMAGE_FORMAT_JPEG), nullptr);
  EXPECT_EQ(imaging::FindImageEncoder(imaging::IMAGE_FORMAT_PNG), nullptr);
  EXPECT_NE(SaveLastGrab(folder.text() + L"a.PNG", imaging::IMAGE_FORMAT_PNG, 8), 0);
  EXPECT_NE(imaging::FindImageEncoder(imaging::IMAGE_FORMAT_PNG), nullptr);
  EXPECT_EQ(imaging::RegisteredImageEncoderCount(), 2);
  EXPECT_NE(SaveLastGrab(folder.text() + L"b.JPEG", imaging::IMAGE_FORMAT_JPEG, 80), 0);
  EXPECT_EQ(imaging::RegisteredImageEncoderCount(), 2);  // registered once
}

TEST(ScreenshotsInAFreshProcess, SaveLastGrab_RegistersTheJpegAndPngEncodersItNeeds) {
  EXPECT_TRUE(RunTestsInFreshProcess(L"ScreenshotsBeforeEncoders.DISABLED_AloneInItsProcess_*"));
}

TEST_F(ScreenshotsTest, GrabScreenRect_CopiesWhatTheScreenShowsThere) {
  const PictureWindow shown(TestPattern(kWidth, kHeight), kLeft, kTop);
  ASSERT_NE(shown.handle(), nullptr);
  const struct {
    const char* what;
    int x, y, width, height;
  } cases[] = {
      {"the whole picture", kLeft, kTop, kWidth, kHeight},
      {"a part from inside it", kLeft + 17, kTop + 40, 64, 33},
      {"one pixel", kLeft + 300, kTop + 202, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::intptr_t bitmap = GrabScreenRect(c.x, c.y, c.width, c.height);
    ASSERT_NE(bitmap, 0);
    const Picture copied = GrabPixels(bitmap);
    const Picture expected = CropPicture(shown.picture(), c.x - kLeft, c.y - kTop, c.width, c.height);
    EXPECT_EQ(LargestChannelDifference(copied, expected), 0);
  }
}

TEST_F(ScreenshotsTest, GrabWholeScreen_EqualsWhatTheXServerShows) {
  const PictureWindow shown(TestPattern(kWidth, kHeight), kLeft, kTop);
  const std::intptr_t bitmap = GrabWholeScreen();
  ASSERT_NE(bitmap, 0);
  const Picture screen = ImportRootWindow();
  ASSERT_FALSE(screen.empty());
  const Picture copied = GrabPixels(bitmap);
  EXPECT_EQ(copied.width, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(copied.height, GetSystemMetrics(SM_CYSCREEN));
  EXPECT_EQ(copied.width, screen.width);
  EXPECT_EQ(copied.height, screen.height);
  EXPECT_EQ(LargestChannelDifference(copied, screen), 0);
  EXPECT_EQ(LargestChannelDifference(CropPicture(copied, kLeft, kTop, kWidth, kHeight), shown.picture()), 0);
}

TEST_F(ScreenshotsTest, EachGrabReplacesLastGrab_AndDeletesTheBitmapBefore) {
  const std::intptr_t first = GrabScreenRect(10, 20, 30, 40);
  ASSERT_NE(first, 0);
  ScreenGrab grab = LastGrab();
  EXPECT_EQ(grab.bitmap, first);
  EXPECT_EQ(grab.width, 30);
  EXPECT_EQ(grab.height, 40);
  // A bottom-up 24-bit section laid out as the writers' rows, with the spare row: one copy
  // from the screen is all a shot makes.
  DIBSECTION described{};
  ASSERT_EQ(GetObjectW(reinterpret_cast<HBITMAP>(first), sizeof described, &described),
            static_cast<int>(sizeof described));
  EXPECT_EQ(described.dsBmih.biBitCount, 24);
  EXPECT_EQ(described.dsBmih.biWidth, 30);
  EXPECT_EQ(described.dsBmih.biHeight, 41) << "positive (bottom-up), with the spare row";
  EXPECT_EQ(described.dsBm.bmWidthBytes, imaging::ImageRowStride(30));
  EXPECT_NE(described.dsBm.bmBits, nullptr);

  const std::intptr_t second = GrabWholeScreen();
  ASSERT_NE(second, 0);
  EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(first)), 0u) << "the first grab is still there";
  grab = LastGrab();
  EXPECT_EQ(grab.bitmap, second);
  EXPECT_EQ(grab.width, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(grab.height, GetSystemMetrics(SM_CYSCREEN));

  // A grab that copies nothing leaves no grab behind: a later save cannot write an old picture.
  const struct {
    int width, height;
  } empty[] = {{0, 10}, {10, 0}, {-5, 10}, {10, -5}};
  std::intptr_t before = second;
  for (const auto& c : empty) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    EXPECT_EQ(GrabScreenRect(0, 0, c.width, c.height), 0);
    EXPECT_EQ(LastGrab().bitmap, 0);
    if (before) {
      EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(before)), 0u);
    }
    before = 0;
  }
  ShotFolder folder;
  EXPECT_EQ(SaveLastGrab(folder.text() + L"none.BMP", imaging::IMAGE_FORMAT_BMP, 7), 0);
  EXPECT_TRUE(folder.Files().empty());
}

TEST_F(ScreenshotsTest, SaveLastGrab_WritesTheGrabInEachFormat) {
  const PictureWindow shown(TestPattern(kWidth, kHeight), kLeft, kTop);
  ASSERT_NE(GrabScreenRect(kLeft, kTop, kWidth, kHeight), 0);
  const Picture grabbed = GrabPixels(LastGrab().bitmap);
  ASSERT_EQ(LargestChannelDifference(grabbed, shown.picture()), 0);
  ShotFolder folder;
  const struct {
    const wchar_t* name;
    imaging::ImageFormatTag tag;
    int quality;
    imaging::ImageFormatTag written_as;
    double mean_error;  // over all channels
    int frame;          // JPEG: 0xC0 baseline at every quality
  } cases[] = {
      {L"a.BMP", imaging::IMAGE_FORMAT_BMP, 7, imaging::IMAGE_FORMAT_BMP, 0, 0},
      {L"b.PNG", imaging::IMAGE_FORMAT_PNG, 1, imaging::IMAGE_FORMAT_PNG, 0, 0},
      {L"c.JPEG", imaging::IMAGE_FORMAT_JPEG, 80, imaging::IMAGE_FORMAT_JPEG, 4, 0xC0},
      {L"d.JPEG", imaging::IMAGE_FORMAT_JPEG, 100, imaging::IMAGE_FORMAT_JPEG, 2, 0xC0},
      {L"e.JPEG", imaging::IMAGE_FORMAT_JPEG, 1, imaging::IMAGE_FORMAT_JPEG, 40, 0xC0},
      {L"f", 0x46464954 /* "TIFF": no such encoder */, 8, imaging::IMAGE_FORMAT_BMP, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(runtime::TextFromWide(c.name));
    EXPECT_NE(SaveLastGrab(folder.text() + c.name, c.tag, c.quality), 0);
    const Bytes file = folder.Read(c.name);
    const Picture read = DecodeAny(c.written_as, file);
    ASSERT_EQ(read.width, kWidth);
    ASSERT_EQ(read.height, kHeight);
    if (c.mean_error == 0) {
      EXPECT_EQ(LargestChannelDifference(read, grabbed), 0);
    } else {
      EXPECT_LE(MeanChannelDifference(read, grabbed), c.mean_error);
      EXPECT_EQ(JpegFrameMarker(file), c.frame);
      // Exactly what the encoder makes of these pixels at this quality.
      const RowBuffer rows = MakeRows(grabbed);
      const std::wstring reference = folder.text() + L"reference.jpg";
      ASSERT_EQ(imaging::JpegEncodeFile(reference.c_str(), rows.rows(), rows.width, rows.height, rows.stride,
                                        c.quality), 1);
      EXPECT_TRUE(file == folder.Read(L"reference.jpg"));
    }
  }
  // The grab stays for the next save.
  EXPECT_EQ(LargestChannelDifference(GrabPixels(LastGrab().bitmap), grabbed), 0);
  // Written whole under each name, nothing left beside them.
  for (const std::wstring& name : folder.Files())
    EXPECT_EQ(name.find(L".ekranix-part"), std::wstring::npos) << runtime::TextFromWide(name);
}

TEST_F(ScreenshotsTest, VisibleWindowRect_OfABorderlessWindowIsItsRectangle) {
  const PictureWindow shown(TestPattern(64, 48), 500, 400);
  ScreenRect rect{};
  ASSERT_EQ(VisibleWindowRect(reinterpret_cast<std::intptr_t>(shown.handle()), &rect), 1);
  EXPECT_EQ(rect.left, 500);
  EXPECT_EQ(rect.top, 400);
  EXPECT_EQ(rect.right, 564);
  EXPECT_EQ(rect.bottom, 448);
  EXPECT_EQ(VisibleWindowRect(0, &rect), 0);
}

TEST_F(ScreenshotsTest, VisibleWindowRect_OfAFramedWindowHoldsItsFrame) {
  const PictureWindow shown(TestPattern(120, 80), 300, 200, WS_OVERLAPPEDWINDOW, L"framed");
  RECT window_rect{}, client{};
  GetWindowRect(shown.handle(), &window_rect);
  GetClientRect(shown.handle(), &client);
  ScreenRect rect{};
  ASSERT_EQ(VisibleWindowRect(reinterpret_cast<std::intptr_t>(shown.handle()), &rect), 1);
  // Inside the window rectangle (invisible borders are left out where there are any), and
  // around the client area.
  POINT client_origin{0, 0};
  ClientToScreen(shown.handle(), &client_origin);
  EXPECT_GE(rect.left, window_rect.left);
  EXPECT_GE(rect.top, window_rect.top);
  EXPECT_LE(rect.right, window_rect.right);
  EXPECT_LE(rect.bottom, window_rect.bottom);
  EXPECT_LT(rect.left, client_origin.x);
  EXPECT_LT(rect.top, client_origin.y);
  EXPECT_GT(rect.right, client_origin.x + client.right);
  EXPECT_GT(rect.bottom, client_origin.y + client.bottom);
}

TEST_F(ScreenshotsTest, CaptureActiveWindow_SavesTheForegroundWindowKeptAsLastGrab) {
  // Image 1 starts as the tray icon's picture, as in the program.
  const std::intptr_t tray_picture = CatchTrayPicture();
  ASSERT_NE(tray_picture, 0);
  const PictureWindow shown(TestPattern(kWidth, kHeight), kLeft, kTop);
  ASSERT_EQ(GetForegroundWindow(), shown.handle());
  ShotFolder folder;
  const struct {
    const wchar_t* name;
    imaging::ImageFormatTag tag;
    int quality;
  } cases[] = {
      {L"w.BMP", imaging::IMAGE_FORMAT_BMP, 7},
      {L"w.PNG", imaging::IMAGE_FORMAT_PNG, 8},  // the quality goes to PNG too, which ignores it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(runtime::TextFromWide(c.name));
    CaptureActiveWindow(folder.text() + c.name, c.tag, c.quality);
    const ScreenGrab grab = LastGrab();
    EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(grab.bitmap)), static_cast<DWORD>(OBJ_BITMAP));
    EXPECT_EQ(grab.width, kWidth);
    EXPECT_EQ(grab.height, kHeight);
    EXPECT_EQ(LargestChannelDifference(GrabPixels(grab.bitmap), shown.picture()), 0);
    // Image 1 stays the tray icon's picture: the window is not copied into it.
    EXPECT_EQ(imaging::ImageObjectHandle(1), tray_picture);
    const Picture read = DecodeAny(c.tag, folder.Read(c.name));
    EXPECT_EQ(LargestChannelDifference(read, shown.picture()), 0);
  }
}

TEST_F(ScreenshotsTest, CaptureActiveWindow_TakesWhatLiesOnTopOfTheWindowToo) {
  const PictureWindow below(TestPattern(200, 150), 600, 300);
  ASSERT_EQ(GetForegroundWindow(), below.handle());
  const Picture cover_picture = MakePicture(50, 40, [](int, int) { return 0x3366CCu; });
  const PictureWindow cover(cover_picture, 620, 310, WS_POPUP, L"", false);
  ASSERT_EQ(GetForegroundWindow(), below.handle());
  ShotFolder folder;
  CaptureActiveWindow(folder.text() + L"w.BMP", imaging::IMAGE_FORMAT_BMP, 7);
  const Picture read = DecodeBmp(folder.Read(L"w.BMP"));
  ASSERT_EQ(read.width, 200);
  ASSERT_EQ(read.height, 150);
  EXPECT_EQ(LargestChannelDifference(CropPicture(read, 20, 10, 50, 40), cover_picture), 0);
  EXPECT_EQ(LargestChannelDifference(CropPicture(read, 100, 60, 100, 90),
                                     CropPicture(below.picture(), 100, 60, 100, 90)), 0);
}

// A window that runs past the screen's corner: the shot is the part on the screen, pixel for
// pixel what the screen shows there, and no black strip.
TEST_F(ScreenshotsTest, CaptureActiveWindow_OfAWindowHalfOffTheScreen_TakesItsVisiblePart) {
  const int screen_width = GetSystemMetrics(SM_CXSCREEN), screen_height = GetSystemMetrics(SM_CYSCREEN);
  const PictureWindow shown(TestPattern(kWidth, kHeight), screen_width - 150, screen_height - 90);
  ASSERT_EQ(GetForegroundWindow(), shown.handle());
  ShotFolder folder;
  ASSERT_EQ(CaptureActiveWindow(folder.text() + L"w.BMP", imaging::IMAGE_FORMAT_BMP, 7), 1);
  const Picture read = DecodeBmp(folder.Read(L"w.BMP"));
  ASSERT_EQ(read.width, 150);
  ASSERT_EQ(read.height, 90);
  EXPECT_EQ(LargestChannelDifference(read, CropPicture(shown.picture(), 0, 0, 150, 90)), 0);
  // The same pixels as the X server shows in that corner (Wine's tray window may lie on
  // top of windows there: it is taken as the screen shows it).
  const Picture screen = ImportRootWindow();
  ASSERT_EQ(screen.width, screen_width);
  EXPECT_EQ(LargestChannelDifference(read, CropPicture(screen, screen_width - 150, screen_height - 90, 150, 90)), 0);
}

// A maximized window's rectangle runs past the monitor by its frame: the shot is the
// monitor, showing the window.
TEST_F(ScreenshotsTest, CaptureActiveWindow_OfAMaximizedWindow_TakesExactlyItsMonitor) {
  const PictureWindow shown(TestPattern(kWidth, kHeight), kLeft, kTop, WS_OVERLAPPEDWINDOW, L"maximized");
  ShowWindow(shown.handle(), SW_MAXIMIZE);
  ASSERT_TRUE(PumpMessagesUntil([&] { return IsZoomed(shown.handle()) != FALSE; }, 10000));
  LetTheScreenSettle();
  ASSERT_EQ(GetForegroundWindow(), shown.handle());
  RECT window{};
  GetWindowRect(shown.handle(), &window);
  const int screen_width = GetSystemMetrics(SM_CXSCREEN), screen_height = GetSystemMetrics(SM_CYSCREEN);
  ShotFolder folder;
  ASSERT_EQ(CaptureActiveWindow(folder.text() + L"w.BMP", imaging::IMAGE_FORMAT_BMP, 7), 1);
  const Picture read = DecodeBmp(folder.Read(L"w.BMP"));
  EXPECT_EQ(read.width, screen_width) << "window " << window.left << "," << window.top << "," << window.right;
  EXPECT_EQ(read.height, screen_height);
  // The window's picture where its client area is.
  POINT client{0, 0};
  ClientToScreen(shown.handle(), &client);
  ASSERT_GE(client.x, 0);
  ASSERT_GE(client.y, 0);
  EXPECT_EQ(LargestChannelDifference(CropPicture(read, client.x, client.y, 100, 80),
                                     CropPicture(shown.picture(), 0, 0, 100, 80)), 0);
}

TEST_F(ScreenshotsTest, CaptureActiveWindow_OfAMinimizedWindow_ShootsNothing) {
  const PictureWindow shown(TestPattern(kWidth, kHeight), kLeft, kTop, WS_OVERLAPPEDWINDOW, L"minimized");
  ShowWindow(shown.handle(), SW_SHOWMINIMIZED);  // minimized, and still the active window
  ASSERT_TRUE(PumpMessagesUntil([&] { return IsIconic(shown.handle()) != FALSE; }, 10000));
  ASSERT_EQ(GetForegroundWindow(), shown.handle());
  ShotFolder folder;
  GrabScreenRect(0, 0, 0, 0);
  EXPECT_EQ(CaptureActiveWindow(folder.text() + L"w.BMP", imaging::IMAGE_FORMAT_BMP, 7), WINDOW_NOT_SHOWN);
  EXPECT_TRUE(folder.Files().empty());
  EXPECT_EQ(LastGrab().bitmap, 0) << "nothing was grabbed";
}

// Image 1 is the tray icon's picture, and a window shot leaves it so. The icon in the
// notification area must outlive the shot: after a shell restart it is added again.
TEST_F(ScreenshotsTest, WindowShot_LeavesImage1AndTheTrayIconWhole) {
  const HWND owner = reinterpret_cast<HWND>(runtime::OpenWindowObject(3, 0, 0, 100, 50, "owner", 0x10000000));
  ASSERT_NE(owner, nullptr);
  const std::intptr_t picture = CatchTrayPicture();
  ASSERT_NE(picture, 0);
  const auto probe = reinterpret_cast<HICON>(
      imaging::CatchIconImage(9, ekranix::resources::kAboutIcon.data, ekranix::resources::kAboutIcon.size));
  ASSERT_NE(runtime::AddTrayIconWhenShellIsReady(1, reinterpret_cast<std::intptr_t>(owner), picture, 30000), 0);
  // What the notification area shows (Wine's tray is an X window of its own).
  const auto tray_picture = [] {
    RECT tray{};
    LetTheScreenSettle(500);
    if (!FindXWindow("Wine System Tray", &tray)) return Picture();
    return CropPicture(ImportRootWindow(), tray.left, tray.top, tray.right - tray.left, tray.bottom - tray.top);
  };
  const Picture tray_before = tray_picture();
  ASSERT_FALSE(tray_before.empty());
  {
    const PictureWindow shown(TestPattern(64, 48), 700, 500);
    ASSERT_EQ(GetForegroundWindow(), shown.handle());
    ShotFolder folder;
    CaptureActiveWindow(folder.text() + L"w.BMP", imaging::IMAGE_FORMAT_BMP, 7);
    ASSERT_EQ(folder.Files().size(), 1u);
  }
  EXPECT_EQ(imaging::ImageObjectHandle(1), picture);
  // The shell restarts: the icon is gone from it, and the broadcast asks for it again.
  ASSERT_TRUE(DropTrayIconFromShell(owner, 1));
  ASSERT_FALSE(TrayIconIsShown(owner, 1, probe));
  SendMessageW(owner, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
  // With the camera, as before.
  EXPECT_EQ(LargestChannelDifference(tray_picture(), tray_before), 0);
  EXPECT_TRUE(TrayIconIsShown(owner, 1, probe));
  runtime::RemoveAllTrayIcons();
  runtime::CloseWindowObject(3);
}

// The settings window, hidden, whose gadgets the commands read.
class ScreenshotCommandsTest : public ScreenshotsTest {
 protected:
  // A format option and the extension and format of the file a shot gets with it.
  struct FormatOption {
    int option;
    const char* extension;
    imaging::ImageFormatTag tag;
  };
  static constexpr FormatOption kFormatOptions[] = {
      {GADGET_BMP, ".BMP", imaging::IMAGE_FORMAT_BMP},
      {GADGET_JPEG, ".JPEG", imaging::IMAGE_FORMAT_JPEG},
      {GADGET_PNG, ".PNG", imaging::IMAGE_FORMAT_PNG},
  };

  void SetUp() override {
    BuildSettingsWindow();
    ASSERT_NE(runtime::WindowObjectHandle(SETTINGS_WINDOW), 0);
    // Window 0's clipboard messages go where the program's own hook sends them.
    runtime::SetWindowHook([](std::intptr_t window, std::uint32_t message, std::uintptr_t wparam,
                              std::intptr_t) -> std::intptr_t {
      std::intptr_t answer = 0;
      return HandleShotClipboardMessage(window, message, wparam, &answer) ? answer : runtime::HOOK_PASS_ON;
    });
  }
  void TearDown() override {
    runtime::CloseWindowObject(SETTINGS_WINDOW);
    runtime::SetWindowHook(nullptr);
    ScreenshotsTest::TearDown();
  }
  // Selects option GADGET_BMP, GADGET_JPEG or GADGET_PNG (0: none), sets the folder box and the spin.
  static void SetGadgets(int option, const std::wstring& folder, int spin) {
    for (int gadget = GADGET_BMP; gadget <= GADGET_PNG; ++gadget)
      runtime::WriteGadgetState(gadget, gadget == option ? 1 : 0);
    runtime::WriteGadgetText(GADGET_FOLDER, folder);
    runtime::WriteGadgetState(GADGET_QUALITY, spin);
  }
  // The names a shot could get between two moments: the time stamps of each second.
  static std::vector<std::string> StampsBetween(runtime::DateValue from, runtime::DateValue to) {
    std::vector<std::string> stamps;
    for (runtime::DateValue t = from; t <= to; ++t) stamps.push_back(runtime::FormatDateText(SHOT_TIME_MASK, t));
    return stamps;
  }
};

TEST_F(ScreenshotCommandsTest, ShootWholeScreen_NamesTheFileByFolderTimeAndFormat) {
  std::vector<FormatOption> cases(std::begin(kFormatOptions), std::end(kFormatOptions));
  cases.push_back({0, "", imaging::IMAGE_FORMAT_BMP});  // no option selected
  for (const FormatOption& c : cases) {
    SCOPED_TRACE(c.option);
    ShotFolder folder;
    SetGadgets(c.option, folder.text(), 85);
    const runtime::DateValue before = runtime::CurrentDate();
    ShootAndWait(ShootWholeScreen);
    const runtime::DateValue after = runtime::CurrentDate();
    const std::vector<std::wstring> files = folder.Files();
    ASSERT_EQ(files.size(), 1u);
    bool named = false;
    for (const std::string& stamp : StampsBetween(before, after))
      named = named || runtime::TextFromWide(files[0]) == stamp + c.extension;
    EXPECT_TRUE(named) << runtime::TextFromWide(files[0]);
    const Picture read = DecodeAny(c.tag, folder.Read(files[0]));
    EXPECT_EQ(read.width, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(read.height, GetSystemMetrics(SM_CYSCREEN));
  }
}

// The folder box holds a folder whose name Windows-1251 cannot hold (é, Қ, 截图; Cyrillic is
// the control): both commands write into exactly that folder.
TEST_F(ScreenshotCommandsTest, FolderOfAnyName_ReceivesBothShots) {
  const PictureWindow shown(TestPattern(64, 48), kLeft, kTop);
  ASSERT_EQ(GetForegroundWindow(), shown.handle());
  for (const wchar_t* name : {L"\x0421\x043D\x0438\x043C\x043A\x0438 ", L"Jos\x00E9 ", L"\x049A\x0430\x0437\x0430\x049B ",
                              L"\x622A\x56FE "}) {
    ShotFolder folder(name);
    SCOPED_TRACE(runtime::TextFromWide(folder.text()));
    SetGadgets(GADGET_PNG, folder.text(), 85);
    ShootAndWait(ShootWholeScreen);
    ShootAndWait(ShootActiveWindow);
    const std::vector<std::wstring> files = folder.Files();
    ASSERT_EQ(files.size(), 2u);
    std::vector<int> widths;
    for (const std::wstring& file : files) widths.push_back(DecodePng(folder.Read(file)).width);
    std::sort(widths.begin(), widths.end());
    EXPECT_EQ(widths, (std::vector<int>{64, GetSystemMetrics(SM_CXSCREEN)}));
  }
}

TEST_F(ScreenshotCommandsTest, ShotsInOneSecond_AllKeepTheirFiles) {
  // Three shots whose names come from one second: the stamp before the first and after the
  // last are the same, or the test tries again.
  for (int attempt = 0; attempt < 5; ++attempt) {
    ShotFolder tries;
    SetGadgets(GADGET_BMP, tries.text(), 85);
    const runtime::DateValue before = runtime::CurrentDate();
    // Pressed one after the other, none waiting for the file before it: each claims its name.
    ShootWholeScreen();
    ShootWholeScreen();
    ShootWholeScreen();
    if (runtime::CurrentDate() != before) {
      ASSERT_EQ(FinishShots(60000), 1);
      continue;
    }
    ASSERT_EQ(FinishShots(60000), 1);
    const std::string stamp = runtime::FormatDateText(SHOT_TIME_MASK, before);
    std::vector<std::string> names;
    for (const std::wstring& name : tries.Files()) names.push_back(runtime::TextFromWide(name));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{stamp + ".BMP", stamp + "_2.BMP", stamp + "_3.BMP"}));
    for (const std::wstring& name : tries.Files())
      EXPECT_EQ(DecodeBmp(tries.Read(name)).width, GetSystemMetrics(SM_CXSCREEN));
    return;
  }
  GTEST_SKIP() << "three shots never fitted in one second";
}

TEST_F(ScreenshotCommandsTest, AFolderBoxWithoutBackslash_GivesFilesBesideTheFolder) {
  ShotFolder folder;
  std::wstring without = folder.text();
  without.pop_back();  // "...\ekranix-shots-N" : the files go beside it, named after it
  const std::string last_part = runtime::TextFromWide(without.substr(without.rfind(L'\\') + 1));
  SetGadgets(GADGET_PNG, without, 85);
  const runtime::DateValue before = runtime::CurrentDate();
  ShootAndWait(ShootWholeScreen);
  const runtime::DateValue after = runtime::CurrentDate();
  EXPECT_TRUE(folder.Files().empty());
  int found = 0;
  for (const std::string& stamp : StampsBetween(before, after)) {
    const std::wstring beside = without + runtime::WideFromText(stamp + ".PNG");
    if (GetFileAttributesW(beside.c_str()) != INVALID_FILE_ATTRIBUTES) {
      ++found;
      EXPECT_EQ(DecodePng(ReadWholeFileBytes(beside)).width, GetSystemMetrics(SM_CXSCREEN));
      DeleteFileW(beside.c_str());
    }
  }
  EXPECT_EQ(found, 1) << "no " << last_part << "HH_MM_SS.PNG beside the folder";
}

TEST_F(ScreenshotCommandsTest, AFolderThatDoesNotExist_GivesNoFile) {
  ShotFolder folder;
  SetGadgets(GADGET_BMP, folder.text() + L"missing\\", 85);
  ShootAndWait(ShootWholeScreen);
  EXPECT_NE(LastGrab().bitmap, 0);  // the screen was copied all the same
  EXPECT_TRUE(folder.Files().empty());
  EXPECT_EQ(GetFileAttributesW((folder.text() + L"missing").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(ScreenshotCommandsTest, JpegQualityComesFromTheSpin) {
  const struct {
    int spin;
    int firstLuminanceValue;  // the quality as libjpeg scales its tables, not the tenth of it
  } cases[] = {{85, 5}, {80, 6}, {15, 53}, {100, 1}, {5, 160}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spin);
    ShotFolder folder;
    SetGadgets(GADGET_JPEG, folder.text(), c.spin);
    ASSERT_EQ(runtime::ReadGadgetState(GADGET_QUALITY), c.spin);
    ShootAndWait(ShootWholeScreen);
    const std::vector<std::wstring> files = folder.Files();
    ASSERT_EQ(files.size(), 1u);
    const Bytes file = folder.Read(files[0]);
    EXPECT_EQ(JpegFrameMarker(file), 0xC0);
    EXPECT_EQ(FirstLuminanceQuantValue(file), c.firstLuminanceValue);
  }
}

// The clipboard helper's exit code; the messages of this thread (window 0 renders the PNG
// when the helper asks for it) are handled while it runs.
int RunClipboardReader(const std::wstring& arguments) {
  const HANDLE process = StartWindowsProgram(HelperProgramPath("clipboard_reader.exe"), arguments);
  if (!process) return -1;
  const bool ended = PumpMessagesUntil([process] { return WaitForSingleObject(process, 0) == WAIT_OBJECT_0; }, 30000);
  DWORD code = 1;
  if (!ended) TerminateProcess(process, 1);
  else GetExitCodeProcess(process, &code);
  CloseHandle(process);
  return ended ? static_cast<int>(code) : -1;
}

// What another program finds on the clipboard: CF_DIB as a picture, "PNG" as its bytes,
// and the text, each read by a process of its own (clipboard_reader).
struct ClipboardSeen {
  bool read = false;
  Picture dib;
  std::string dibHeader;  // "WIDTHxHEIGHTxBITS"
  Bytes png;
  std::wstring text;
};
ClipboardSeen ReadClipboardFromAnotherProgram() {
  ClipboardSeen seen;
  wchar_t folder[MAX_PATH] = L"";
  GetTempPathW(MAX_PATH, folder);
  const std::wstring out = std::wstring(folder) + L"ekranix-clipboard-seen";
  for (const wchar_t* suffix : {L".bmp", L".png", L".txt", L".head"}) DeleteFileW((out + suffix).c_str());
  if (RunClipboardReader(L"read \"" + out + L"\"") != 0) return seen;
  seen.read = true;
  const Bytes bmp = ReadWholeFileBytes(out + L".bmp");
  if (!bmp.empty()) seen.dib = DecodeAny(imaging::IMAGE_FORMAT_BMP, bmp);
  const Bytes head = ReadWholeFileBytes(out + L".head");
  seen.dibHeader.assign(head.begin(), head.end());
  seen.png = ReadWholeFileBytes(out + L".png");
  const Bytes text = ReadWholeFileBytes(out + L".txt");
  seen.text.assign(reinterpret_cast<const wchar_t*>(text.data()), text.size() / sizeof(wchar_t));
  for (const wchar_t* suffix : {L".bmp", L".png", L".txt", L".head"}) DeleteFileW((out + suffix).c_str());
  return seen;
}
bool PutTextOnClipboardFromAnotherProgram(const std::wstring& text) {
  return RunClipboardReader(L"puttext " + text) == 0;
}

// Both shots with the box ticked: another program reads CF_DIB, 24 bits, with the file's
// pixels, and "PNG" rendered on request with the same pixels. The box unticked: the text
// that was there stays. Into a missing folder: the picture is there all the same.
TEST_F(ScreenshotCommandsTest, TickedClipboardBox_PutsEachShotOnTheClipboard_UntickedLeavesItAlone) {
  const PictureWindow shown(TestPattern(kWidth, kHeight), kLeft, kTop);
  ASSERT_EQ(GetForegroundWindow(), shown.handle());
  const struct {
    const char* what;
    void (*shoot)();
    int option;
  } shots[] = {{"whole screen, BMP", ShootWholeScreen, GADGET_BMP},
               {"active window, PNG", ShootActiveWindow, GADGET_PNG},
               {"active window, JPEG", ShootActiveWindow, GADGET_JPEG}};
  for (const auto& shot : shots) {
    SCOPED_TRACE(shot.what);
    ASSERT_TRUE(PutTextOnClipboardFromAnotherProgram(L"before"));
    ShotFolder folder;
    SetGadgets(shot.option, folder.text(), 85);
    runtime::WriteGadgetState(GADGET_CLIPBOARD, 1);
    ShootAndWait(shot.shoot);
    const std::vector<std::wstring> files = folder.Files();
    ASSERT_EQ(files.size(), 1u);
    const ClipboardSeen seen = ReadClipboardFromAnotherProgram();
    ASSERT_TRUE(seen.read);
    EXPECT_TRUE(seen.text.empty()) << "the shot replaced the text";
    if (shot.shoot == ShootWholeScreen)
      EXPECT_EQ(seen.dibHeader, std::to_string(GetSystemMetrics(SM_CXSCREEN)) + "x" +
                                    std::to_string(GetSystemMetrics(SM_CYSCREEN)) + "x24");
    else
      EXPECT_EQ(seen.dibHeader, std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24");
    if (shot.option == GADGET_JPEG) {
      // The JPEG is lossy; the clipboard holds the window's own pixels.
      EXPECT_EQ(LargestChannelDifference(seen.dib, shown.picture()), 0);
    } else {
      const Picture file = DecodeAny(shot.option == GADGET_BMP ? imaging::IMAGE_FORMAT_BMP : imaging::IMAGE_FORMAT_PNG,
                                     folder.Read(files[0]));
      EXPECT_EQ(LargestChannelDifference(seen.dib, file), 0) << "the clipboard's pixels are the file's";
    }
    ASSERT_FALSE(seen.png.empty()) << "no PNG rendered on request";
    EXPECT_EQ(LargestChannelDifference(DecodeAny(imaging::IMAGE_FORMAT_PNG, seen.png), seen.dib), 0);
  }

  {
    SCOPED_TRACE("box unticked");
    ASSERT_TRUE(PutTextOnClipboardFromAnotherProgram(L"kept"));
    ShotFolder folder;
    SetGadgets(GADGET_BMP, folder.text(), 85);
    runtime::WriteGadgetState(GADGET_CLIPBOARD, 0);
    ShootAndWait(ShootWholeScreen);
    ShootAndWait(ShootActiveWindow);
    EXPECT_EQ(folder.Files().size(), 2u);
    const ClipboardSeen seen = ReadClipboardFromAnotherProgram();
    ASSERT_TRUE(seen.read);
    EXPECT_EQ(seen.text, L"kept");
    EXPECT_TRUE(seen.dibHeader.empty()) << "a picture came onto the clipboard: " << seen.dibHeader;
  }

  {
    SCOPED_TRACE("a missing folder");
    ASSERT_TRUE(PutTextOnClipboardFromAnotherProgram(L"before"));
    ShotFolder folder;
    SetGadgets(GADGET_BMP, folder.text() + L"missing\\", 85);
    runtime::WriteGadgetState(GADGET_CLIPBOARD, 1);
    ShootAndWait(ShootActiveWindow);
    EXPECT_TRUE(folder.Files().empty());
    const ClipboardSeen seen = ReadClipboardFromAnotherProgram();
    ASSERT_TRUE(seen.read);
    EXPECT_EQ(LargestChannelDifference(seen.dib, shown.picture()), 0);
  }
}

TEST_F(ScreenshotCommandsTest, ShootActiveWindow_SavesTheForegroundWindowInTheChosenFormat) {
  const PictureWindow shown(TestPattern(kWidth, kHeight), kLeft, kTop);
  ASSERT_EQ(GetForegroundWindow(), shown.handle());
  for (const FormatOption& c : kFormatOptions) {
    SCOPED_TRACE(c.extension);
    ShotFolder folder;
    SetGadgets(c.option, folder.text(), 95);
    ShootAndWait(ShootActiveWindow);
    const std::vector<std::wstring> files = folder.Files();
    ASSERT_EQ(files.size(), 1u);
    const std::string name = runtime::TextFromWide(files[0]);
    EXPECT_EQ(name.substr(name.size() - std::string(c.extension).size()), c.extension);
    const Picture read = DecodeAny(c.tag, folder.Read(files[0]));
    if (c.tag == imaging::IMAGE_FORMAT_JPEG)
      EXPECT_LE(MeanChannelDifference(read, shown.picture()), 2);
    else
      EXPECT_EQ(LargestChannelDifference(read, shown.picture()), 0);
  }
}


// A PNG of noise for the writer to work at while the presses come: with the encoders held
// standing aside by the test, it is not done until the test lets them go.
ShotOrder SlowPngOrder(const std::wstring& path) {
  constexpr int kSlowWidth = 1600, kSlowHeight = 1200;
  static const std::vector<unsigned char> noise = [] {
    std::vector<unsigned char> rows(static_cast<std::size_t>(imaging::ImageRowStride(kSlowWidth)) *
                                    (kSlowHeight + imaging::ROW_BUFFER_SPARE_ROWS));
    std::uint32_t state = 12345;
    for (unsigned char& byte : rows) byte = static_cast<unsigned char>((state = state * 1664525u + 1013904223u) >> 24);
    return rows;
  }();
  const SharedShotPicture picture(new ShotPicture{0, noise.data(), kSlowWidth, kSlowHeight},
                                  [](const ShotPicture* held) { delete held; });
  const HANDLE claimed = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(claimed, INVALID_HANDLE_VALUE);
  return ShotOrder{picture, path, reinterpret_cast<std::intptr_t>(claimed), imaging::IMAGE_FORMAT_PNG, 85,
                   [](const ShotOutcome&) {}};
}

// Presses while the writer still has the last grab: each keeps the last as the spare, and a
// later press copies into it once it is written, as a press copies into the last grab when
// nothing is being written. Every file still shows the screen at its own press.
TEST_F(ScreenshotCommandsTest, APressWhileTheLastGrabIsWritten_KeepsItAsTheSpareForALaterPress) {
  ShotFolder folder;
  SetGadgets(GADGET_BMP, folder.text(), 85);
  const auto exists = [](std::intptr_t bitmap) { return GetObjectType(reinterpret_cast<HGDIOBJ>(bitmap)) != 0; };
  const std::uint32_t colours[] = {0xC03020, 0x20A040, 0x3050D0, 0xE0C010};
  std::vector<std::intptr_t> grabs;
  std::vector<std::wstring> names;
  const auto shoot_showing = [&](std::uint32_t colour) {
    const PictureWindow shown(MakePicture(kWidth, kHeight, [colour](int, int) { return colour; }), kLeft, kTop);
    const int x = kLeft + kWidth / 2, y = kTop + kHeight / 2;
    ASSERT_TRUE(PumpMessagesUntil([&] { return ScreenPixels(x, y, 1, 1).at(0, 0) == colour; }, 20000))
        << "the window's colour never reached the screen";
    std::vector<std::wstring> before = folder.Files();
    ShootWholeScreen();
    grabs.push_back(LastGrab().bitmap);
    for (const std::wstring& name : folder.Files())
      if (name.size() > 4 && name.substr(name.size() - 4) == L".BMP" &&
          std::find(before.begin(), before.end(), name) == before.end())
        names.push_back(name);
  };
  // Two presses behind a file the writer is held at: both pictures wait with it.
  const auto two_presses_behind_a_slow_file = [&](const wchar_t* slow_name, int first) {
    const imaging::EncodersStandAside held;
    HandShotOver(SlowPngOrder(folder.text() + slow_name));
    shoot_showing(colours[first]);
    shoot_showing(colours[first + 1]);
    EXPECT_GE(ShotsInHand(), 3) << "the slow file and both presses are still waiting";
  };
  two_presses_behind_a_slow_file(L"slow 1.PNG", 0);
  ASSERT_EQ(FinishShots(120000), 1);
  ASSERT_EQ(grabs.size(), 2u);
  EXPECT_NE(grabs[1], grabs[0]) << "the first grab was still with the writer";
  EXPECT_TRUE(exists(grabs[0])) << "kept as the spare";

  two_presses_behind_a_slow_file(L"slow 2.PNG", 2);
  ASSERT_EQ(FinishShots(120000), 1);
  ASSERT_EQ(grabs.size(), 4u);
  EXPECT_EQ(grabs[2], grabs[1]) << "the last grab, written, takes the next press as before";
  EXPECT_EQ(grabs[3], grabs[0]) << "the spare, written, takes the press while the writer has the last";

  ASSERT_EQ(names.size(), 4u) << "each press claimed a name";
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(runtime::TextFromWide(names[i]));
    const Picture read = DecodeBmp(folder.Read(names[i]));
    ASSERT_EQ(read.width, GetSystemMetrics(SM_CXSCREEN));
    ASSERT_EQ(read.height, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ(read.at(kLeft + kWidth / 2, kTop + kHeight / 2), colours[i]);
  }
  // At most the last grab and the spare are kept; a grab of nothing lets both go.
  EXPECT_TRUE(exists(grabs[3]));
  EXPECT_TRUE(exists(grabs[2]));
  GrabScreenRect(0, 0, 0, 0);
  EXPECT_FALSE(exists(grabs[3]));
  EXPECT_FALSE(exists(grabs[2]));
}

}  // namespace
