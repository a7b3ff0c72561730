// Which window Ctrl+PrintScreen shoots: the foreground window, or the one the user was in
// before the tray menu while the menu is open or the program's hidden window is in front;
// never a window that is not shown.
#include <gtest/gtest.h>

#include "app/window_choice.h"

using namespace ekranix::app;

namespace {

constexpr WindowSeen kShown{true, true, false}, kHidden{true, false, false}, kCloaked{true, true, true},
    kGone{false, false, false};

TEST(WindowChoice, TheWindowBeforeTheMenu_WhileTheMenuIsOpenOrOurHiddenWindowIsInFront) {
  const struct {
    const char* what;
    WindowChoiceFacts facts;
    WindowChoice choice;
  } cases[] = {
      {"an ordinary foreground window", {kShown, false, false, kGone}, WindowChoice::Foreground},
      {"the menu open: the window before it", {kHidden, true, true, kShown}, WindowChoice::BeforeMenu},
      {"after Esc, our hidden window still in front", {kHidden, true, false, kShown}, WindowChoice::BeforeMenu},
      {"after the menu the user clicked another window", {kShown, false, false, kShown}, WindowChoice::Foreground},
      {"the settings window chosen from the menu, in front", {kShown, false, false, kShown}, WindowChoice::Foreground},
      {"the menu open, the window before it has gone", {kHidden, true, true, kGone}, WindowChoice::CannotShoot},
      {"the menu open, the window before it hidden since", {kHidden, true, true, kHidden}, WindowChoice::CannotShoot},
      {"the menu open, the window before it cloaked", {kHidden, true, true, kCloaked}, WindowChoice::CannotShoot},
      {"an invisible foreground window", {kHidden, false, false, kShown}, WindowChoice::CannotShoot},
      {"a cloaked foreground window", {kCloaked, false, false, kShown}, WindowChoice::CannotShoot},
      {"no foreground window", {kGone, false, false, kGone}, WindowChoice::Nothing},
      {"no foreground window, the menu open over a shown one", {kGone, false, true, kShown}, WindowChoice::BeforeMenu},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ChooseWindowToShoot(c.facts), c.choice);
  }
}

}  // namespace
