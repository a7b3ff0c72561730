// The GDI owners release what they hold, once, on the device context they were given.
#include <gtest/gtest.h>
#include <windows.h>

#include <utility>

#include "runtime/scoped_gdi.h"

using namespace ekranix::runtime;

namespace {

TEST(ScopedGdi, SelectionIsUndoneOnItsOwnDeviceContext) {
  ScopedCreatedDC dc(CreateCompatibleDC(nullptr));
  ASSERT_TRUE(dc);
  // Read before anything is selected, so this is the brush the new memory context starts with and
  // the value that must be back at the end.
  const HGDIOBJ original = GetCurrentObject(dc.get(), OBJ_BRUSH);
  ScopedGdiObject brush(CreateSolidBrush(RGB(1, 2, 3)));
  {
    // The inner block ends the selection while the context and the brush still exist, so the
    // context can be asked afterwards what it holds.
    ScopedSelection selection(dc.get(), brush.get());
    EXPECT_TRUE(selection);
    EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_BRUSH), brush.get());
  }
  EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_BRUSH), original);
}

TEST(ScopedGdi, MovedSelectionRestoresOnceFromItsNewOwner) {
  ScopedCreatedDC dc(CreateCompatibleDC(nullptr));
  const HGDIOBJ original = GetCurrentObject(dc.get(), OBJ_PEN);
  ScopedGdiObject first(CreatePen(PS_SOLID, 0, RGB(9, 9, 9)));
  ScopedGdiObject second(CreatePen(PS_SOLID, 0, RGB(8, 8, 8)));
  {
    ScopedSelection outer(dc.get(), first.get());
    {
      ScopedSelection inner(dc.get(), second.get());
      // Locals die in reverse order, so `moved` ends before the emptied `inner`. The pens go
      // original, first, second, then back to first here and to original when `outer` ends.
      ScopedSelection moved(std::move(inner));
      EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_PEN), second.get());
    }
    // The moved-from guard did nothing; the new owner put the first pen back.
    EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_PEN), first.get());
  }
  EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_PEN), original);
}

TEST(ScopedGdi, FailedSelectionRestoresNothing) {
  ScopedCreatedDC dc(CreateCompatibleDC(nullptr));
  const HGDIOBJ original = GetCurrentObject(dc.get(), OBJ_BITMAP);
  ScopedGdiObject bitmap(CreateCompatibleBitmap(dc.get(), 2, 2));
  // A bitmap can be selected into just one device context at a time, so holding it in this second
  // context makes the selection into `dc` fail.
  ScopedCreatedDC other(CreateCompatibleDC(nullptr));
  ScopedSelection held(other.get(), bitmap.get());
  ASSERT_TRUE(held);
  {
    ScopedSelection refused(dc.get(), bitmap.get());  // selected elsewhere already
    EXPECT_FALSE(refused);
    ScopedSelection nothing(dc.get(), nullptr);
    EXPECT_FALSE(nothing);
  }
  EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_BITMAP), original);
}

TEST(ScopedGdi, ObjectsAndDeviceContextsAreDeletedOnce) {
  // The raw handles stay outside the owners so that GetObjectType can be asked about them later;
  // it returns 0 for a handle that is no longer valid.
  HGDIOBJ brush = CreateSolidBrush(RGB(4, 5, 6));
  HDC dc = CreateCompatibleDC(nullptr);
  {
    ScopedGdiObject owner(brush);
    ScopedGdiObject moved(std::move(owner));
    EXPECT_FALSE(owner);
    ScopedCreatedDC dc_owner(dc);
    ScopedCreatedDC dc_moved;
    dc_moved = std::move(dc_owner);
    EXPECT_EQ(dc_moved.get(), dc);
    EXPECT_NE(GetObjectType(brush), 0u);
  }
  EXPECT_EQ(GetObjectType(brush), 0u);
  EXPECT_EQ(GetObjectType(dc), 0u);

  HGDIOBJ kept = CreateSolidBrush(RGB(7, 7, 7));
  {
    ScopedGdiObject owner(kept);
    // After release the owner's end leaves the brush alone, so the test has to delete it itself.
    EXPECT_EQ(owner.release(), kept);
  }
  EXPECT_NE(GetObjectType(kept), 0u);
  DeleteObject(kept);
}

}  // namespace
