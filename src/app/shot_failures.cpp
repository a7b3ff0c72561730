/*
 * Turns a failed screenshot into what the user sees of it: a balloon's title, text and icon, a
 * one-line tray tip and the pixels of a round mark. A write error is first mapped to a failure
 * kind, and that kind, with the path or window title carried beside it, then selects the wording.
 * Paths are cut down to their folder and shortened before they go into a balloon. The functions
 * keep no state, so a repeated failure is recognised by comparing two failure records.
 */
#include "app/shot_failures.h"

namespace ekranix::app {

namespace {

// Nothing here ties these two numbers to the runtime constants, so a change there must be repeated
// here.
constexpr int kBalloonWarning = 2;  // runtime::TRAY_BALLOON_WARNING
constexpr int kBalloonError = 3;    // runtime::TRAY_BALLOON_ERROR

std::u16string Quoted(const std::u16string& text) { return u"«" + text + u"»"; }

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// "C:\", "\\server\share\" or "/" at the start of a path; empty for a relative one.
std::size_t RootLength(const std::u16string& path) {
  if (path.size() >= 3 && path[1] == u':' && IsSeparator(path[2])) return 3;
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    // The root runs through the separator after the share: "\\srv\pics\a" gives 11. With no
    // separator there, as in "\\srv\pics", it counts as no root.
    std::size_t end = path.find_first_of(u"\\/", 2);
    if (end != std::u16string::npos) end = path.find_first_of(u"\\/", end + 1);
    return end == std::u16string::npos ? 0 : end + 1;
  }
  return !path.empty() && IsSeparator(path[0]) ? 1 : 0;
}

}  // namespace

ShotFailureKind ShotFailureOfWriteError(runtime::FileWriteError error) {
  switch (error) {
    case runtime::FILE_WRITE_MISSING_FOLDER:
      return SHOT_FAILURE_MISSING_FOLDER;
    case runtime::FILE_WRITE_ACCESS_DENIED:
      return SHOT_FAILURE_ACCESS_DENIED;
    case runtime::FILE_WRITE_DISK_FULL:
      return SHOT_FAILURE_DISK_FULL;
    default:
      return SHOT_FAILURE_NOT_WRITTEN;
  }
}

std::u16string ShotFolderOfPath(const std::u16string& path) {
  const std::size_t last = path.find_last_of(u"\\/");
  return last == std::u16string::npos ? path : path.substr(0, last + 1);
}

// Keeps the root and the end of the path with an ellipsis between. "C:\aaaa\bbbb\cccc\" (18) with
// a limit of 12 keeps 8 characters from index 10, moves on to the separator at 12 and gives
// "C:\…\cccc\".
std::u16string ShortenedPath(const std::u16string& path, std::size_t max_chars) {
  if (path.size() <= max_chars) return path;
  const std::u16string root = path.substr(0, RootLength(path));
  // One place goes to the ellipsis. A limit that leaves no room after the root still keeps one
  // character, so the result can then exceed max_chars.
  const std::size_t kept = max_chars > root.size() + 1 ? max_chars - root.size() - 1 : 1;
  std::size_t start = path.size() - kept;
  // The end from a separator on, so that what is left are whole folder names.
  const std::size_t separator = path.find_first_of(u"\\/", start);
  // A separator that ends the path is passed over, since starting there would leave no folder name
  // at all.
  if (separator != std::u16string::npos && separator + 1 < path.size()) start = separator;
  // Starting on the second half of a surrogate pair would leave a broken character, so it is
  // dropped too.
  if (IsLowSurrogate(path[start])) ++start;
  return root + u"…" + path.substr(start);
}

namespace {

ShotFailureText MessageWithoutClipboard(const ShotFailure& failure);

}  // namespace

namespace {

ShotFailureText MessageWithoutClipboard(const ShotFailure& failure);

}  // namespace

ShotFailureText ShotFailureMessage(const ShotFailure& failure) {
  ShotFailureText message = MessageWithoutClipboard(failure);
  // Added straight after the finished sentence, with nothing put between them.
  if (failure.onClipboard) message.text += SHOT_ON_CLIPBOARD_CLAUSE;
  return message;
}

namespace {

ShotFailureText MessageWithoutClipboard(const ShotFailure& failure) {
  // The file name is removed before shortening, so it takes none of the folder's character limit.
  const std::u16string folder = Quoted(ShortenedPath(ShotFolderOfPath(failure.path), SHOT_FAILURE_PATH_CHARS));
  const std::u16string file = Quoted(ShortenedPath(failure.path, SHOT_FAILURE_PATH_CHARS));
  // A window's failure carries the window's title in place of a path.
  const std::u16string window = failure.path.empty() ? std::u16string(u"Активное окно") : u"Окно " + file;
  switch (failure.kind) {
    case SHOT_FAILURE_MISSING_FOLDER:
      return {u"Снимок не сохранён: нет папки", u"Папка " + folder + u" не найдена.", kBalloonError};
    case SHOT_FAILURE_ACCESS_DENIED:
      return {u"Снимок не сохранён: нет доступа", u"Нет доступа к папке " + folder + u".", kBalloonError};
    case SHOT_FAILURE_DISK_FULL:
      return {u"Снимок не сохранён: диск заполнен", u"Нет места на диске для файла " + file + u".", kBalloonError};
    case SHOT_FAILURE_NAMES_TAKEN:
      return {u"Снимок не сохранён: имена заняты", u"В папке " + folder + u" заняты все имена этой секунды.",
              kBalloonError};
    case SHOT_FAILURE_WINDOW_NOT_SHOWN:
      return {u"Снимок окна не сделан", window + u" свёрнуто или не видно.", kBalloonWarning};
    case SHOT_FAILURE_WINDOW_HIDDEN:
      return {u"Снимок окна не сделан", window + u" скрыто: его нельзя снять.", kBalloonWarning};
    case SHOT_FAILURE_NOT_WRITTEN:
    default:
      return {u"Снимок не сохранён", u"Не удалось записать файл " + file + u".", kBalloonError};
  }
}

}  // namespace

std::u16string ShotFailureTip(const ShotFailure& failure, const char* program_name) {
  std::u16string tip;
  // Each byte becomes one UTF-16 unit, which suits ASCII names. Going through unsigned char stops
  // bytes from 0x80 up being sign-extended. program_name must not be null.
  for (const char* c = program_name; *c; ++c) tip += static_cast<char16_t>(static_cast<unsigned char>(*c));
  tip += u" — ";
  switch (failure.kind) {
    case SHOT_FAILURE_MISSING_FOLDER: return tip + u"снимок не сохранён: нет папки";
    case SHOT_FAILURE_ACCESS_DENIED: return tip + u"снимок не сохранён: нет доступа к папке";
    case SHOT_FAILURE_DISK_FULL: return tip + u"снимок не сохранён: диск заполнен";
    case SHOT_FAILURE_NAMES_TAKEN: return tip + u"снимок не сохранён: имена заняты";
    case SHOT_FAILURE_WINDOW_NOT_SHOWN: return tip + u"снимок окна не сделан: окно не видно";
    case SHOT_FAILURE_WINDOW_HIDDEN: return tip + u"снимок окна не сделан: окно скрыто";
    case SHOT_FAILURE_NOT_WRITTEN:
    default: return tip + u"снимок не сохранён: ошибка записи";
  }
}

std::uint32_t ShotFailureMarkColour(int x, int y, int size) {
  constexpr std::uint32_t kRed = 0xFFD42020, kWhite = 0xFFFFFFFF;
  const double outer = size / 4.0;                        // 4 at 16 pixels
  const double ring = size >= 32 ? size / 16.0 : 1.0;     // 1 pixel up to 31
  // The same centre serves both axes, so the disc touches the far edges. At size 16 it is 12 with
  // radius 4: pixel (11, 11) is red, (8, 11) lies in the white ring and (8, 8) is outside, giving
  // 0.
  const double centre = size - outer;
  const double dx = x + 0.5 - centre, dy = y + 0.5 - centre;
  const double distance_squared = dx * dx + dy * dy;
  if (distance_squared <= (outer - ring) * (outer - ring)) return kRed;
  if (distance_squared <= outer * outer) return kWhite;
  return 0;
}

bool IsSameShotFailure(const ShotFailure& a, const ShotFailure& b) {
  if (a.kind != b.kind) return false;
  if (a.kind == SHOT_FAILURE_WINDOW_NOT_SHOWN || a.kind == SHOT_FAILURE_WINDOW_HIDDEN) return a.path == b.path;
  // Only folders are compared, so "C:\a\1.png" and "C:\a\2.png" failing for the same reason count
  // as one failure. Whether the shot reached the clipboard plays no part.
  return ShotFolderOfPath(a.path) == ShotFolderOfPath(b.path);
}

}  // namespace ekranix::app
