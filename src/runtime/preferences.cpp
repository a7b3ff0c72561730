#include "runtime/preferences.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "runtime/ascii_text.h"
#include "runtime/preference_file_io.h"

namespace ekranix::runtime {

namespace {

constexpr int kEightBit = 0;
constexpr int kUtf8 = 65001;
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
  // The content could not be had at open: the file must not be rewritten from the entries.
  bool keepFileUnchanged = false;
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

// The program's 8-bit text with each byte as one code point, as UTF-8.
std::string Utf8FromText(const char* text) {
  std::string utf8;
  for (; *text; ++text) {
    const auto byte = static_cast<unsigned char>(*text);
    if (byte < 0x80) {
      utf8 += static_cast<char>(byte);
    } else {
      utf8 += static_cast<char>(0xC0 | (byte >> 6));
      utf8 += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return utf8;
}

// UTF-8 back to one byte per code point. A malformed sequence or a code point above FF
// makes the whole text empty; a sequence cut off by the end, or code point 0, ends it.
std::string TextFromUtf8(const char* utf8) {
  std::string text;
  const auto* next = reinterpret_cast<const unsigned char*>(utf8);
  while (*next) {
    const unsigned char lead = *next++;
    std::uint32_t code_point = lead;
    int continuation = 0;
    if (lead < 0x80) {
      continuation = 0;
    } else if (lead >= 0xC0 && lead <= 0xDF) {
      code_point = lead & 0x1F;
      continuation = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      code_point = lead & 0x0F;
      continuation = 2;
    } else if (lead >= 0xF0 && lead <= 0xF7) {
      code_point = lead & 0x07;
      continuation = 3;
    } else {
      return std::string();  // a stray continuation byte or a lead byte F8 to FF
    }
    for (int i = 0; i < continuation; ++i) {
      if (*next == 0) return text;
      if ((*next & 0xC0) != 0x80) return std::string();
      code_point = (code_point << 6) | (*next++ & 0x3F);
    }
    if (code_point > 0xFF) return std::string();
    if (code_point == 0) return text;
    text += static_cast<char>(code_point);
  }
  return text;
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
  if (size >= 3) {
    unsigned char head[3] = {};
    if (ReadPreferenceFileHandle(file, head, 3) != 3) return false;
    if (std::memcmp(head, kByteOrderMark, 3) == 0) {
      state.encoding = kUtf8;
      size -= 3;
    } else if (!SeekPreferenceFileHandleToStart(file)) {
      return false;
    }
  }
  if (size == 0) return true;
  if (static_cast<std::uint64_t>(size) > SIZE_MAX - 2) return false;
  const auto buffer_size = static_cast<std::size_t>(size);
  std::unique_ptr<char[]> content(new (std::nothrow) char[buffer_size + 2]);
  if (!content) return false;
  const std::int64_t read = ReadPreferenceFileHandle(file, content.get(), buffer_size);
  if (read < 0) return false;
  const auto length = static_cast<std::size_t>(read);
  content[length] = '\0';
  content[length + 1] = '\0';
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

// The whole file in its written form; empty when the memory cannot be had.
std::unique_ptr<char[]> BuildWrittenForm(std::size_t* size) {
  std::size_t total = state.encoding == kUtf8 ? 5 : 0;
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
  if (state.encoding == kUtf8) append("\xEF\xBB\xBF\r\n", 5);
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

void WriteValue(const char* key, const std::string& value) {
  if (!state.file && !state.hasPendingName) return;
  try {
    const std::string stored_key = state.encoding == kUtf8 ? Utf8FromText(key) : std::string(key);
    const std::string stored_value = state.encoding == kUtf8 ? Utf8FromText(value.c_str()) : value;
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
  if (!ReadContent()) {
    state.entries.clear();
    state.encoding = kEightBit;
    state.keepFileUnchanged = true;
  }
  return 1;
}

int CreatePreferenceFile(const FilePath& file_name) {
  ClosePreferenceFile();
  state.file = PreferenceFileHandle(OpenPreferenceFileHandle(file_name, PreferenceFileAccess::CreateEmpty));
  return state.file ? 1 : 0;
}

int PreferenceKeyExists(const char* key) {
  try {
    const std::string stored_key = state.encoding == kUtf8 ? Utf8FromText(TextOrEmpty(key)) : TextOrEmpty(key);
    return FindKey(stored_key.c_str()) >= 0 ? 1 : 0;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

std::string ReadPreferenceText(const char* key, const char* default_text) {
  try {
    const std::string stored_key = state.encoding == kUtf8 ? Utf8FromText(TextOrEmpty(key)) : TextOrEmpty(key);
    const std::ptrdiff_t found = FindKey(stored_key.c_str());
    if (found < 0) return TextOrEmpty(default_text);
    const char* value = state.entries[static_cast<std::size_t>(found)].value;
    while (IsBlank(*value)) ++value;
    std::string text = state.encoding == kUtf8 ? TextFromUtf8(value) : std::string(value);
    while (!text.empty() && IsBlank(text.back())) text.pop_back();
    return text;
  } catch (const std::bad_alloc&) {
    return std::string();
  }
}

std::int32_t ReadPreferenceNumber(const char* key, std::int32_t default_value) {
  std::ptrdiff_t found = -1;
  try {
    const std::string stored_key = state.encoding == kUtf8 ? Utf8FromText(TextOrEmpty(key)) : TextOrEmpty(key);
    found = FindKey(stored_key.c_str());
  } catch (const std::bad_alloc&) {
    return default_value;
  }
  if (found < 0) return default_value;
  return static_cast<std::int32_t>(DecimalTextToNumber(state.entries[static_cast<std::size_t>(found)].value));
}

void WritePreferenceText(const char* key, const char* value) {
  try {
    WriteValue(TextOrEmpty(key), TextOrEmpty(value));
  } catch (const std::bad_alloc&) {
    // No memory for the value's copy: this write does nothing.
  }
}

void WritePreferenceNumber(const char* key, std::int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  WritePreferenceText(key, text);
}

void ClosePreferenceFile() {
  // Only a file that is still missing is made: one that appeared since the open (a second
  // writer, an unlock) holds content that this session's keys alone must not replace.
  if (state.changed && !state.file && state.hasPendingName)
    state.file = PreferenceFileHandle(OpenPreferenceFileHandle(state.pendingName, PreferenceFileAccess::CreateNew));
  if (state.file && state.changed && !state.keepFileUnchanged) {
    std::size_t size = 0;
    const std::unique_ptr<char[]> bytes = BuildWrittenForm(&size);
    if (bytes) RewritePreferenceFileHandle(state.file.get(), bytes.get(), size);
  }
  // Closes the file and drops the entries, the buffers and the pending name.
  state = PreferenceFileState{};
}

int CopyPreferenceFileWhenMissing(const FilePath& from, const FilePath& to) {
  const PreferenceFileHandle source(OpenPreferenceFileHandle(from, PreferenceFileAccess::ExistingReadOnly));
  if (!source) return 0;
  const std::int64_t size = PreferenceFileHandleSize(source.get());
  if (size < 0 || static_cast<std::uint64_t>(size) >= SIZE_MAX) return 0;
  const auto length = static_cast<std::size_t>(size);
  const std::unique_ptr<char[]> bytes(new (std::nothrow) char[length + 1]);
  if (!bytes || ReadPreferenceFileHandle(source.get(), bytes.get(), length) != size) return 0;
  const PreferenceFileHandle target(OpenPreferenceFileHandle(to, PreferenceFileAccess::CreateNew));
  if (!target) return 0;
  return RewritePreferenceFileHandle(target.get(), bytes.get(), length) ? 1 : 0;
}

}  // namespace ekranix::runtime
