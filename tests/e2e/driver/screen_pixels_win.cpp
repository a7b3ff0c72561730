// The screen's pixels: what the screen shows, read by the driver itself, and what it should show.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include "driver.h"
#include "screen_pictures.h"

namespace ekdriver {

using ekranix::testing::Picture;
namespace {

std::uint32_t Red(std::uint32_t c) { return (c >> 16) & 0xFF; }

std::uint32_t Green(std::uint32_t c) { return (c >> 8) & 0xFF; }

std::uint32_t Blue(std::uint32_t c) { return c & 0xFF; }

std::uint32_t Brightness(std::uint32_t c) { return Red(c) + Green(c) + Blue(c); }

void PrintColour(std::uint32_t c) { std::printf("%u,%u,%u", Red(c), Green(c), Blue(c)); }

// A picture drawn by draw() on a background colour, in memory.
template <typename Draw>
Picture DrawnPicture(int width, int height, COLORREF background, Draw draw) {
  if (width <= 0 || height <= 0) return Picture();
  const HDC dc = CreateCompatibleDC(nullptr);
  const HDC screen = GetDC(nullptr);
  const HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  ReleaseDC(nullptr, screen);
  Picture picture;
  if (dc && bitmap) {
    const HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, width, height};
    const HBRUSH brush = CreateSolidBrush(background);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    draw(dc, all);
    GdiFlush();
    SelectObject(dc, old);
    picture = ekranix::testing::BitmapPixels(bitmap);
  }
  if (bitmap) DeleteObject(bitmap);
  if (dc) DeleteDC(dc);
  return picture;
}

Picture MenuTextPicture(const std::wstring& text) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return Picture();
  const HFONT font = CreateFontIndirectW(&metrics.lfMenuFont);
  if (!font) return Picture();
  constexpr UINT kFormat = DT_SINGLELINE | DT_NOPREFIX | DT_LEFT | DT_TOP;
  RECT box{0, 0, 0, 0};
  const HDC measure = CreateCompatibleDC(nullptr);
  const HGDIOBJ old_font = SelectObject(measure, font);
  DrawTextW(measure, text.c_str(), -1, &box, kFormat | DT_CALCRECT);
  SelectObject(measure, old_font);
  DeleteDC(measure);
  const Picture picture = DrawnPicture(box.right, box.bottom, GetSysColor(COLOR_MENU), [&](HDC dc, RECT area) {
    const HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
    DrawTextW(dc, text.c_str(), -1, &area, kFormat);
    SelectObject(dc, old);
  });
  DeleteObject(font);
  return picture;
}

// A popup menu as the screen shows it, once two readings 50 ms apart agree (at most 40).
Picture SettledPicture(long long left, long long top, long long right, long long bottom) {
  Picture last = ScreenRect(left, top, right, bottom);
  for (int reading = 0; reading < 40 && !last.empty(); ++reading) {
    Sleep(50);
    Picture now = ScreenRect(left, top, right, bottom);
    if (now.pixels == last.pixels) return now;
    last = std::move(now);
  }
  return Picture();
}

// Where `part` lies in `whole` pixel for pixel: the top-left corner, or {-1, -1}.
POINT FindPicture(const Picture& whole, const Picture& part) {
  for (int y = 0; y + part.height <= whole.height; ++y)
    for (int x = 0; x + part.width <= whole.width; ++x) {
      bool same = true;
      for (int py = 0; py < part.height && same; ++py)
        same = std::equal(part.pixels.begin() + static_cast<std::ptrdiff_t>(py) * part.width,
                          part.pixels.begin() + static_cast<std::ptrdiff_t>(py + 1) * part.width,
                          whole.pixels.begin() + static_cast<std::ptrdiff_t>(y + py) * whole.width + x);
      if (same) return POINT{x, y};
    }
  return POINT{-1, -1};
}

}  // namespace

Picture ScreenRect(long long left, long long top, long long right, long long bottom) {
  return ekranix::testing::ScreenPixels(static_cast<int>(left), static_cast<int>(top),
                                        static_cast<int>(right - left), static_cast<int>(bottom - top));
}

int Pixel(const Arguments& args) {
  long long at[2];
  if (args.size() != 2 || !ParseNumbers(args, 0, 2, at)) return 2;
  const Picture picture = ScreenRect(at[0], at[1], at[0] + 1, at[1] + 1);
  if (picture.empty()) return 1;
  PrintColour(picture.at(0, 0));
  std::printf("\n");
  return 0;
}

template <typename Key>
Key MostCommon(const std::vector<Key>& values) {
  std::map<Key, int> counts;
  Key best{};
  int best_count = 0;
  for (const Key& value : values)
    if (++counts[value] > best_count) best_count = counts[value], best = value;
  return best;
}

// The rows of a popup are found where ink is: a band is a run of pixel rows in which some
// pixel of the text strip (x 30 to 59) differs from the strip's most common colour, with
// gaps of up to two rows kept inside (the dots of "ё" and the breve of "й" stand apart
// from their letters); every item, separators included, gives one band. For each band:
//   ICON: pixels of the icon column (x 3 to 18, the band's rows and 3 more above and below)
//         unlike that column's own colour, the most common one of its x over the popup;
//   TICK: pixels of the same area darker than R + G + B = 200;
//   DARKEST: the darkest pixel of the band's text strip, as R + G + B.
int PopupLook(const Arguments& args) {
  long long rect[4];
  if (args.size() != 4 || !ParseNumbers(args, 0, 4, rect)) return 2;
  const Picture popup = SettledPicture(rect[0], rect[1], rect[2], rect[3]);
  if (popup.empty() || popup.width < 60 || popup.height < 8) return 1;
  const int w = popup.width, h = popup.height;
  std::vector<std::uint32_t> ring;
  for (int x = 0; x < w; ++x) ring.push_back(popup.at(x, 0)), ring.push_back(popup.at(x, h - 1));
  for (int y = 1; y < h - 1; ++y) ring.push_back(popup.at(0, y)), ring.push_back(popup.at(w - 1, y));
  const std::uint32_t ring_colour = MostCommon(ring);
  int ring_unlike = 0;
  for (const std::uint32_t c : ring) ring_unlike += c != ring_colour;
  std::printf("ring ");
  PrintColour(ring_colour);
  std::printf(" %d\n", ring_unlike);

  std::vector<std::uint32_t> strip;
  for (int y = 0; y < h; ++y)
    for (int x = 30; x < 60; ++x) strip.push_back(popup.at(x, y));
  const std::uint32_t back = MostCommon(strip);
  std::vector<std::pair<int, int>> bands;
  for (int y = 3; y <= h - 4; ++y) {
    bool ink = false;
    for (int x = 30; x < 60 && !ink; ++x) ink = popup.at(x, y) != back;
    if (!ink) continue;
    if (!bands.empty() && y - bands.back().second <= 2) {
      bands.back().second = y + 1;
    } else {
      bands.push_back({y, y + 1});
    }
  }
  std::uint32_t column[19] = {};
  for (int x = 3; x < 19; ++x) {
    std::vector<std::uint32_t> colours;
    for (int y = 3; y <= h - 4; ++y) colours.push_back(popup.at(x, y));
    column[x] = MostCommon(colours);
  }
  for (const auto& [top, bottom] : bands) {
    int icon = 0, tick = 0;
    for (int y = std::max(0, top - 3); y < std::min(h, bottom + 3); ++y)
      for (int x = 3; x < 19; ++x) {
        icon += popup.at(x, y) != column[x];
        tick += Brightness(popup.at(x, y)) < 200;
      }
    std::uint32_t darkest = 765;
    for (int y = top; y < bottom; ++y)
      for (int x = 30; x < 60; ++x) darkest = std::min(darkest, Brightness(popup.at(x, y)));
    std::printf("band %d %d %d %d %u\n", top, bottom, icon, tick, darkest);
  }
  return 0;
}

// A number that changes whenever the picture in the rectangle changes (FNV-1a of its
// pixels), once it has settled: a menu item drawn selected under the pointer changes it.
int PictureSum(const Arguments& args) {
  long long rect[4];
  if (args.size() != 4 || !ParseNumbers(args, 0, 4, rect)) return 2;
  const Picture picture = SettledPicture(rect[0], rect[1], rect[2], rect[3]);
  if (picture.empty()) return 1;
  std::uint32_t sum = 2166136261u;
  for (const std::uint32_t pixel : picture.pixels) sum = (sum ^ pixel) * 16777619u;
  std::printf("%08x\n", sum);
  return 0;
}

int FindText(const Arguments& args) {
  long long rect[4];
  if (args.size() != 5 || !ParseNumbers(args, 0, 4, rect)) return 2;
  const Picture text = MenuTextPicture(args[4]);
  const Picture screen = ScreenRect(rect[0], rect[1], rect[2], rect[3]);
  if (text.empty() || screen.empty()) return 1;
  const POINT at = FindPicture(screen, text);
  if (at.x < 0) return 1;
  std::printf("%lld %lld\n", rect[0] + at.x, rect[1] + at.y);
  return 0;
}

int IconMatch(const Arguments& args) {
  long long values[5];
  if (args.size() != 5 || !ParseNumbers(args, 0, 5, values) || values[4] < 0 || values[4] > 0xFFFF) return 2;
  const HICON icon = LoadIconW(nullptr, MAKEINTRESOURCEW(static_cast<WORD>(values[4])));
  if (!icon) return 1;
  const int width = GetSystemMetrics(SM_CXICON), height = GetSystemMetrics(SM_CYICON);
  const Picture expected = DrawnPicture(width, height, GetSysColor(COLOR_3DFACE), [&](HDC dc, RECT) {
    DrawIconEx(dc, 0, 0, icon, width, height, 0, nullptr, DI_NORMAL);
  });
  const Picture shown = ScreenRect(values[0], values[1], values[0] + values[2], values[1] + values[3]);
  return !expected.empty() && shown.width == expected.width && shown.height == expected.height &&
                 shown.pixels == expected.pixels
             ? 0
             : 1;
}

}  // namespace ekdriver
