/*
 * Conversions between the three encodings run through UTF-16, one unit or code point at a time.
 * The two that can fail build their result in a local string and move it out only at the end.
 * Windows-1251 takes one table for both directions, so a byte turned into UTF-16 comes back as the
 * same byte.
 */
#include "services/unicode_text.h"

#include <cstdint>

namespace ekranix::runtime {

namespace {

// Windows-1251 bytes 80 to BF; C0 to FF are U+0410 to U+044F in order.
constexpr char16_t kHighHalf[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

// Byte E0 gives 0x0410 + 0x20 = U+0430; byte 88 gives table entry 8, U+20AC.
char16_t Utf16OfByte(unsigned char byte) {
  if (byte < 0x80) return byte;
  if (byte >= 0xC0) return static_cast<char16_t>(0x0410 + (byte - 0xC0));
  return kHighHalf[byte - 0x80];
}

// The Windows-1251 byte of a UTF-16 unit; false when there is none.
bool ByteOfUtf16(char16_t unit, char* byte) {
  if (unit < 0x80) {
    *byte = static_cast<char>(unit);
    return true;
  }
  if (unit >= 0x0410 && unit <= 0x044F) {
    *byte = static_cast<char>(0xC0 + (unit - 0x0410));
    return true;
  }
  // The table is searched backwards here: U+20AC is found at index 8 and gives byte 88.
  for (int i = 0; i < 64; ++i) {
    if (kHighHalf[i] == unit) {
      *byte = static_cast<char>(0x80 + i);
      return true;
    }
  }
  return false;
}

void AppendCodePoint(std::uint32_t code_point, std::u16string* text) {
  if (code_point < 0x10000) {
    *text += static_cast<char16_t>(code_point);
  } else {
    // U+1F600 leaves F600 after the subtraction; its upper ten bits, 3D, give D83D and its lower
    // ten, 200, give DE00.
    code_point -= 0x10000;
    *text += static_cast<char16_t>(0xD800 + (code_point >> 10));
    *text += static_cast<char16_t>(0xDC00 + (code_point & 0x3FF));
  }
}

}  // namespace

bool Utf16FromUtf8(const std::string& utf8, std::u16string* text) {
  std::u16string result;
  const auto* next = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* const end = next + utf8.size();
  while (next < end) {
    const unsigned char lead = *next++;
    std::uint32_t code_point = lead;
    int continuation = 0;
    // The lowest code point that needs a sequence of this length. E0 80 80 decodes to 0, below
    // 0x800, and is refused as too long.
    std::uint32_t smallest = 0;
    if (lead < 0x80) {
      continuation = 0;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      // The mask drops the length bits of the lead byte. For E4 B8 80 the lead leaves 4, then 4 <<
      // 6 | 38 = 138, then 138 << 6 | 0 = 4E00.
      code_point = lead & 0x1F;
      continuation = 1;
      smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      code_point = lead & 0x0F;
      continuation = 2;
      smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      code_point = lead & 0x07;
      continuation = 3;
      smallest = 0x10000;
    } else {
      return false;  // a stray continuation byte, or a lead byte no UTF-8 text has
    }
    bool cut = false;
    for (int i = 0; i < continuation; ++i) {
      // The end is tested before each read. Bytes 41 E4 B8 therefore give "A" and success, while
      // 41 E4 41 fails at the last byte, which is no continuation.
      if (next == end) {
        cut = true;
        break;
      }
      if ((*next & 0xC0) != 0x80) return false;
      code_point = (code_point << 6) | (*next++ & 0x3F);
    }
    if (cut) break;  // cut off by the end of the value: the text ends before it
    if (code_point < smallest || code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF))
      return false;
    // A zero byte ends the text with success, and whatever follows it is not checked.
    if (code_point == 0) break;
    AppendCodePoint(code_point, &result);
  }
  *text = std::move(result);
  return true;
}

std::u16string Utf16FromUtf8OrEmpty(const std::string& utf8) {
  std::u16string text;
  return Utf16FromUtf8(utf8, &text) ? text : std::u16string();
}

std::string Utf8FromUtf16(const std::u16string& text) {
  std::string utf8;
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::uint32_t code_point = text[i];
    // The bound on i + 1 keeps a high surrogate at the very end from reading past the text. D83D
    // DE00 gives 10000 + F400 + 200 = 1F600.
    if (code_point >= 0xD800 && code_point <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      code_point = 0x10000 + ((code_point - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      // The low half is already used, so the loop must step over it.
      ++i;
    } else if (code_point >= 0xD800 && code_point <= 0xDFFF) {
      code_point = 0xFFFD;
    }
    if (code_point < 0x80) {
      utf8 += static_cast<char>(code_point);
    } else if (code_point < 0x800) {
      utf8 += static_cast<char>(0xC0 | (code_point >> 6));
      utf8 += static_cast<char>(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
      utf8 += static_cast<char>(0xE0 | (code_point >> 12));
      utf8 += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
      // Six bits go into each continuation byte: U+1F600 becomes F0 9F 98 80.
      utf8 += static_cast<char>(0xF0 | (code_point >> 18));
      utf8 += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
      utf8 += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (code_point & 0x3F));
    }
  }
  return utf8;
}

std::u16string Utf16FromText(const std::string& text) {
  std::u16string wide;
  wide.reserve(text.size());
  for (const char c : text) wide += Utf16OfByte(static_cast<unsigned char>(c));
  return wide;
}

bool TextFromUtf16Exactly(const std::u16string& text, std::string* narrow) {
  std::string result;
  result.reserve(text.size());
  for (const char16_t unit : text) {
    char byte = 0;
    // Surrogates have no byte in the table, so a character above U+FFFF makes the whole text fail.
    if (!ByteOfUtf16(unit, &byte)) return false;
    result += byte;
  }
  *narrow = std::move(result);
  return true;
}

}  // namespace ekranix::runtime
