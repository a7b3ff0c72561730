/*
 * Formats a number and cuts a path down to its folder, without system calls.
 */
#include <cstdio>

#include "windowing/shell_utilities.h"

namespace ekranix::runtime {

std::string NumberToText(std::int32_t number) {
  // The longest value, -2147483648, needs 12 bytes with its terminating zero.
  char text[16];
  std::snprintf(text, sizeof text, "%ld", static_cast<long>(number));
  return text;
}

FilePath PathFolderPart(const FilePath& path) {
  std::size_t start = 0;
  if (!path.empty() && path[0] == PathChar('"')) start = 1;
  std::size_t end = start;  // one past the last separator seen
  for (std::size_t i = start; i < path.size() && path[i] != PathChar('|'); ++i)
    if (path[i] == PathChar('\\') || path[i] == PathChar('/')) end = i + 1;
  // Without a separator end still equals start, which gives empty text.
  return path.substr(start, end - start);
}

}  // namespace ekranix::runtime
