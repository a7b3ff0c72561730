#include "menuskin/item_rules.h"

#include <algorithm>
#include <cstdlib>

#include "menuskin/gradients.h"

namespace ekranix::menuskin {

bool IsSelectedItemState(std::uint32_t state) {
  return (state & STATE_SELECTED) != 0 || state == (STATE_HOTLIGHT | STATE_NOACCEL) ||
         state == (STATE_HOTLIGHT | STATE_INACTIVE | STATE_NOACCEL);
}

bool IsOpenBarItemState(std::uint32_t state) {
  return state != (STATE_HOTLIGHT | STATE_NOACCEL) &&
         state != (STATE_HOTLIGHT | STATE_INACTIVE | STATE_NOACCEL) && state != STATE_NOACCEL &&
         state != (STATE_NOACCEL | STATE_INACTIVE);
}

ItemLook ChooseItemLook(const MenuSkinStyle& style, bool selected, bool bar_item,
                        std::uint32_t state, const SystemItemColours& system) {
  ItemLook look{};
  if (selected) {
    look.fillTop = style.selTop;
    look.fillBottom = style.selBottom;
    look.frame = style.selFrame;
    look.text = style.selText;
    look.accelText = style.selAccelText;
  } else {
    look.fillTop = look.fillBottom = look.frame = style.back;
    look.text = style.text;
    look.accelText = style.accelText;
  }
  look.barOpen = bar_item && IsOpenBarItemState(state);
  if (bar_item) {
    if (selected) {
      look.fillTop = style.barHotTop;
      look.fillBottom = style.barHotBottom;
      look.frame = style.barHotFrame;
      look.text = style.barHotText;
    } else {
      const Colour plain = HasColour(style.barBack) ? style.barBack : system.buttonFace;
      look.fillTop = look.fillBottom = look.frame = plain;
      look.text = style.barText;
    }
  }
  if (look.barOpen) {
    look.fillTop = style.barOpenTop;
    look.fillBottom = style.barOpenBottom;
    look.frame = style.barOpenFrame;
    look.text = style.barOpenText;
  }
  if (state & STATE_GRAYED) {
    look.grayed = true;
    look.text = look.accelText = system.grayText;
    if (selected && look.frame == system.menu) look.frame = system.highlight;
  }
  return look;
}

CheckColours ChooseCheckColours(const MenuSkinStyle& style, bool selected, bool grayed) {
  if (selected && !grayed) return {style.checkSelMark, style.checkSelFill, style.checkSelBox};
  if (selected) return {style.checkSelMarkGrayed, style.checkSelFillGrayed, style.checkSelBoxGrayed};
  if (!grayed) return {style.checkMark, style.checkFill, style.checkBox};
  return {style.checkMarkGrayed, style.checkFillGrayed, style.checkBoxGrayed};
}

int ScaleToDpi(int pixels, int dpi) {
  const long long product = static_cast<long long>(pixels) * dpi;
  const long long half = BASE_DPI / 2;
  return static_cast<int>(product >= 0 ? (product + half) / BASE_DPI : -((-product + half) / BASE_DPI));
}

int NearestMenuIconSize(int pixels) {
  int best = MENU_ICON_SIZES[0];
  for (const int size : MENU_ICON_SIZES)
    if (std::abs(size - pixels) <= std::abs(best - pixels)) best = size;
  return best;
}

CheckMarkShape PlaceCheckMark(int item_left, int text_left, int column_width, int item_top, int item_bottom,
                              int dpi) {
  const auto s = [dpi](int pixels) { return ScaleToDpi(pixels, dpi); };
  CheckMarkShape shape{};
  // The box's left edge is counted back from the text, its right edge from the item's left
  // edge; the tick's middle lies between them.
  const int column = s(column_width);
  const int text = text_left - item_left;
  const int box_right = column - s(2);
  shape.box = Rect{text_left - (column + s(3)), item_top + s(1), item_left + box_right, item_bottom - s(1)};
  const int mx = item_left + text - (box_right + s(16)) / 2;
  const int my = shape.box.top + (shape.box.bottom - shape.box.top) / 2 - s(12);
  // Two strokes, each of parallel one-pixel lines a row apart: the short one down to the
  // right, the long one up to the right from where the short one ends.
  const int lines = s(3);
  for (int i = 0; i < lines; ++i) shape.tick.push_back(Line{mx - s(1), my + s(11) + i, mx + s(2), my + s(14) + i});
  for (int i = 0; i < lines; ++i) shape.tick.push_back(Line{mx + s(2), my + s(14) - i, mx + s(6), my + s(10) - i});
  return shape;
}

IconPlacement PlaceItemIcon(int icon_mode, int column_width, int item_height, int text_left,
                            int item_top) {
  const int k = column_width;
  const int h = item_height;
  if (icon_mode == 1) {
    const int s = std::min(k, h) - 5;
    const int d = RoundHalfToEven(s / 1.7 + 3.0);
    return {s, text_left - (k / 2 + d), item_top + (h / 2 - (s / 2 - 1))};
  }
  struct SizeRow {
    int minColumn, endColumn, minHeight, size, xBack, yBack;
  };
  static constexpr SizeRow kSizes[] = {
      {26, 38, 26, 24, 16, 12},
      {38, 50, 38, 32, 20, 18},
      {50, 70, 50, 48, 28, 22},
      {70, 0, 70, 64, 38, 36},  // no upper bound
  };
  for (const SizeRow& row : kSizes) {
    if (k >= row.minColumn && (row.endColumn == 0 || k < row.endColumn) && h >= row.minHeight)
      return {row.size, text_left - (k / 2 + row.xBack), item_top + (h / 2 - row.yBack)};
  }
  return {16, text_left - (k / 2 + 12), item_top + (h / 2 - 8)};
}

IconPlacement PlaceItemIconAtDpi(int icon_mode, int column_width, int item_height, int text_left, int item_top,
                                 int item_left, int column_at_dpi, int dpi) {
  if (dpi == BASE_DPI) return PlaceItemIcon(icon_mode, column_width, item_height, text_left, item_top);
  const int height_at_base = item_height * BASE_DPI / dpi;
  const int base_size = PlaceItemIcon(icon_mode, column_width, height_at_base, text_left, item_top).size;
  const int size = NearestMenuIconSize(ScaleToDpi(base_size, dpi));
  return {size, item_left + (column_at_dpi - size) / 2, item_top + (item_height - size) / 2};
}

ItemTextParts SplitItemText(const std::string& text) {
  const std::size_t tab = text.find('\t');
  if (tab == std::string::npos) return {text, std::string(), false};
  return {text.substr(0, tab), text.substr(tab + 1), true};
}

std::string WithoutAmpersands(const std::string& text) {
  std::string result;
  for (char c : text)
    if (c != '&') result += c;
  return result;
}

}  // namespace ekranix::menuskin
