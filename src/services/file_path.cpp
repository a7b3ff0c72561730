/*
 * Widens each byte to one PathChar without conversion, which is right only for ASCII.
 */
#include "services/file_path.h"

namespace ekranix::runtime {

FilePath PathFromAscii(const std::string& ascii) { return FilePath(ascii.begin(), ascii.end()); }

}  // namespace ekranix::runtime
