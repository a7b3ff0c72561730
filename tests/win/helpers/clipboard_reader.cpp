// clipboard_reader read OUT: another program's look at the clipboard. Writes, for what the
// clipboard holds: OUT.head "WIDTHxHEIGHTxBITS" and OUT.bmp (a BMP file of the CF_DIB),
// OUT.png (the bytes of the registered "PNG" format, rendered by its owner on request) and
// OUT.txt (CF_UNICODETEXT as UTF-16 bytes, no terminator).
// clipboard_reader puttext TEXT: puts TEXT on the clipboard as CF_UNICODETEXT.
// Exits 0 when done, 1 when the clipboard could not be opened within 10 s, 2 on bad use.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool OpenClipboardWithin(DWORD ms) {
  const DWORD start = GetTickCount();
  while (!OpenClipboard(nullptr)) {
    if (GetTickCount() - start > ms) return false;
    Sleep(20);
  }
  return true;
}

void WriteBytes(const std::wstring& path, const void* first, std::size_t first_size, const void* second = nullptr,
                std::size_t second_size = 0) {
  std::FILE* file = _wfopen(path.c_str(), L"wb");
  if (!file) return;
  std::fwrite(first, 1, first_size, file);
  if (second) std::fwrite(second, 1, second_size, file);
  std::fclose(file);
}

void ReadAll(const std::wstring& out) {
  if (HANDLE dib = GetClipboardData(CF_DIB)) {
    const SIZE_T size = GlobalSize(dib);
    if (const auto* bytes = static_cast<const unsigned char*>(GlobalLock(dib))) {
      BITMAPINFOHEADER header{};
      std::memcpy(&header, bytes, sizeof header);
      const std::string head = std::to_string(header.biWidth) + "x" + std::to_string(header.biHeight) + "x" +
                               std::to_string(header.biBitCount);
      WriteBytes(out + L".head", head.data(), head.size());
      BITMAPFILEHEADER file{};
      file.bfType = 0x4D42;
      file.bfSize = static_cast<DWORD>(sizeof file + size);
      file.bfOffBits = static_cast<DWORD>(sizeof file + header.biSize);
      WriteBytes(out + L".bmp", &file, sizeof file, bytes, size);
      GlobalUnlock(dib);
    }
  }
  if (HANDLE png = GetClipboardData(RegisterClipboardFormatW(L"PNG"))) {
    if (const void* bytes = GlobalLock(png)) {
      WriteBytes(out + L".png", bytes, GlobalSize(png));
      GlobalUnlock(png);
    }
  }
  if (HANDLE text = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(text))) {
      WriteBytes(out + L".txt", chars, std::wcslen(chars) * sizeof(wchar_t));
      GlobalUnlock(text);
    }
  }
}

bool PutText(const std::wstring& text) {
  if (!EmptyClipboard()) return false;
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  if (!memory) return false;
  std::memcpy(GlobalLock(memory), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
  GlobalUnlock(memory);
  if (SetClipboardData(CF_UNICODETEXT, memory)) return true;
  GlobalFree(memory);
  return false;
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv || argc != 3) return 2;
  const std::wstring command = argv[1], argument = argv[2];
  LocalFree(argv);
  if (command != L"read" && command != L"puttext") return 2;
  if (!OpenClipboardWithin(10000)) return 1;
  bool done = true;
  if (command == L"read")
    ReadAll(argument);
  else
    done = PutText(argument);
  CloseClipboard();
  return done ? 0 : 1;
}
