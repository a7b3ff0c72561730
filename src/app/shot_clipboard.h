#pragma once
// A shot on the clipboard as well, as Windows' own PrintScreen puts it there: CF_DIB (a
// 24-bit bottom-up picture, the same pixels as the file) and the registered "PNG" format.
// Both are offered by delayed rendering: the picture is kept here (one copy of its rows),
// and each format is made only when a program asks for it (WM_RENDERFORMAT), or when the
// program ends while it still owns the clipboard (WM_RENDERALLFORMATS: then both stay on the
// clipboard). Handing over a whole-screen CF_DIB at once would cost the shot more than half
// as long again under Wine; offered, it costs a tenth. The kept picture goes when another
// program takes the clipboard (WM_DESTROYCLIPBOARD).
//
// The clipboard is shared: when another program holds it open, a few short tries are made
// and then the copy is given up, quietly; the main thread is never held for long. Main
// thread only.
#include <cstdint>

namespace ekranix::app {

// The clipboard's name of the PNG format.
constexpr char SHOT_CLIPBOARD_PNG_FORMAT[] = "PNG";

// Puts the picture of bitmap (an HBITMAP: a 24-bit bottom-up DIB section is copied as it
// lies, any other bitmap is converted with GetDIBits) on the clipboard, owned by window
// (an HWND, which must pass its messages to HandleShotClipboardMessage). True when the
// clipboard took it; false when there is no picture, no memory, or the clipboard stayed
// busy: then it is as it was.
bool CopyShotToClipboard(std::intptr_t window, std::intptr_t bitmap);

// The same for a picture given as its rows: width x height, 24-bit, bottom row first, each
// row padded to four bytes (image_saving.h's rows), copied as they lie.
bool CopyShotRowsToClipboard(std::intptr_t window, const unsigned char* rows, int width, int height);

// The clipboard's messages to the owner window: CF_DIB and the PNG made on request and at
// the end, the kept picture freed when another program takes the clipboard. True when the
// message was the clipboard's; *result is then its answer.
bool HandleShotClipboardMessage(std::intptr_t window, std::uint32_t message, std::uintptr_t wparam,
                                std::intptr_t* result);

}  // namespace ekranix::app
