/*
 * Saves a bitmap of the image table as a file, handing the writers bottom-up 24-bit rows.
 * SaveImageObject checks the image, then asks RowsInPlace for bits that can be used as they are;
 * failing that, GetDIBits converts the bitmap into a temporary buffer. Both ways end in WriteRows,
 * which picks the BMP writer or an encoder, so no file is opened before the rows are ready.
 */
#include "imaging/image_saving.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <new>

#include "services/scoped_win.h"

namespace ekranix::imaging {

using runtime::ScopedCreatedDC;

namespace {

// The bits of a bitmap that is laid out as the writers' buffer already: a bottom-up 24-bit
// DIB section with rows of ImageRowStride bytes. nullptr for any other bitmap.
const unsigned char* RowsInPlace(HBITMAP bitmap) {
  DIBSECTION section{};
  // GetObjectW fills a whole DIBSECTION only for a DIB section; for a device-dependent bitmap it
  // returns the smaller size of a BITMAP.
  if (GetObjectW(bitmap, sizeof section, &section) != static_cast<int>(sizeof section)) return nullptr;
  const BITMAPINFOHEADER& layout = section.dsBmih;
  if (!section.dsBm.bmBits || layout.biBitCount != 24 || layout.biCompression != BI_RGB || layout.biHeight <= 0 ||
      section.dsBm.bmWidthBytes != ImageRowStride(layout.biWidth))
    return nullptr;
  GdiFlush();  // drawing the system still owes the section lands in its bits first
  // The pointer is borrowed from the bitmap: it is not to be freed, and the bitmap has to outlive
  // its use.
  return static_cast<const unsigned char*>(section.dsBm.bmBits);
}

int WriteRows(const ImagePathChar* path, ImageFormatTag tag, const unsigned char* rows, const BmpInfoHeader& header,
              int quality) {
  if (tag != IMAGE_FORMAT_BMP)
    return RunImageEncoder(tag, path, rows, header.width, header.height, ImageRowStride(header.width), quality);
  return WriteBmpFile(path, header, rows);
}

}  // namespace

int SaveImageObject(ImageNumber image, const ImagePathChar* path, ImageFormatTag tag, int quality) {
  ImageRecord record{};
  if (!ReadImageRecord(image, &record) || !path) return 0;
  const auto bitmap = reinterpret_cast<HBITMAP>(record.handle);
  if (GetObjectType(bitmap) != OBJ_BITMAP) return 0;  // an icon
  BITMAP described{};
  // The size comes from the bitmap, as FillRecord narrows the record's to 16 bits: a width of
  // 40000 would read -25536.
  if (!GetObjectA(bitmap, sizeof described, &described)) return 0;
  const int width = described.bmWidth;
  const int height = described.bmHeight;
  if (width <= 0 || height <= 0) return 0;

  if (const unsigned char* rows = RowsInPlace(bitmap))
    return WriteRows(path, tag, rows, BmpHeaderForRows(width, height), quality);

  const int stride = ImageRowStride(width);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // A positive height asks GetDIBits for the bottom row first, as the writers expect.
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = described.bmPlanes;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  info.bmiHeader.biSizeImage = static_cast<DWORD>(stride) * static_cast<DWORD>(height);

  // The rows and one spare row after them, though no writer reads beyond the last row.
  const std::uint64_t buffer_size = static_cast<std::uint64_t>(stride) * (static_cast<std::uint64_t>(height) + 1);
  // The product is taken in 64 bits so that it cannot wrap before this check; 1920 x 1080 needs
  // 5760 x 1081 = 6226560 bytes.
  if (buffer_size > 0x7FFFFFFF) return 0;
  std::unique_ptr<unsigned char[]> rows(new (std::nothrow) unsigned char[static_cast<std::size_t>(buffer_size)]);
  if (!rows) return 0;
  ScopedCreatedDC dc(CreateCompatibleDC(nullptr));
  if (!dc) return 0;
  // GetDIBits requires that the bitmap is not selected into a DC, so drawing on this image has to
  // be stopped first.
  if (!GetDIBits(dc.Get(), bitmap, 0, static_cast<UINT>(height), rows.get(), &info, DIB_RGB_COLORS))
    return 0;

  BmpInfoHeader header;
  // WriteBmpFile accepts only size 40 and clrUsed 0; biSize was set to that size above, and info
  // began zeroed.
  header.size = info.bmiHeader.biSize;
  header.width = info.bmiHeader.biWidth;
  header.height = info.bmiHeader.biHeight;
  header.planes = info.bmiHeader.biPlanes;
  header.bitCount = info.bmiHeader.biBitCount;
  header.compression = info.bmiHeader.biCompression;
  header.sizeImage = info.bmiHeader.biSizeImage;
  header.xPelsPerMeter = info.bmiHeader.biXPelsPerMeter;
  header.yPelsPerMeter = info.bmiHeader.biYPelsPerMeter;
  header.clrUsed = info.bmiHeader.biClrUsed;
  header.clrImportant = info.bmiHeader.biClrImportant;
  return WriteRows(path, tag, rows.get(), header, quality);
}

}  // namespace ekranix::imaging
