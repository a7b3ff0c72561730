// Numbered fonts.
#include <windows.h>

#include <vector>

#include "windowing/numbered_table.h"
#include "services/scoped_win.h"
#include "services/wide_text.h"
#include "windowing/window_layer_win.h"
#include "windowing/window_objects.h"

namespace ekranix::runtime {

namespace {

struct FontObject {
  ScopedGdiObject font;
  HFONT Font() const { return static_cast<HFONT>(font.Get()); }
};

// Fonts made for another DPI than the system's: each from the font it stands for.
struct FontAtDpi {
  HFONT base;  // null: the default GUI font
  int dpi;
  ScopedGdiObject font;
};

struct FontState {
  NumberedTable<FontObject> fonts{0xFFFF};
  std::vector<FontAtDpi> fontsAtDpi;
};
FontState state;

void ForgetFontsAtDpi(HFONT base) {
  auto& fonts = state.fontsAtDpi;
  for (auto entry = fonts.begin(); entry != fonts.end();) {
    if (entry->base == base) {
      // erase returns the entry after the removed one, so only the other branch steps forward.
      entry = fonts.erase(entry);
    } else {
      ++entry;
    }
  }
}

void DeleteFontObject(int number) {
  if (const FontObject* object = state.fonts.Find(number)) {
    // The scaled copies go first, while the handle that keys them can still be read. A later font
    // could be given the same handle value and would then find the old copies.
    ForgetFontsAtDpi(object->Font());
    state.fonts.Remove(number);
  }
}

}  // namespace

// Returns the font itself at the system DPI, else a scaled copy that is made once and kept. Copies
// are keyed by the font as passed, so null stays the key for the default GUI font. When no copy
// can be made, the unscaled font is returned.
HFONT FontForDpi(HFONT font, int dpi) {
  const HFONT base = font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  if (dpi == SystemWindowDpi()) return base;
  for (const FontAtDpi& entry : state.fontsAtDpi)
    if (entry.base == font && entry.dpi == dpi) return static_cast<HFONT>(entry.font.Get());
  LOGFONTW description{};
  if (!GetObjectW(base, sizeof description, &description)) return base;
  // With a system DPI of 96, a height of -16 becomes -24 at 144.
  description.lfHeight = MulDiv(description.lfHeight, dpi, SystemWindowDpi());
  description.lfWidth = MulDiv(description.lfWidth, dpi, SystemWindowDpi());
  ScopedGdiObject made(CreateFontIndirectW(&description));
  if (!made) return base;
  // Read before the move below, which empties made.
  const auto result = static_cast<HFONT>(made.Get());
  state.fontsAtDpi.push_back(FontAtDpi{font, dpi, std::move(made)});
  return result;
}

std::intptr_t LoadFontObject(int number, const std::string& face, int points, std::uint32_t flags) {
  auto& fonts = state.fonts;
  const bool automatic = number == -1;
  if (automatic) number = fonts.FreeNumber();
  // Also catches a full table, where FreeNumber gives -1.
  if (!fonts.IsValidNumber(number)) return 0;
  DeleteFontObject(number);
  // A negative height asks for the character height without internal leading: 12 points at 96
  // pixels per inch give -16.
  const int height = -MulDiv(points, DisplayPixelsPerInch(), 72);
  ScopedGdiObject font(CreateFontW(height, 0, 0, 0, (flags & FONT_BOLD) ? FW_BOLD : FW_NORMAL,
                                 (flags & FONT_ITALIC) ? TRUE : FALSE, (flags & FONT_UNDERLINE) ? TRUE : FALSE,
                                 (flags & FONT_STRIKEOUT) ? TRUE : FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                 CLIP_DEFAULT_PRECIS, (flags & FONT_PROOF_QUALITY) ? PROOF_QUALITY : DEFAULT_QUALITY,
                                 DEFAULT_PITCH | FF_DONTCARE, WideFromText(face).c_str()));
  if (!font) return 0;
  const auto handle = reinterpret_cast<std::intptr_t>(font.Get());
  fonts.Put(number, FontObject{std::move(font)});
  return automatic ? number : handle;
}

std::intptr_t FontObjectHandle(int number) {
  const FontObject* object = state.fonts.Find(number);
  return object ? reinterpret_cast<std::intptr_t>(object->Font()) : 0;
}

void FreeAllFontObjects() {
  for (const int number : state.fonts.Numbers()) DeleteFontObject(number);
  // Copies of the default GUI font are keyed by null and belong to no number, so the loop above
  // does not reach them.
  ForgetFontsAtDpi(nullptr);
}

}  // namespace ekranix::runtime
