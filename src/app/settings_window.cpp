/*
 * Works out the settings window's decisions from plain values, without touching a window or
 * keeping anything between calls. Gadget contents become a format and a quality, box sizes become
 * a layout, and the Run value becomes a change to make. Input that decides nothing leaves things
 * as they are: the current value, -1 or None comes back. FitBoxesToTexts alone changes its
 * argument, moving and widening the caller's boxes in place.
 */
#include "app/settings_window.h"

#include "app/shot_names.h"

#include <algorithm>

namespace ekranix::app {

std::int32_t EkranTypeFromOptions(int bmp, int jpeg, int png, std::int32_t current) {
  const int option = SelectedFormatOption(bmp, jpeg, png);
  return option < 0 ? current : option;
}

int QualityFromTypedText(const std::string& text, int current) {
  std::size_t at = text.find_first_not_of(" \t");
  const std::size_t end = text.find_last_not_of(" \t");
  if (at == std::string::npos) return current;
  bool negative = false;
  if (text[at] == '+' || text[at] == '-') negative = text[at++] == '-';
  // A sign with nothing after it ends here: for "-", at is 1 and end is 0. Out of range is still a
  // number, so "-5" gives 1 and "250" gives 100.
  if (at > end) return current;
  long long value = 0;
  for (; at <= end; ++at) {
    if (text[at] < '0' || text[at] > '9') return current;
    value = std::min<long long>(value * 10 + (text[at] - '0'), 1000000);  // far above the range: stays there
  }
  if (negative) value = -value;
  return static_cast<int>(std::clamp<long long>(value, QUALITY_MINIMUM, QUALITY_MAXIMUM));
}

namespace {

// Boxes that only touch are on different rows: one at y 10 with height 20 ends at 30, where the
// next may begin.
bool SameRow(const FitBox& a, const FitBox& b) { return a.y < b.y + b.height && b.y < a.y + a.height; }
// Identity is told by address, so both boxes must be elements of the same vector.
bool Holds(const FitBox& outer, const FitBox& inner) {
  return &outer != &inner && inner.x >= outer.x && inner.x + inner.width <= outer.x + outer.width &&
         inner.y >= outer.y && inner.y + inner.height <= outer.y + outer.height;
}

}  // namespace

int FitBoxesToTexts(std::vector<FitBox>& boxes, int inner_width) {
  constexpr int kMinimumMargin = 10;
  // Frames, rows, columns and gaps are all judged by these first positions, so that a box already
  // moved does not change who its neighbours are.
  const std::vector<FitBox> was = boxes;
  const std::size_t count = boxes.size();
  // Each box's frame: the smallest box that holds it; count when none does. Boxes push only
  // the boxes of their own frame; a frame pushes those beside it.
  std::vector<std::size_t> frame(count, count);
  std::vector<bool> holds(count, false);
  for (std::size_t i = 0; i < count; ++i)
    for (std::size_t k = 0; k < count; ++k)
      if (Holds(was[k], was[i])) {
        holds[k] = true;
        // The smallest area wins, so a box inside two nested frames belongs to the inner one.
        if (frame[i] == count || was[k].width * was[k].height < was[frame[i]].width * was[frame[i]].height)
          frame[i] = k;
      }
  // Left to right, frames after what they hold, again until nothing moves: a move carries on
  // along the row.
  std::vector<std::size_t> order(count);
  for (std::size_t i = 0; i < count; ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return holds[a] != holds[b] ? holds[b] : was[a].x < was[b].x;
  });
  // Positions and widths only ever grow. The pass limit ends the loop even if something still
  // moves.
  for (std::size_t pass = 0; pass <= count; ++pass) {
    bool changed = false;
    for (const std::size_t i : order) {
      FitBox& box = boxes[i];
      int width = std::max(box.width, box.need);
      // A frame at x 10 whose box stands at 20 with width 100 needs 20 + 100 + 10 - 10 = 120.
      for (std::size_t k = 0; k < count; ++k)
        if (frame[k] == i) width = std::max(width, boxes[k].x + boxes[k].width + kMinimumMargin - box.x);
      changed = changed || width != box.width;
      box.width = width;
      const int right = box.x + box.width;
      for (std::size_t j = 0; j < count; ++j) {
        if (j == i || frame[j] != frame[i] || !SameRow(was[i], was[j])) continue;
        if (was[j].x < was[i].x + was[i].width) continue;  // not right of it
        // Keeps the first gap: a box at 10 grows from width 50 to 80, so its right edge is 90, and
        // a neighbour that stood at 70 goes to 90 + 70 - 60 = 100.
        const int x = std::max(boxes[j].x, right + was[j].x - (was[i].x + was[i].width));
        changed = changed || x != boxes[j].x;
        boxes[j].x = x;
      }
      // A column (boxes of one frame that stood at one x) moves as one.
      for (std::size_t k = 0; k < count; ++k)
        if (k != i && frame[k] == frame[i] && was[k].x == was[i].x && boxes[k].x != boxes[i].x) {
          // The one further right decides, so aligning a column never undoes a push.
          const int x = std::max(boxes[k].x, boxes[i].x);
          boxes[k].x = boxes[i].x = x;
          changed = true;
        }
    }
    if (!changed) break;
  }
  int needed = inner_width;
  for (std::size_t i = 0; i < count; ++i) {
    const int right = boxes[i].x + boxes[i].width;
    // Only a right edge that went outwards counts; a box placed close to the window's edge from
    // the start does not widen it.
    if (right > was[i].x + was[i].width) needed = std::max(needed, right + kMinimumMargin);
  }
  return needed;
}

int QualityDisabledForType(std::int32_t ekran_type) {
  switch (ekran_type) {
    case 0:
    case 2:
      return 1;
    case 1:
      return 0;
    // The stored EkranType is read without a range check, so a value such as 7 can arrive here.
    default:
      return -1;
  }
}

AutostartChange AutostartChangeFor(std::int32_t auto_run_state, const std::wstring& run_value,
                                   const std::wstring& command) {
  switch (auto_run_state) {
    case 1:
      // The comparison is exact: a difference in letter case or quotes alone also causes a write.
      return run_value == command ? AutostartChange::None : AutostartChange::Write;
    case 0:
      return AutostartChange::Delete;
    default:
      return AutostartChange::None;
  }
}

const char* KeyNotTakenNote(bool active_window_key) {
  return active_window_key ? "Ctrl + PrintScreen занята другой программой и не работает"
                           : "PrintScreen занята другой программой и не работает";
}

std::string KeysNotTakenMessage(bool whole_screen_key, bool active_window_key) {
  // Both keys are tested first, as either single test would name just one of them.
  if (whole_screen_key && active_window_key)
    return "Клавиши PrintScreen и Ctrl + PrintScreen заняты другой программой. Снимки по ним не делаются.";
  if (whole_screen_key) return "Клавиша PrintScreen занята другой программой. Снимки всего экрана не делаются.";
  if (active_window_key)
    return "Сочетание Ctrl + PrintScreen занято другой программой. Снимки активного окна не делаются.";
  return "";
}

}  // namespace ekranix::app
