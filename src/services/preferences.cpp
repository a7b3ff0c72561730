#include "services/preferences.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "services/ascii_text.h"
#include "services/preference_file_io.h"
#include "services/unicode_text.h"

namespace ekranix::runtime {

namespace {

constexpr int kEightBit = 0;
constexpr int kUtf8 = 65001;
// UTF-16 with its byte-order mark, as Notepad saves "Unicode" (1200) and "Unicode big endian"
// (1201): read as its text, which the entries then hold as UTF-8, and written back as it came.
constexpr int kUtf16Le = 1200;
constexpr int kUtf16Be = 1201;
constexpr unsigned char kByteOrderMark[3] = {0xEF, 0xBB, 0xBF};

// The open file; closed when replaced or destroyed.
class PreferenceFileHandle {
 public:
  PreferenceFileHandle() = default;
  explicit PreferenceFileHandle(std::intptr_t handle) : handle_(handle) {}
  PreferenceFileHandle(PreferenceFileHandle&& other) noexcept : handle_(std::exchange(other.handle_, 0)) {}
  PreferenceFileHandle& operator=(PreferenceFileHandle&& other) noexcept {
    if (this != &other) {
      ClosePreferenceFileHandle(handle_);
      handle_ = std::exchange(other.handle_, 0);
    }
    return *this;
  }
  PreferenceFileHandle(const PreferenceFileHandle&) = delete;
  PreferenceFileHandle& operator=(const PreferenceFileHandle&) = delete;
  ~PreferenceFileHandle() { ClosePreferenceFileHandle(handle_); }
  std::intptr_t get() const { return handle_; }
  explicit operator bool() const { return handle_ != 0; }

 private:
  std::intptr_t handle_ = 0;
};

enum class EntryKind { Key, Group, Comment };

// One line of the file. The texts are zero-terminated and live either in the content
// buffer (as the parser found them) or in an allocation of the entry's own.
struct PreferenceEntry {
  EntryKind kind = EntryKind::Key;
  char* text = nullptr;   // the key, the group name or the comment text
  char* value = nullptr;  // key entries only
  std::unique_ptr<char[]> ownText;
  std::unique_ptr<char[]> ownValue;
};

struct PreferenceFileState {
  PreferenceFileHandle file;
  bool hasPendingName = false;
  FilePath pendingName;
  bool changed = false;
  FilePath fileName;      // the open file's name, for its rewrite
  bool writable = false;  // opened for writing too
  // The content could not be had at open: the file must not be rewritten from the entries.
  bool keepFileUnchanged = false;
  // Read to its end and ended by a line end (or empty), without a zero byte in it.
  bool whole = false;
  std::unique_ptr<char[]> content;  // the bytes after the byte-order mark, then two zero bytes
  std::size_t contentLength = 0;
  int encoding = kEightBit;
  std::vector<PreferenceEntry> entries;
};

PreferenceFileState state;

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

bool KeysEqual(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (AsciiLower(*a) != AsciiLower(*b)) return false;
  return *a == *b;
}

// A copy in an allocation of its own; empty when the memory cannot be had.
std::unique_ptr<char[]> CopyText(const std::string& text) {
  std::unique_ptr<char[]> copy(new (std::nothrow) char[text.size() + 1]);
  if (copy) std::memcpy(copy.get(), text.c_str(), text.size() + 1);
  return copy;
}

bool IsUnicode() { return state.encoding != kEightBit; }

// The program's 8-bit text as the entries hold it: unchanged in an 8-bit file, as UTF-8 in
// the others.
std::string StoredFromText(const char* text) {
  return IsUnicode() ? Utf8FromUtf16(Utf16FromText(text)) : std::string(text);
}

// A value with its blanks at both ends removed (they are ASCII in every encoding).
std::string TrimmedValue(const char* value) {
  while (IsBlank(*value)) ++value;
  std::string text(value);
  while (!text.empty() && IsBlank(text.back())) text.pop_back();
  return text;
}

// UTF-16 file content as UTF-8; false when it is not UTF-16 (an odd length, a lone
// surrogate) or holds a zero.
bool Utf8FromUtf16Bytes(const unsigned char* bytes, std::size_t length, bool big_endian, std::string* utf8) {
  if (length % 2 != 0) return false;
  std::u16string text;
  text.reserve(length / 2);
  for (std::size_t i = 0; i < length; i += 2) {
    const char16_t unit = big_endian ? static_cast<char16_t>(bytes[i] << 8 | bytes[i + 1])
                                     : static_cast<char16_t>(bytes[i + 1] << 8 | bytes[i]);
    if (unit == 0) return false;
    text += unit;
  }
  std::u16string back;
  *utf8 = Utf8FromUtf16(text);
  // A lone surrogate came out as U+FFFD: such a file is not read as text.
  return Utf16FromUtf8(*utf8, &back) && back == text;
}

// Splits the content into entries, ending each text in place. Throws only std::bad_alloc.
void ParseContent(char* content, std::size_t length, std::vector<PreferenceEntry>* entries) {
  std::size_t pos = 0;
  while (pos < length) {
    while (pos < length && IsBlank(content[pos])) ++pos;
    std::size_t line_end = pos;
    while (line_end < length && !IsLineEnd(content[line_end])) ++line_end;
    if (pos < line_end) {
      PreferenceEntry entry;
      if (content[pos] == ';') {
        std::size_t start = pos + 1;
        if (start < line_end && content[start] == ' ') ++start;
        entry.kind = EntryKind::Comment;
        entry.text = content + start;
        content[line_end] = '\0';
      } else if (content[pos] == '[') {
        std::size_t name_end = pos + 1;
        while (name_end < line_end && content[name_end] != ']') ++name_end;
        entry.kind = EntryKind::Group;
        entry.text = content + pos + 1;
        content[name_end] = '\0';
      } else {
        std::size_t equals = pos;
        while (equals < line_end && content[equals] != '=') ++equals;
        // The key's text ends at a zero byte too; its trailing blanks are removed from
        // there, so that the key reads the same once it is written back.
        std::size_t key_end = pos;
        while (key_end < equals && content[key_end] != '\0') ++key_end;
        while (key_end > pos && IsBlank(content[key_end - 1])) --key_end;
        std::size_t value = equals < line_end ? equals + 1 : line_end;
        while (value < line_end && IsBlank(content[value])) ++value;
        entry.kind = EntryKind::Key;
        entry.text = content + pos;
        entry.value = content + value;
        content[line_end] = '\0';
        content[key_end] = '\0';
      }
      entries->push_back(std::move(entry));
    }
    // Every CR and LF that follows: CR LF, LF, CR and empty lines alike. The first one may
    // already be overwritten by the end of the line's text.
    pos = line_end;
    if (pos < length) ++pos;
    while (pos < length && IsLineEnd(content[pos])) ++pos;
  }
}

// The index of the first entry with this key before the first group header, or -1.
std::ptrdiff_t FindKey(const char* key) {
  for (std::size_t i = 0; i < state.entries.size(); ++i) {
    const PreferenceEntry& entry = state.entries[i];
    if (entry.kind == EntryKind::Group) break;
    if (entry.kind == EntryKind::Key && KeysEqual(entry.text, key)) return static_cast<std::ptrdiff_t>(i);
  }
  return -1;
}

// Reads the content of the open file into the state; false when it cannot be had.
bool ReadContent() {
  const std::intptr_t file = state.file.get();
  std::int64_t size = PreferenceFileHandleSize(file);
  if (size < 0) return false;
  if (static_cast<std::uint64_t>(size) > SIZE_MAX - 2) return false;
  auto buffer_size = static_cast<std::size_t>(size);
  std::unique_ptr<char[]> content(new (std::nothrow) char[buffer_size + 2]);
  if (!content) return false;
  const std::int64_t read = ReadPreferenceFileHandle(file, content.get(), buffer_size);
  if (read < 0) return false;
  auto length = static_cast<std::size_t>(read);
  const auto* bytes = reinterpret_cast<const unsigned char*>(content.get());
  std::size_t start = 0;
  if (length >= 3 && std::memcmp(bytes, kByteOrderMark, 3) == 0) {
    state.encoding = kUtf8;
    start = 3;
  } else if (length >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF))) {
    const bool big_endian = bytes[0] == 0xFE;
    std::string utf8;
    if (!Utf8FromUtf16Bytes(bytes + 2, length - 2, big_endian, &utf8)) return false;
    std::unique_ptr<char[]> text(new (std::nothrow) char[utf8.size() + 2]);
    if (!text) return false;
    std::memcpy(text.get(), utf8.data(), utf8.size());
    content = std::move(text);
    length = utf8.size();
    state.encoding = big_endian ? kUtf16Be : kUtf16Le;
  }
  if (start > 0) {
    std::memmove(content.get(), content.get() + start, length - start);
    length -= start;
  }
  content[length] = '\0';
  content[length + 1] = '\0';
  state.whole = static_cast<std::int64_t>(read) == size && std::memchr(content.get(), 0, length) == nullptr &&
                (length == 0 || IsLineEnd(content[length - 1]));
  try {
    ParseContent(content.get(), length, &state.entries);
  } catch (const std::bad_alloc&) {
    state.entries.clear();
    return false;
  }
  state.content = std::move(content);
  state.contentLength = length;
  return true;
}

// Turns an 8-bit file's entries into UTF-8 and the file into UTF-8 mode. False, with nothing
// changed, when the memory cannot be had.
bool TurnIntoUtf8() {
  try {
    std::vector<std::pair<std::unique_ptr<char[]>, std::unique_ptr<char[]>>> converted;
    converted.reserve(state.entries.size());
    for (const PreferenceEntry& entry : state.entries) {
      std::unique_ptr<char[]> text = CopyText(Utf8FromUtf16(Utf16FromText(entry.text)));
      std::unique_ptr<char[]> value =
          entry.kind == EntryKind::Key ? CopyText(Utf8FromUtf16(Utf16FromText(entry.value))) : nullptr;
      if (!text || (entry.kind == EntryKind::Key && !value)) return false;
      converted.emplace_back(std::move(text), std::move(value));
    }
    for (std::size_t i = 0; i < state.entries.size(); ++i) {
      PreferenceEntry& entry = state.entries[i];
      entry.ownText = std::move(converted[i].first);
      entry.text = entry.ownText.get();
      if (entry.kind == EntryKind::Key) {
        entry.ownValue = std::move(converted[i].second);
        entry.value = entry.ownValue.get();
      }
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  state.encoding = kUtf8;
  return true;
}

// The UTF-8 written form (its mark first) as UTF-16 in the file's byte order, with the
// UTF-16 mark in place of the UTF-8 one.
std::unique_ptr<char[]> Utf16WrittenForm(const char* utf8_form, std::size_t* size) {
  try {
    const std::u16string text = Utf16FromUtf8OrEmpty(std::string(utf8_form + 3, *size - 3));
    const bool big_endian = state.encoding == kUtf16Be;
    std::unique_ptr<char[]> bytes(new (std::nothrow) char[2 + 2 * text.size()]);
    if (!bytes) return bytes;
    auto* out = reinterpret_cast<unsigned char*>(bytes.get());
    *out++ = big_endian ? 0xFE : 0xFF;
    *out++ = big_endian ? 0xFF : 0xFE;
    for (const char16_t unit : text) {
      *out++ = static_cast<unsigned char>(big_endian ? unit >> 8 : unit & 0xFF);
      *out++ = static_cast<unsigned char>(big_endian ? unit & 0xFF : unit >> 8);
    }
    *size = 2 + 2 * text.size();
    return bytes;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// The whole file in its written form; empty when the memory cannot be had.
std::unique_ptr<char[]> BuildWrittenForm(std::size_t* size) {
  std::size_t total = IsUnicode() ? 5 : 0;
  for (const PreferenceEntry& entry : state.entries) {
    // "key = value", "[name]" or "; text", then CR LF
    total += std::strlen(entry.text) + 2;
    total += entry.kind == EntryKind::Key ? 3 + std::strlen(entry.value) : 2;
  }
  std::unique_ptr<char[]> bytes(new (std::nothrow) char[total == 0 ? 1 : total]);
  if (!bytes) return bytes;
  char* out = bytes.get();
  auto append = [&out](const char* text, std::size_t length) {
    std::memcpy(out, text, length);
    out += length;
  };
  if (IsUnicode()) append("\xEF\xBB\xBF\r\n", 5);
  for (const PreferenceEntry& entry : state.entries) {
    switch (entry.kind) {
      case EntryKind::Key:
        append(entry.text, std::strlen(entry.text));
        append(" = ", 3);
        append(entry.value, std::strlen(entry.value));
        break;
      case EntryKind::Group:
        append("[", 1);
        append(entry.text, std::strlen(entry.text));
        append("]", 1);
        break;
      case EntryKind::Comment:
        append("; ", 2);
        append(entry.text, std::strlen(entry.text));
        break;
    }
    append("\r\n", 2);
  }
  *size = total;
  if (state.encoding == kUtf16Le || state.encoding == kUtf16Be) return Utf16WrittenForm(bytes.get(), size);
  return bytes;
}

// Puts text into the slot: in place when it is not longer than the text there, else in a
// new allocation that replaces the entry's own one. False when the memory cannot be had.
bool StoreText(const std::string& text, char** slot, std::unique_ptr<char[]>* own) {
  if (text.size() <= std::strlen(*slot)) {
    std::memcpy(*slot, text.c_str(), text.size() + 1);
    return true;
  }
  std::unique_ptr<char[]> copy = CopyText(text);
  if (!copy) return false;
  *own = std::move(copy);
  *slot = own->get();
  return true;
}

// Writes the value in the entries' own form (8-bit or UTF-8).
void WriteStoredValue(const char* key, const std::string& stored_value) {
  if (!state.file && !state.hasPendingName) return;
  try {
    const std::string stored_key = StoredFromText(key);
    const std::ptrdiff_t found = FindKey(stored_key.c_str());
    if (found >= 0) {
      PreferenceEntry& entry = state.entries[static_cast<std::size_t>(found)];
      // An equal key has the same length, so the caller's spelling fits in place; the
      // value is stored first so that a failed allocation changes nothing.
      if (!StoreText(stored_value, &entry.value, &entry.ownValue)) return;
      std::memcpy(entry.text, stored_key.c_str(), stored_key.size());
    } else {
      PreferenceEntry entry;
      entry.kind = EntryKind::Key;
      entry.ownText = CopyText(stored_key);
      entry.ownValue = CopyText(stored_value);
      if (!entry.ownText || !entry.ownValue) return;
      entry.text = entry.ownText.get();
      entry.value = entry.ownValue.get();
      std::size_t before = 0;
      while (before < state.entries.size() && state.entries[before].kind != EntryKind::Group) ++before;
      state.entries.insert(state.entries.begin() + static_cast<std::ptrdiff_t>(before), std::move(entry));
    }
    state.changed = true;
  } catch (const std::bad_alloc&) {
    // No memory for the texts: this write does nothing.
  }
}

const char* TextOrEmpty(const char* text) { return text ? text : ""; }

}  // namespace

int OpenPreferenceFile(const FilePath& file_name) {
  ClosePreferenceFile();
  state.file = PreferenceFileHandle(OpenPreferenceFileHandle(file_name, PreferenceFileAccess::ExistingReadWrite));
  state.writable = static_cast<bool>(state.file);
  if (!state.file)
    state.file = PreferenceFileHandle(OpenPreferenceFileHandle(file_name, PreferenceFileAccess::ExistingReadOnly));
  if (!state.file) {
    try {
      state.pendingName = file_name;
      state.hasPendingName = true;
    } catch (const std::bad_alloc&) {
      state.hasPendingName = false;
    }
    return 0;
  }
  try {
    state.fileName = file_name;
  } catch (const std::bad_alloc&) {
    state.writable = false;  // without its name the file cannot be rewritten
  }
  if (!ReadContent()) {
    state.entries.clear();
    state.encoding = kEightBit;
    state.keepFileUnchanged = true;
    state.whole = false;
  }
  return 1;
}

namespace {

int CreatePreferenceFileWith(const FilePath& file_name, PreferenceFileAccess access) {
  ClosePreferenceFile();
  state.file = PreferenceFileHandle(OpenPreferenceFileHandle(file_name, access));
  if (!state.file) return 0;
  state.writable = true;
  state.whole = true;
  try {
    state.fileName = file_name;
  } catch (const std::bad_alloc&) {
    state.writable = false;  // without its name the file cannot be rewritten
  }
  return 1;
}

}  // namespace

int CreatePreferenceFile(const FilePath& file_name) {
  return CreatePreferenceFileWith(file_name, PreferenceFileAccess::CreateEmpty);
}

int CreateMissingPreferenceFile(const FilePath& file_name) {
  return CreatePreferenceFileWith(file_name, PreferenceFileAccess::CreateNew);
}

int PreferenceFileIsWhole() { return state.file && state.whole ? 1 : 0; }

int PreferenceFileContentRead() { return state.file && !state.keepFileUnchanged ? 1 : 0; }

int PreferenceKeyExists(const char* key) {
  try {
    const std::string stored_key = StoredFromText(TextOrEmpty(key));
    return FindKey(stored_key.c_str()) >= 0 ? 1 : 0;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

std::string ReadPreferenceText(const char* key, const char* default_text) {
  try {
    const std::ptrdiff_t found = FindKey(StoredFromText(TextOrEmpty(key)).c_str());
    if (found < 0) return TextOrEmpty(default_text);
    std::string text = TrimmedValue(state.entries[static_cast<std::size_t>(found)].value);
    if (!IsUnicode()) return text;
    std::string narrow;
    return TextFromUtf16Exactly(Utf16FromUtf8OrEmpty(text), &narrow) ? narrow : std::string();
  } catch (const std::bad_alloc&) {
    return std::string();
  }
}

std::u16string ReadPreferenceUnicodeText(const char* key, const std::u16string& default_text) {
  try {
    const std::ptrdiff_t found = FindKey(StoredFromText(TextOrEmpty(key)).c_str());
    if (found < 0) return default_text;
    const std::string text = TrimmedValue(state.entries[static_cast<std::size_t>(found)].value);
    return IsUnicode() ? Utf16FromUtf8OrEmpty(text) : Utf16FromText(text);
  } catch (const std::bad_alloc&) {
    return std::u16string();
  }
}

std::int32_t ReadPreferenceNumber(const char* key, std::int32_t default_value) {
  std::ptrdiff_t found = -1;
  try {
    found = FindKey(StoredFromText(TextOrEmpty(key)).c_str());
  } catch (const std::bad_alloc&) {
    return default_value;
  }
  if (found < 0) return default_value;
  std::int32_t number = 0;
  return DecimalTextToInt32(state.entries[static_cast<std::size_t>(found)].value, &number) ? number : default_value;
}

void WritePreferenceText(const char* key, const char* value) {
  try {
    WriteStoredValue(TextOrEmpty(key), StoredFromText(TextOrEmpty(value)));
  } catch (const std::bad_alloc&) {
    // No memory for the value's copy: this write does nothing.
  }
}

void WritePreferenceUnicodeText(const char* key, const std::u16string& value) {
  if (!state.file && !state.hasPendingName) return;
  try {
    std::string narrow;
    if (!IsUnicode() && TextFromUtf16Exactly(value, &narrow)) {
      WriteStoredValue(TextOrEmpty(key), narrow);
      return;
    }
    if (!IsUnicode() && !TurnIntoUtf8()) return;
    WriteStoredValue(TextOrEmpty(key), Utf8FromUtf16(value));
  } catch (const std::bad_alloc&) {
    // No memory for the value's copy: this write does nothing.
  }
}

void WritePreferenceNumber(const char* key, std::int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  WritePreferenceText(key, text);
}

int ClosePreferenceFile() {
  int result = 1;
  if (state.changed && !state.keepFileUnchanged && (state.hasPendingName || state.file)) {
    std::size_t size = 0;
    const std::unique_ptr<char[]> bytes = BuildWrittenForm(&size);
    // Only a file that is still missing is made: one that appeared since the open (a second
    // writer, an unlock) holds content that this session's keys alone must not replace.
    if (!bytes) {
      result = 0;
    } else if (state.file) {
      state.file = PreferenceFileHandle();  // the file's name is free to be replaced
      result = state.writable && ReplacePreferenceFile(state.fileName, bytes.get(), size, false) ? 1 : 0;
    } else {
      result = ReplacePreferenceFile(state.pendingName, bytes.get(), size, true) ? 1 : 0;
    }
  } else if (state.changed) {
    result = 0;
  }
  // Closes the file and drops the entries, the buffers and the pending name.
  state = PreferenceFileState{};
  return result;
}

namespace {

int CopyPreferenceFileBytes(const FilePath& from, const FilePath& to, bool only_when_missing) {
  std::unique_ptr<char[]> bytes;
  std::size_t length = 0;
  {
    const PreferenceFileHandle source(OpenPreferenceFileHandle(from, PreferenceFileAccess::ExistingReadOnly));
    if (!source) return 0;
    const std::int64_t size = PreferenceFileHandleSize(source.get());
    if (size < 0 || static_cast<std::uint64_t>(size) >= SIZE_MAX) return 0;
    length = static_cast<std::size_t>(size);
    bytes.reset(new (std::nothrow) char[length + 1]);
    if (!bytes || ReadPreferenceFileHandle(source.get(), bytes.get(), length) != size) return 0;
  }
  return ReplacePreferenceFile(to, bytes.get(), length, only_when_missing) ? 1 : 0;
}

}  // namespace

int CopyPreferenceFileWhenMissing(const FilePath& from, const FilePath& to) {
  return CopyPreferenceFileBytes(from, to, true);
}

int ReplacePreferenceFileByCopy(const FilePath& from, const FilePath& to) {
  return CopyPreferenceFileBytes(from, to, false);
}

}  // namespace ekranix::runtime
