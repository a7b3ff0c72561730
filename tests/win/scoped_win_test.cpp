// The handle owners release what they hold, once, with the release that belongs to the
// acquire call, on the device context or window they were given; a moved-from owner does
// nothing. Each release is seen through the system: the handle no longer works afterwards.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <utility>

#include "services/scoped_win.h"
#include "services/system_libraries_win.h"

using namespace ekranix::runtime;

namespace {

// --- Device contexts, GDI objects, selections

TEST(ScopedGdi, SelectionIsUndoneOnItsOwnDeviceContext) {
  ScopedCreatedDC dc(CreateCompatibleDC(nullptr));
  ASSERT_TRUE(dc);
  // Taken before the first selection, as the value the context must return to when the guard's
  // block ends.
  const HGDIOBJ original = GetCurrentObject(dc.Get(), OBJ_BRUSH);
  ScopedGdiObject brush(CreateSolidBrush(RGB(1, 2, 3)));
  {
    // The guard ends before `brush` does. GDI does not delete a brush that is still selected into
    // a context, so a selection has to be undone before its object is deleted.
    ScopedSelection selection(dc.Get(), brush.Get());
    EXPECT_TRUE(selection);
    EXPECT_EQ(GetCurrentObject(dc.Get(), OBJ_BRUSH), brush.Get());
  }
  EXPECT_EQ(GetCurrentObject(dc.Get(), OBJ_BRUSH), original);
}

TEST(ScopedGdi, MovedSelectionRestoresOnceFromItsNewOwner) {
  ScopedCreatedDC dc(CreateCompatibleDC(nullptr));
  const HGDIOBJ original = GetCurrentObject(dc.Get(), OBJ_PEN);
  ScopedGdiObject first(CreatePen(PS_SOLID, 0, RGB(9, 9, 9)));
  ScopedGdiObject second(CreatePen(PS_SOLID, 0, RGB(8, 8, 8)));
  {
    ScopedSelection outer(dc.Get(), first.Get());
    {
      ScopedSelection inner(dc.Get(), second.Get());
      // The second pen must stay selected through the move: the change of owner itself restores
      // nothing, and the pen goes back when `moved` ends.
      ScopedSelection moved(std::move(inner));
      EXPECT_EQ(GetCurrentObject(dc.Get(), OBJ_PEN), second.Get());
    }
    // The moved-from guard did nothing; the new owner put the first pen back.
    EXPECT_EQ(GetCurrentObject(dc.Get(), OBJ_PEN), first.Get());
    // A selection moved into an empty one restores on its own context.
    ScopedSelection later;
    // The temporary dies at the end of this statement. If it still owned the selection, the first
    // pen would be back before the next check. At the block's end `later` goes before `outer`, so
    // the pens return from second to first to original.
    later = ScopedSelection(dc.Get(), second.Get());
    EXPECT_EQ(GetCurrentObject(dc.Get(), OBJ_PEN), second.Get());
  }
  EXPECT_EQ(GetCurrentObject(dc.Get(), OBJ_PEN), original);
}

TEST(ScopedGdi, FailedSelectionRestoresNothing) {
  ScopedCreatedDC dc(CreateCompatibleDC(nullptr));
  const HGDIOBJ original = GetCurrentObject(dc.Get(), OBJ_BITMAP);
  // A new memory context holds a monochrome bitmap, so this one is monochrome too and its format
  // fits either context. What makes the later selection fail is that `other` already has it.
  ScopedGdiObject bitmap(CreateCompatibleBitmap(dc.Get(), 2, 2));
  ScopedCreatedDC other(CreateCompatibleDC(nullptr));
  // Declared after the bitmap and `other`, so it is destroyed first and takes the bitmap out of
  // `other` before either of them is deleted.
  ScopedSelection held(other.Get(), bitmap.Get());
  ASSERT_TRUE(held);
  {
    ScopedSelection refused(dc.Get(), bitmap.Get());  // selected elsewhere already
    EXPECT_FALSE(refused);
    ScopedSelection nothing(dc.Get(), nullptr);
    EXPECT_FALSE(nothing);
  }
  EXPECT_EQ(GetCurrentObject(dc.Get(), OBJ_BITMAP), original);
}

TEST(ScopedGdi, CurrentObjectComesBackAfterAnyNumberOfSelections) {
  ScopedCreatedDC dc(CreateCompatibleDC(nullptr));
  const HGDIOBJ original = GetCurrentObject(dc.Get(), OBJ_FONT);
  ScopedGdiObject first(CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma"));
  ScopedGdiObject second(CreateFontW(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma"));
  {
    // This guard selects nothing itself. It notes the font current at this point and selects it
    // back at the end, whatever was selected in between.
    const ScopedCurrentObject kept(dc.Get(), OBJ_FONT);
    EXPECT_EQ(kept.Get(), original);
    // The plain calls drop the previous object that SelectObject returns, so after the second one
    // `kept` is what leads back to the original font.
    SelectObject(dc.Get(), first.Get());
    SelectObject(dc.Get(), second.Get());
    EXPECT_EQ(GetCurrentObject(dc.Get(), OBJ_FONT), second.Get());
  }
  EXPECT_EQ(GetCurrentObject(dc.Get(), OBJ_FONT), original);
  // The fonts selected in between are not deleted by it.
  EXPECT_EQ(GetObjectType(first.Get()), static_cast<DWORD>(OBJ_FONT));
}

TEST(ScopedGdi, ObjectsAndDeviceContextsAreDeletedOnce) {
  // Raw copies of both handles outlive the owners, so their end can be observed with
  // GetObjectType, which gives 0 for an invalid handle.
  HGDIOBJ brush = CreateSolidBrush(RGB(4, 5, 6));
  HDC dc = CreateCompatibleDC(nullptr);
  {
    ScopedGdiObject owner(brush);
    ScopedGdiObject moved(std::move(owner));
    EXPECT_FALSE(owner);
    ScopedCreatedDC dc_owner(dc);
    ScopedCreatedDC dc_moved;
    dc_moved = std::move(dc_owner);
    EXPECT_EQ(dc_moved.Get(), dc);
    // Checked while both owners are in scope: the move must not have deleted the brush.
    EXPECT_NE(GetObjectType(brush), 0u);
  }
  EXPECT_EQ(GetObjectType(brush), 0u);
  EXPECT_EQ(GetObjectType(dc), 0u);

  HGDIOBJ kept = CreateSolidBrush(RGB(7, 7, 7));
  {
    ScopedGdiObject owner(kept);
    // Release hands the brush back undeleted, and it stays alive for the Reset case further down.
    EXPECT_EQ(owner.Release(), kept);
  }
  EXPECT_NE(GetObjectType(kept), 0u);

  // Reset deletes the object held and takes the new one.
  HGDIOBJ replaced = CreateSolidBrush(RGB(8, 8, 8));
  {
    ScopedGdiObject owner(replaced);
    owner.Reset(kept);
    // Checked inside the block, so it is Reset that deleted the old brush and not the owner's
    // destructor. The owner now holds `kept` and deletes it at the block's end, which is why no
    // DeleteObject call follows.
    EXPECT_EQ(GetObjectType(replaced), 0u);
    EXPECT_NE(GetObjectType(kept), 0u);
  }
  EXPECT_EQ(GetObjectType(kept), 0u);
}

// A window of the test's own, destroyed at the end.
struct TestWindow {
  // "Static" is a window class the system provides, so nothing has to be registered first. The
  // handle is null if creation fails, so a test checks it before use.
  HWND handle = CreateWindowExW(0, L"Static", L"", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  ~TestWindow() { DestroyWindow(handle); }
};

TEST(ScopedGdi, GetDCAndWindowDCAreReleasedOnTheirOwnWindow) {
  const TestWindow window;
  ASSERT_NE(window.handle, nullptr);
  HDC seen = nullptr;
  {
    const ScopedGetDC dc(window.handle);
    ASSERT_TRUE(dc);
    EXPECT_EQ(WindowFromDC(dc.Get()), window.handle);
    // Kept as a plain value so that the handle can still be asked about after its owner has
    // released it.
    seen = dc.Get();
  }
  // A released common device context no longer belongs to the window.
  EXPECT_NE(WindowFromDC(seen), window.handle);
  {
    // ReleaseDC needs the window as well as the context, so a move has to carry both to the new
    // owner.
    ScopedWindowDC dc(window.handle);
    ASSERT_TRUE(dc);
    EXPECT_EQ(WindowFromDC(dc.Get()), window.handle);
    seen = dc.Get();
    // Moved, it is still released with its own window.
    ScopedWindowDC moved(std::move(dc));
    EXPECT_FALSE(dc);
    EXPECT_EQ(WindowFromDC(moved.Get()), window.handle);
  }
  EXPECT_NE(WindowFromDC(seen), window.handle);
  {
    // A null window stands for the whole screen, so the owner must count as holding a context even
    // though its window is null.
    const ScopedWindowDC screen(nullptr);
    EXPECT_TRUE(screen);
    EXPECT_EQ(GetDeviceCaps(screen.Get(), HORZRES), GetSystemMetrics(SM_CXSCREEN));
  }
}

// --- Icons

// A 16x16 icon of the test's own making.
HICON MadeIcon() {
  // No pixels are given, so the picture's content is undefined; the tests look at the handles and
  // not at the image.
  const ScopedGdiObject colour(CreateBitmap(16, 16, 1, 32, nullptr));
  const ScopedGdiObject mask(CreateBitmap(16, 16, 1, 1, nullptr));
  // TRUE makes this an icon and not a cursor, so the two zero hotspot values are ignored.
  ICONINFO parts{TRUE, 0, 0, static_cast<HBITMAP>(mask.Get()), static_cast<HBITMAP>(colour.Get())};
  // CreateIconIndirect copies both bitmaps, so the owners above may delete theirs on return. The
  // caller has to destroy the icon.
  return CreateIconIndirect(&parts);
}

TEST(ScopedIcons, IconIsDestroyedOnceAndIconPartsAreDeleted) {
  const HICON icon = MadeIcon();
  ASSERT_NE(icon, nullptr);
  HBITMAP colour = nullptr, mask = nullptr;
  {
    ScopedIcon owner(icon);
    ScopedIcon moved(std::move(owner));
    // GetIconInfo makes new bitmaps that belong to its caller, separate from the icon, so they
    // need an owner of their own.
    const ScopedIconInfo parts(moved.Get());
    ASSERT_TRUE(parts);
    colour = parts.Get().hbmColor;
    mask = parts.Get().hbmMask;
    EXPECT_EQ(GetObjectType(colour), static_cast<DWORD>(OBJ_BITMAP));
    EXPECT_EQ(GetObjectType(mask), static_cast<DWORD>(OBJ_BITMAP));
  }
  // GetIconInfo's copies are deleted with their owner, the icon with its own.
  EXPECT_EQ(GetObjectType(colour), 0u);
  EXPECT_EQ(GetObjectType(mask), 0u);
  ICONINFO after{};
  // The call fails because the icon no longer exists, which shows that its last owner destroyed
  // it.
  EXPECT_FALSE(GetIconInfo(icon, &after));

  EXPECT_FALSE(ScopedIconInfo(nullptr));
}

// --- Libraries, registry keys, kernel objects, file searches, hooks

TEST(ScopedSystem, LibraryIsFreed) {
  // A library this test program does not load otherwise.
  ASSERT_EQ(GetModuleHandleW(L"dwmapi.dll"), nullptr);
  {
    ScopedLibrary library(LoadSystemLibrary(L"dwmapi.dll"));
    ASSERT_TRUE(library);
    ScopedLibrary moved;
    moved = std::move(library);
    // GetModuleHandleW does not add a reference, so asking here does not keep the library loaded
    // past the block.
    EXPECT_EQ(GetModuleHandleW(L"dwmapi.dll"), moved.Get());
    // The function type serves only to compare the address with null; the function is not called.
    EXPECT_NE(FindFunction<void (*)()>(moved.Get(), "DwmGetWindowAttribute"), nullptr);
    EXPECT_EQ(FindFunction<void (*)()>(moved.Get(), "NoSuchFunction"), nullptr);
  }
  EXPECT_EQ(GetModuleHandleW(L"dwmapi.dll"), nullptr);
  EXPECT_EQ(FindFunction<void (*)()>(nullptr, "DwmGetWindowAttribute"), nullptr);
}

TEST(ScopedSystem, RegistryKeyIsClosedOnce) {
  HKEY raw = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, &raw), ERROR_SUCCESS);
  // Captures the raw key by value and returns the status of a harmless query, so the same check
  // works before and after the owners are gone.
  const auto key_works = [raw] {
    DWORD sub_keys = 0;
    return RegQueryInfoKeyW(raw, nullptr, nullptr, nullptr, &sub_keys, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr);
  };
  {
    ScopedRegistryKey first(raw);
    ScopedRegistryKey second(std::move(first));
    EXPECT_EQ(first.Get(), nullptr);
    EXPECT_EQ(second.Get(), raw);
    ScopedRegistryKey third;
    third = std::move(second);
    EXPECT_EQ(third.Get(), raw);
    // After two moves the key must still be open; only the end of `third` closes it.
    EXPECT_EQ(key_works(), ERROR_SUCCESS);
  }
  EXPECT_EQ(key_works(), ERROR_INVALID_HANDLE);
}

TEST(ScopedSystem, KernelHandleIsClosedAndAFailedCreateFileHoldsNothing) {
  const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(event, nullptr);
  DWORD flags = 0;
  {
    ScopedKernelHandle owner(event);
    ScopedKernelHandle moved(std::move(owner));
    EXPECT_FALSE(owner);
    // GetHandleInformation works on any kernel handle and fails on a closed one, so it serves as
    // the check on both sides of the block.
    EXPECT_TRUE(GetHandleInformation(moved.Get(), &flags));
  }
  EXPECT_FALSE(GetHandleInformation(event, &flags));

  const ScopedKernelHandle missing(CreateFileW(L"Z:\\no such folder\\no such file", GENERIC_READ, 0, nullptr,
                                               OPEN_EXISTING, 0, nullptr));
  EXPECT_FALSE(missing);
  // CreateFileW reports failure with INVALID_HANDLE_VALUE, while CreateEventW returns null. The
  // owner turns the former into null, so a failed open tests as empty.
  EXPECT_EQ(missing.Get(), nullptr);
}

TEST(ScopedSystem, FileSearchIsClosedAndAFailedSearchHoldsNothing) {
  wchar_t folder[MAX_PATH] = {};
  ASSERT_GT(GetSystemDirectoryW(folder, MAX_PATH), 0u);
  WIN32_FIND_DATAW found{};
  HANDLE raw = nullptr;
  {
    const ScopedFileSearch search(FindFirstFileW((std::wstring(folder) + L"\\*").c_str(), &found));
    ASSERT_TRUE(search);
    raw = search.Get();
    // The search still works while its owner lives, so the failure after the block comes from the
    // closing.
    EXPECT_TRUE(FindNextFileW(raw, &found));
  }
  EXPECT_FALSE(FindNextFileW(raw, &found));
  // The error code tells a closed search from one that merely ran out of files, which would give
  // ERROR_NO_MORE_FILES.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

  const ScopedFileSearch nothing(FindFirstFileW(L"Z:\\no such folder\\*", &found));
  EXPECT_FALSE(nothing);
}

// Passes each event on, so keys still reach other programs while the hook is installed.
// CallNextHookEx ignores its first argument, so null will do.
LRESULT CALLBACK PassKeyOn(int code, WPARAM wparam, LPARAM lparam) {
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

TEST(ScopedSystem, HookIsTakenAwayOnce) {
  HHOOK raw = nullptr;
  {
    // Thread 0 makes this hook apply to the whole desktop, as a low-level keyboard hook must, so
    // it is kept only for this short block.
    ScopedHook hook(SetWindowsHookExW(WH_KEYBOARD_LL, PassKeyOn, GetModuleHandleW(nullptr), 0));
    ASSERT_TRUE(hook);
    // Saved so that the test can try to unhook it again after the owner has done so.
    raw = hook.Get();
    ScopedHook moved(std::move(hook));
    EXPECT_FALSE(hook);
  }
  // Gone already: a second unhook fails.
  EXPECT_FALSE(UnhookWindowsHookEx(raw));
}

}  // namespace
