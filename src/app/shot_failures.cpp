#include "app/shot_failures.h"

namespace ekranix::app {

namespace {

constexpr int kBalloonWarning = 2;  // runtime::TRAY_BALLOON_WARNING
constexpr int kBalloonError = 3;    // runtime::TRAY_BALLOON_ERROR

std::string Quoted(const std::string& text) { return "«" + text + "»"; }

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

std::string ShotFolderOfPath(const std::string& path) {
  const std::size_t last = path.find_last_of("\\/");
  return last == std::string::npos ? path : path.substr(0, last + 1);
}

ShotFailureText ShotFailureMessage(const ShotFailure& failure) {
  const std::string folder = Quoted(ShotFolderOfPath(failure.path));
  const std::string file = Quoted(failure.path);
  switch (failure.kind) {
    case SHOT_FAILURE_MISSING_FOLDER:
      return {"Снимок не сохранён", "Папка " + folder + " не найдена.",
              kBalloonError};
    case SHOT_FAILURE_ACCESS_DENIED:
      return {"Снимок не сохранён", "Нет доступа к папке " + folder + ".", kBalloonError};
    case SHOT_FAILURE_DISK_FULL:
      return {"Снимок не сохранён", "Нет места на диске для файла " + file + ".", kBalloonError};
    case SHOT_FAILURE_NAMES_TAKEN:
      return {"Снимок не сохранён", "В папке " + folder + " заняты все имена этой секунды.",
              kBalloonError};
    case SHOT_FAILURE_WINDOW_NOT_SHOWN:
      return {"Снимок окна не сделан",
              (failure.path.empty() ? std::string("Активное окно") : "Окно " + Quoted(failure.path)) +
                  " свёрнуто или не видно ни на одном мониторе.",
              kBalloonWarning};
    case SHOT_FAILURE_WINDOW_HIDDEN:
      return {"Снимок окна не сделан",
              (failure.path.empty() ? std::string("Активное окно") : "Окно " + Quoted(failure.path)) +
                  " скрыто: его нельзя снять.",
              kBalloonWarning};
    case SHOT_FAILURE_NOT_WRITTEN:
    default:
      return {"Снимок не сохранён", "Не удалось записать файл " + file + ".", kBalloonError};
  }
}

bool IsSameShotFailure(const ShotFailure& a, const ShotFailure& b) {
  if (a.kind != b.kind) return false;
  if (a.kind == SHOT_FAILURE_WINDOW_NOT_SHOWN || a.kind == SHOT_FAILURE_WINDOW_HIDDEN) return a.path == b.path;
  return ShotFolderOfPath(a.path) == ShotFolderOfPath(b.path);
}

}  // namespace ekranix::app
