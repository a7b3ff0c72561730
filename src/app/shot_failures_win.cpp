#include "app/shot_failures.h"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "app/app_state.h"
#include "ekranix_version.h"
#include "services/scoped_win.h"
#include "windowing/tray_icons.h"

namespace ekranix::app {

namespace {

static_assert(runtime::TRAY_BALLOON_WARNING == 2 && runtime::TRAY_BALLOON_ERROR == 3);
static_assert(sizeof(wchar_t) == sizeof(char16_t));

struct ShotFailureState {
  std::optional<ShotFailure> lastShown;  // the failure whose balloon was shown last
  bool tipSaysFailure = false;           // the tooltip names a failure
  runtime::ScopedIcon unmarked;          // the picture before the mark, while the mark is on
};
ShotFailureState state;

std::wstring Wide(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }

// The icon with the failure mark painted into its corner, at its own size; null on failure.
HICON MarkedIcon(HICON icon) {
  const runtime::ScopedIconInfo parts(icon);
  if (!parts) return nullptr;
  BITMAP size{};
  HBITMAP colour = parts.Get().hbmColor;
  if (!GetObjectW(colour ? colour : parts.Get().hbmMask, sizeof size, &size)) return nullptr;
  const int width = size.bmWidth;
  const int height = colour ? size.bmHeight : size.bmHeight / 2;  // a monochrome icon: mask over picture
  if (width <= 0 || height <= 0) return nullptr;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const runtime::ScopedCreatedDC dc(CreateCompatibleDC(nullptr));
  runtime::ScopedGdiObject section(CreateDIBSection(dc.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!dc || !section || !bits) return nullptr;
  auto* pixels = static_cast<std::uint32_t*>(bits);
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  // The picture with its alpha, or, for an icon without one, opaque where its mask says so.
  std::vector<std::uint32_t> mask(count);
  BITMAPINFO mask_info = info;
  if (!GetDIBits(dc.Get(), parts.Get().hbmMask, 0, static_cast<UINT>(height), mask.data(), &mask_info, DIB_RGB_COLORS))
    return nullptr;
  if (colour && !GetDIBits(dc.Get(), colour, 0, static_cast<UINT>(height), pixels, &info, DIB_RGB_COLORS)) return nullptr;
  bool has_alpha = false;
  for (std::size_t i = 0; i < count; ++i) has_alpha = has_alpha || (pixels[i] >> 24) != 0;
  if (!has_alpha)
    for (std::size_t i = 0; i < count; ++i)
      pixels[i] = (mask[i] & 0xFFFFFF) ? 0 : (pixels[i] | 0xFF000000u);
  const int side = width < height ? width : height;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (const std::uint32_t mark = ShotFailureMarkColour(x - (width - side), y - (height - side), side))
        pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] = mark;
  // The mask: set where the picture is clear, rows of whole 16-bit words.
  const int stride = ((width + 15) / 16) * 2;
  std::vector<unsigned char> mask_bits(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height), 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if ((pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] >> 24) == 0)
        mask_bits[static_cast<std::size_t>(y) * static_cast<std::size_t>(stride) + static_cast<std::size_t>(x / 8)] |=
            static_cast<unsigned char>(0x80 >> (x % 8));
  runtime::ScopedGdiObject new_mask(CreateBitmap(width, height, 1, 1, mask_bits.data()));
  if (!new_mask) return nullptr;
  ICONINFO marked{};
  marked.fIcon = TRUE;
  marked.hbmColor = static_cast<HBITMAP>(section.Get());
  marked.hbmMask = static_cast<HBITMAP>(new_mask.Get());
  return CreateIconIndirect(&marked);  // copies both bitmaps
}

// Puts the mark on the tray icon, once; the picture before it is kept to put back.
void MarkTrayIcon() {
  if (state.unmarked) return;
  const auto current = reinterpret_cast<HICON>(runtime::TrayIconPicture(APP_TRAY_ICON));
  if (!current) return;
  runtime::ScopedIcon before(CopyIcon(current));
  const runtime::ScopedIcon marked(MarkedIcon(current));
  if (!before || !marked) return;
  if (runtime::SetTrayIconPicture(APP_TRAY_ICON, reinterpret_cast<std::intptr_t>(marked.Get())))
    state.unmarked = std::move(before);
}

void UnmarkTrayIcon() {
  if (!state.unmarked) return;
  if (runtime::SetTrayIconPicture(APP_TRAY_ICON, reinterpret_cast<std::intptr_t>(state.unmarked.Get())))
    state.unmarked = runtime::ScopedIcon();
}

}  // namespace

int ReportShotFailure(const ShotFailure& failure) {
  if (runtime::SetTrayIconTip(APP_TRAY_ICON, Wide(ShotFailureTip(failure, EKRANIX_NAME_AND_VERSION))))
    state.tipSaysFailure = true;
  MarkTrayIcon();
  if (state.lastShown && IsSameShotFailure(*state.lastShown, failure) && runtime::TrayBalloonIsUp(APP_TRAY_ICON)) return 0;
  const ShotFailureText message = ShotFailureMessage(failure);
  if (!runtime::ShowTrayBalloon(APP_TRAY_ICON, Wide(message.title), Wide(message.text), message.balloonKind)) return 0;
  state.lastShown = failure;
  return 1;
}

void ReportShotSaved() {
  UnmarkTrayIcon();
  if (!state.tipSaysFailure) return;
  if (runtime::SetTrayIconTip(APP_TRAY_ICON, Wide(u"" EKRANIX_NAME_AND_VERSION))) state.tipSaysFailure = false;
}

}  // namespace ekranix::app
