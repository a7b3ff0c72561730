#include "menuskin/item_painting_win.h"

#include <string>

#include "imaging/image_objects.h"
#include "menuskin/gdi_drawing_win.h"
#include "menuskin/gradients.h"
#include "menuskin/item_rules.h"
#include "menuskin/menu_frames_win.h"
#include "menuskin/menu_registration_win.h"
#include "menuskin/registered_menus.h"
#include "services/wide_text.h"

namespace ekranix::menuskin {

namespace {

using imaging::ImageNumber;

// What the last column build left: its image ID (0: none), bitmap and size.
struct ColumnImage {
  ImageNumber image;
  HBITMAP bitmap;
  int width;
  int height;
};

// Both images are made anew for each item that needs them; the previous one of the same
// kind is freed first.
struct ItemPaintingState {
  ColumnImage columnImage{0, nullptr, 0, 0};
  ImageNumber gradientImage = 0;
};
ItemPaintingState state;

void FreeKeptImage(ImageNumber* image) {
  if (*image != 0 && imaging::IsImageObject(*image)) imaging::FreeImageObject(*image);
  *image = 0;
}

SystemItemColours SystemItemColoursNow() {
  return SystemItemColours{GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_GRAYTEXT), GetSysColor(COLOR_MENU),
                           GetSysColor(COLOR_HIGHLIGHT)};
}

SIZE BitmapSize(HBITMAP bitmap) {
  BITMAP info{};
  if (!bitmap || !GetObjectW(bitmap, sizeof info, &info)) return SIZE{0, 0};
  return SIZE{info.bmWidth, info.bmHeight};
}

// Copies the gradient bitmap, at its own size, to (x, y) of the item's context.
void CopyGradient(HDC dc, HDC gradient_dc, HBITMAP gradient, int x, int y) {
  if (!gradient) return;
  const SIZE size = BitmapSize(gradient);
  runtime::ScopedSelection selection(gradient_dc, gradient);
  BitBlt(dc, x, y, size.cx, size.cy, gradient_dc, 0, 0, SRCCOPY);
}

void DrawItemText(HDC dc, const std::string& text, RECT rect, UINT flags) {
  const std::wstring wide = runtime::WideFromText(text);
  DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &rect, flags);
}

// The fill and frame of an item with text, unless it is an open three-line bar item.
void PaintFramedFill(HDC dc, HDC gradient_dc, const RECT& item_rect, RECT fill_rect, bool bar_item,
                     const ItemLook& look, const MenuSkinStyle& style) {
  const int width = item_rect.right - item_rect.left;
  const int height = item_rect.bottom - item_rect.top;
  if (look.fillTop == look.fillBottom) {
    if (bar_item) {
      fill_rect.top = item_rect.top + 1;
      fill_rect.bottom = item_rect.bottom - 1;
    }
    FillSolid(dc, fill_rect, look.grayed ? style.back : look.fillTop);
  } else if (!look.grayed) {
    const HBITMAP gradient = BuildGradientImage(look.fillTop, look.fillBottom, width - 2, height - 2);
    CopyGradient(dc, gradient_dc, gradient, item_rect.left + 1, item_rect.top + 1);
  }  // two colours and grayed: no fill
  if (bar_item) {
    fill_rect.top = item_rect.top + 1;
    fill_rect.bottom = item_rect.bottom - 1;
  }
  FrameSolid(dc, fill_rect, look.frame);
}

// An open bar item drawn as three outline lines (left, top, right) around a narrower fill.
void PaintOpenBarItem(HDC dc, HDC gradient_dc, const RECT& item_rect, const RECT& r, const ItemLook& look,
                      const MenuSkinStyle& style) {
  PenLine(dc, r.left, r.top + 1, r.left, r.bottom, look.frame);
  PenLine(dc, r.left, r.top + 1, r.right - 3, r.top + 1, look.frame);
  PenLine(dc, r.right - 3, r.top + 1, r.right - 3, r.bottom, look.frame);
  if (style.barOpenShadow == 1) {
    PenLine(dc, r.right - 2, r.top + 4, r.right - 2, r.bottom, Rgb(100, 100, 100));
    PenLine(dc, r.right - 1, r.top + 5, r.right - 1, r.bottom, Rgb(150, 150, 150));
    PenLine(dc, r.right, r.top + 7, r.right, r.bottom, Rgb(150, 150, 150));
  }
  const int width = item_rect.right - item_rect.left;
  const int height = item_rect.bottom - item_rect.top;
  if (look.fillTop == look.fillBottom) {
    const RECT fill{item_rect.left + 1, item_rect.top + 2, item_rect.right - 3, item_rect.bottom};
    FillSolid(dc, fill, look.grayed ? style.back : look.fillTop);
  } else if (!look.grayed) {
    const HBITMAP gradient = BuildGradientImage(look.fillTop, look.fillBottom, width - 4, height - 2);
    CopyGradient(dc, gradient_dc, gradient, item_rect.left + 1, item_rect.top + 2);
  }
}

void PaintCheckMark(HDC dc, int item_left, int text_left, const RECT& item_rect, bool selected, bool grayed,
                    const MenuSkinStyle& style, int dpi) {
  const CheckColours colours = ChooseCheckColours(style, selected, grayed);
  const CheckMarkShape shape =
      PlaceCheckMark(item_left, text_left, style.columnWidth, item_rect.top, item_rect.bottom, dpi);
  const RECT box{shape.box.left, shape.box.top, shape.box.right, shape.box.bottom};
  if (HasColour(colours.fill)) FillSolid(dc, box, colours.fill);
  if (HasColour(colours.box)) FrameSolid(dc, box, colours.box);
  for (const Line& line : shape.tick) PenLine(dc, line.x1, line.y1, line.x2, line.y2, colours.mark);
}

// The icon's own width and height (0 for none).
SIZE IconSize(HICON icon) {
  const runtime::ScopedIconInfo parts(icon);
  if (!parts) return SIZE{0, 0};
  const ICONINFO& info = parts.Get();
  SIZE size = BitmapSize(info.hbmColor ? info.hbmColor : info.hbmMask);
  if (!info.hbmColor) size.cy /= 2;  // a monochrome icon: the mask holds both halves
  return size;
}

// The item's icon in the place and size chosen: its drawing at that size when there is one;
// else, at 96 DPI, the icon at that size, and at another DPI the icon at its own size,
// centred on the place, so that no icon is ever stretched there.
void PaintItemIcon(HDC dc, HICON icon, const IconPlacement& place, int dpi) {
  if (const HICON drawing = IconDrawingFor(icon, place.size)) {
    DrawIconEx(dc, place.x, place.y, drawing, place.size, place.size, 0, nullptr, DI_NORMAL);
    return;
  }
  if (dpi == BASE_DPI) {
    DrawIconEx(dc, place.x, place.y, icon, place.size, place.size, 0, nullptr, DI_NORMAL);
    return;
  }
  const SIZE own = IconSize(icon);
  DrawIconEx(dc, place.x + (place.size - own.cx) / 2, place.y + (place.size - own.cy) / 2, icon, own.cx, own.cy, 0,
             nullptr, DI_NORMAL);
}

}  // namespace

HBITMAP BuildGradientImage(Colour top, Colour bottom, int width, int height) {
  FreeKeptImage(&state.gradientImage);
  state.gradientImage = static_cast<ImageNumber>(imaging::CreateImageObject(-1, width, height));
  if (state.gradientImage == 0) return nullptr;
  if (imaging::StartDrawingOnImage(state.gradientImage)) {
    for (int y = 0; y < height; ++y) imaging::DrawLine(0, y, width, 0, GradientColour(top, bottom, height, y));
    imaging::StopDrawing();
  }
  return reinterpret_cast<HBITMAP>(imaging::ImageObjectHandle(state.gradientImage));
}

void BuildColumnImage(int width, int height) {
  const MenuSkinStyle& style = CurrentMenuSkinStyle();
  FreeKeptImage(&state.columnImage.image);
  state.columnImage = ColumnImage{0, nullptr, 0, 0};
  const ImageNumber image = static_cast<ImageNumber>(imaging::CreateImageObject(-1, width, height));
  if (image == 0) return;
  if (imaging::StartDrawingOnImage(image)) {
    for (int x = 0; x < width; ++x)
      imaging::DrawLine(x, 0, 0, height, GradientColour(style.columnLeft, style.columnRight, width, x));
    imaging::StopDrawing();
  }
  state.columnImage = ColumnImage{image, reinterpret_cast<HBITMAP>(imaging::ImageObjectHandle(image)), width, height};
}

int PaintMenuItem(HWND window, int selected_flag, DRAWITEMSTRUCT& item) {
  const MenuSkinStyle& style = CurrentMenuSkinStyle();
  const bool selected = selected_flag != 0;
  // Sizes at the menu DPI; at 96 DPI the record's own.
  const int dpi = MenuSkinDpi();
  const auto scaled = [dpi](int pixels) { return ScaleToDpi(pixels, dpi); };
  const int column_width = scaled(ColumnWidthInUse());
  const HDC dc = item.hDC;
  const HMENU menu = reinterpret_cast<HMENU>(item.hwndItem);
  RECT& rect = item.rcItem;
  const int height = rect.bottom - rect.top;
  // Where the item starts before its left edge is moved to the text: the column, the
  // selection frame and the check box are placed from here (0 for the popup items of
  // Windows; Wine starts them a few pixels in).
  const int item_left = rect.left;

  // A menu served as a menu bar: its strip first, the item over it.
  const RegisteredMenu* entry = FindRegisteredMenu(menu);
  const bool bar_item = entry && entry->mode == MENU_MODE_BAR;
  if (bar_item && HasColour(style.barBack)) PaintMenuBarStrip(window, item);

  const ItemLook look = ChooseItemLook(style, selected, bar_item, item.itemState, SystemItemColoursNow());

  if (!bar_item) BuildColumnImage(column_width, height);
  runtime::ScopedCreatedDC column_dc(CreateCompatibleDC(dc));
  runtime::ScopedSelection column_selection(column_dc.Get(), state.columnImage.bitmap);
  runtime::ScopedCreatedDC gradient_dc(CreateCompatibleDC(dc));

  if (HasColour(style.windowFrame)) PaintFrameWhenPaintKindChanges(window, item);

  const runtime::ScopedCurrentObject first_font(dc, OBJ_FONT);
  const std::string text = MenuItemTextById(item.itemID);
  int text_left = rect.left;
  if (!text.empty()) {
    RECT fill_rect{(!bar_item && !selected) ? rect.left + column_width : rect.left, rect.top, rect.right,
                   rect.bottom};
    if (selected && look.barOpen && style.barOpen3d != 0)
      PaintOpenBarItem(dc, gradient_dc.Get(), rect, fill_rect, look, style);
    else
      PaintFramedFill(dc, gradient_dc.Get(), rect, fill_rect, bar_item, look, style);

    SelectFont(dc, (bar_item || look.barOpen) ? style.barFont : ItemFontAtMenuDpi());
    // The text start stays in the system's structure.
    rect.left += (bar_item || look.barOpen) ? 6 : column_width + scaled(4);
    text_left = rect.left;

    const ItemTextParts parts = SplitItemText(text);
    const UINT flags = DT_SINGLELINE | DT_VCENTER;  // no DT_NOPREFIX: "&" underlines
    if (look.grayed) {
      SetTextColor(dc, Rgb(255, 255, 255));
      DrawItemText(dc, parts.main, RECT{text_left + 1, rect.top + 1, rect.right - 3, rect.bottom + 1}, flags);
    }
    SetTextColor(dc, look.text);
    DrawItemText(dc, parts.main, RECT{text_left, rect.top, rect.right, rect.bottom}, flags);
    if (parts.hasAccel) {
      if (look.grayed) {
        SetTextColor(dc, Rgb(255, 255, 255));
        DrawItemText(dc, parts.accel, RECT{text_left + 1, rect.top + 1, rect.right - 9, rect.bottom + 1},
                     flags | DT_RIGHT);
      }
      SetTextColor(dc, look.accelText);
      DrawItemText(dc, parts.accel, RECT{text_left, rect.top, rect.right - 10, rect.bottom}, flags | DT_RIGHT);
    }
  } else {
    // A separator; the left edge stays where it is.
    if (!selected) FillSolid(dc, rect, style.back);
    const int band_left = rect.left + column_width + scaled(4), band_top = rect.top + scaled(2);
    if (!HasColour(style.separator)) {
      RECT band{band_left, band_top, rect.right, band_top + 2};  // the system edge is 2 pixels
      DrawEdge(dc, &band, BDR_SUNKENOUTER, BF_RECT);
    } else {
      FillSolid(dc, RECT{band_left, band_top, rect.right, band_top + scaled(1)}, style.separator);
    }
  }

  SelectFont(dc, ItemFontAtMenuDpi());

  if (!bar_item && (!selected || look.grayed) && state.columnImage.bitmap)
    BitBlt(dc, item_left, rect.top, state.columnImage.width, height, column_dc.Get(), 0, 0, SRCCOPY);

  if (selected && !bar_item && !text.empty())
    FrameSolid(dc, RECT{item_left, rect.top, rect.right, rect.bottom}, look.frame);

  if ((item.itemState & ODS_CHECKED) && !bar_item)
    PaintCheckMark(dc, item_left, text_left, rect, selected, look.grayed, style, dpi);

  if (!bar_item && item.itemData != 0) {
    const IconPlacement place = PlaceItemIconAtDpi(style.iconMode, style.columnWidth, height, text_left, rect.top,
                                                   item_left, scaled(style.columnWidth), dpi);
    PaintItemIcon(dc, reinterpret_cast<HICON>(item.itemData), place, dpi);
  }
  return 0;
}

}  // namespace ekranix::menuskin
