// Arbitrary bytes as a preference file: opened, read, written and rewritten on a real file.
// Besides the sanitizers' own checks, two properties:
//   - after a rewrite, every key written reads back with the value written;
//   - the rewritten form is stable: opening it, writing the same values and closing again
//     gives the same bytes.
// A violation ends the run through __builtin_trap, which libFuzzer reports as a crash.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "services/preferences.h"
#include "services/unicode_text.h"

using namespace ekranix::runtime;

namespace {

const std::string& ScratchPath() {
  static const std::string path = [] {
    const char* folder = std::getenv("TMPDIR");
    std::string name = folder && *folder ? folder : "/tmp";
    name += "/ekranix-preferences-fuzz-" + std::to_string(getpid()) + ".ini";
    return name;
  }();
  return path;
}

void WriteBytes(const std::string& bytes) {
  std::ofstream out(ScratchPath(), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadBytes() {
  std::ifstream in(ScratchPath(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// A small generator seeded from the input, so that each input always makes the same writes.
struct Generator {
  std::uint64_t state;
  std::uint32_t Next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<std::uint32_t>(state >> 16);
  }
};

struct PlannedWrite {
  const char* key;
  bool number;
  std::int32_t number_value;
  std::string text;  // single-line, no zero byte, no blanks at its ends: reads back as written
};

// Keys that differ also without regard to letter case.
const char* const kKeys[] = {"PathEkran", "JPGPAK", "StyleMenu", "k", ""};

std::vector<PlannedWrite> PlanWrites(const std::uint8_t* data, std::size_t size) {
  std::uint64_t hash = 1469598103934665603ull;
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 1099511628211ull;
  Generator random{hash | 1};
  std::vector<PlannedWrite> writes;
  for (const char* key : kKeys) {
    if (random.Next() % 4 == 0) continue;  // some keys are only read
    PlannedWrite write{key, random.Next() % 2 == 0, static_cast<std::int32_t>(random.Next()), {}};
    const std::uint32_t length = random.Next() % 24;
    for (std::uint32_t i = 0; i < length; ++i) {
      char c = static_cast<char>(1 + random.Next() % 255);
      if (c == '\r' || c == '\n') c = '=';
      write.text += c;
    }
    while (!write.text.empty() && (write.text.back() == ' ' || write.text.back() == '\t')) write.text.pop_back();
    while (!write.text.empty() && (write.text[0] == ' ' || write.text[0] == '\t')) write.text.erase(0, 1);
    writes.push_back(write);
  }
  return writes;
}

void DoWrites(const std::vector<PlannedWrite>& writes) {
  for (const PlannedWrite& write : writes) {
    if (write.number) WritePreferenceNumber(write.key, write.number_value);
    else WritePreferenceText(write.key, write.text.c_str());
  }
}

void CheckWritesReadBack(const std::vector<PlannedWrite>& writes) {
  for (const PlannedWrite& write : writes) {
    if (write.number) Check(ReadPreferenceNumber(write.key, 0) == write.number_value);
    else Check(ReadPreferenceText(write.key, "\x01") == write.text);
  }
}

bool StartsWithByteOrderMark(const std::string& bytes) { return bytes.compare(0, 3, "\xEF\xBB\xBF") == 0; }
bool StartsWithUtf16Mark(const std::string& bytes) {
  return bytes.compare(0, 2, "\xFF\xFE") == 0 || bytes.compare(0, 2, "\xFE\xFF") == 0;
}

void CheckOneFile(const std::string& input) {
  WriteBytes(input);

  // Whatever the file holds: read the fixed keys and one taken from the input itself.
  Check(OpenPreferenceFile(ScratchPath()) != 0);
  std::string own_key = input.substr(0, input.find_first_of("=\r\n"));
  own_key = own_key.substr(0, own_key.find('\0')).substr(0, 32);
  ReadPreferenceText(own_key.c_str(), nullptr);
  ReadPreferenceNumber(own_key.c_str(), 0);
  for (const char* key : kKeys) {
    ReadPreferenceText(key, "default");
    ReadPreferenceNumber(key, -1);
  }
  const std::vector<PlannedWrite> writes =
      PlanWrites(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
  DoWrites(writes);
  CheckWritesReadBack(writes);
  // Letters of any alphabet under a key of their own, made from the input: they read back.
  std::u16string letters;
  for (std::size_t i = 0; i + 1 < input.size() && letters.size() < 12; i += 2) {
    const char16_t unit = static_cast<char16_t>(0x20 + ((static_cast<unsigned char>(input[i]) << 8 |
                                                         static_cast<unsigned char>(input[i + 1])) % 0xD700));
    letters += unit;
  }
  while (!letters.empty() && letters.back() == u' ') letters.pop_back();
  while (!letters.empty() && letters[0] == u' ') letters.erase(0, 1);
  if (!writes.empty()) {
    WritePreferenceUnicodeText("Letters", letters);
    Check(ReadPreferenceUnicodeText("Letters", u"\x01") == letters);
  }
  ClosePreferenceFile();
  const std::string rewritten = ReadBytes();
  if (writes.empty()) {
    Check(rewritten == input);
    return;
  }

  // An 8-bit file whose first key begins with the bytes EF BB BF is read in UTF-8 mode
  // once rewritten; its values then read differently by design. Only the sanitizers
  // judge such inputs.
  // (The letters' write turns an 8-bit file into UTF-8 mode itself when Windows-1251 lacks
  // one of them: that file reads back as it was written.)
  std::string narrow;
  const bool turned_into_utf8 = !TextFromUtf16Exactly(letters, &narrow);
  if (!StartsWithByteOrderMark(input) && StartsWithByteOrderMark(rewritten) && !turned_into_utf8) return;
  // The same for a rewritten 8-bit file that begins with a UTF-16 mark.
  if (!StartsWithUtf16Mark(input) && StartsWithUtf16Mark(rewritten)) return;
  // A file that is not the UTF-16 its mark says is never rewritten.
  if (StartsWithUtf16Mark(input) && rewritten == input) return;

  Check(OpenPreferenceFile(ScratchPath()) != 0);
  CheckWritesReadBack(writes);
  Check(ReadPreferenceUnicodeText("Letters", u"\x01") == letters);
  DoWrites(writes);
  WritePreferenceUnicodeText("Letters", letters);
  ClosePreferenceFile();
  Check(ReadBytes() == rewritten);
}

}  // namespace

// libFuzzer may leave without running atexit handlers: each input's file goes with it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckOneFile(std::string(reinterpret_cast<const char*>(data), size));
  std::remove(ScratchPath().c_str());
  return 0;
}
