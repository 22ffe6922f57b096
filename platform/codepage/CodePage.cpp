#include "platform/codepage/CodePage.h"

#include <algorithm>
#include <cstdio>

#include "platform/codepage/IconvConverter.h"

namespace platform {

namespace {

bool isCp932TrailByte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

// A lead byte followed by a byte in the trail range is one (unassigned) character; anything else is one bad byte.
std::size_t invalidCp932Length(std::string_view rest) {
  const bool pair = rest.size() >= 2 && isCp932LeadByte(static_cast<unsigned char>(rest[0])) &&
                    isCp932TrailByte(static_cast<unsigned char>(rest[1]));
  return pair ? 2 : 1;
}

bool isUtf8Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

struct Utf8Sequence {
  std::size_t length;  // bytes that belong to it: the whole character, or the malformed part (at least 1)
  bool valid;
};

// The UTF-8 sequence at the start of a non-empty `text`. A malformed one spans its longest prefix that could have
// begun a character, so a character cut short counts once.
Utf8Sequence utf8Sequence(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  unsigned char secondMin = 0x80;
  unsigned char secondMax = 0xBF;
  if (lead < 0x80) return {1, true};
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) secondMin = 0xA0;  // overlong
    if (lead == 0xED) secondMax = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) secondMin = 0x90;  // overlong
    if (lead == 0xF4) secondMax = 0x8F;  // above U+10FFFF
  } else {
    return {1, false};
  }
  if (text.size() < 2 || byte(1) < secondMin || byte(1) > secondMax) return {1, false};
  for (std::size_t i = 2; i < length; ++i) {
    if (i >= text.size() || !isUtf8Continuation(byte(i))) return {i, false};
  }
  return {length, true};
}

std::size_t invalidUtf8Length(std::string_view rest) { return utf8Sequence(rest).length; }

// The code point of one valid UTF-8 character.
char32_t codePointOf(std::string_view character) {
  const auto lead = static_cast<unsigned char>(character[0]);
  char32_t codePoint = character.size() == 1 ? lead : lead & (0x7F >> character.size());
  for (std::size_t i = 1; i < character.size(); ++i) {
    codePoint = (codePoint << 6) | (static_cast<unsigned char>(character[i]) & 0x3F);
  }
  return codePoint;
}

// The CP932 form of one valid UTF-8 character, or "\u{...}" when CP932 has no form that gives it back.
std::string cp932FormOrEscape(std::string_view character) {
  std::size_t leftOut = 0;
  std::string cp932 = utf8ToCp932LeavingOut(character, leftOut);
  if (leftOut == 0 && cp932ToUtf8(cp932) == character) return cp932;
  char escape[16];
  std::snprintf(escape, sizeof escape, "\\u{%X}", static_cast<unsigned>(codePointOf(character)));
  return escape;
}

}  // namespace

std::string cp932ToUtf8(std::string_view cp932) {
  thread_local IconvConverter converter("UTF-8", "CP932", invalidCp932Length, true);
  return converter.convert(cp932);
}

std::string utf8ToCp932(std::string_view utf8) {
  thread_local IconvConverter converter("CP932", "UTF-8", invalidUtf8Length, false);
  return converter.convert(utf8);
}

std::string utf8ToCp932LeavingOut(std::string_view utf8, std::size_t& leftOut) {
  thread_local IconvConverter converter("CP932", "UTF-8", invalidUtf8Length, false, "");
  return converter.convert(utf8, &leftOut);
}

std::string utf8ToCp932Escaping(std::string_view utf8) {
  std::string cp932;
  while (!utf8.empty()) {
    const Utf8Sequence sequence = utf8Sequence(utf8);
    const std::string_view character = utf8.substr(0, sequence.length);
    if (!sequence.valid) {
      cp932 += '?';
    } else if (sequence.length == 1) {
      cp932 += character;
    } else {
      cp932 += cp932FormOrEscape(character);
    }
    utf8.remove_prefix(sequence.length);
  }
  return cp932;
}

bool isCp932LeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

std::size_t cp932WholeCharacterLength(std::string_view cp932, std::size_t maxBytes) {
  std::size_t length = 0;
  while (length < cp932.size()) {
    const std::size_t next = length + (isCp932LeadByte(static_cast<unsigned char>(cp932[length])) ? 2 : 1);
    if (next > maxBytes) {
      break;
    }
    length = next;
  }
  return std::min(length, cp932.size());
}

std::string cp932AsciiUpper(std::string_view cp932) {
  std::string upper(cp932);
  for (std::size_t i = 0; i < upper.size(); ++i) {
    const auto c = static_cast<unsigned char>(upper[i]);
    if (isCp932LeadByte(c)) {
      ++i;
    } else if (c >= 'a' && c <= 'z') {
      upper[i] = static_cast<char>(c - 'a' + 'A');
    }
  }
  return upper;
}

bool isValidUtf8(std::string_view text) {
  while (!text.empty()) {
    const Utf8Sequence sequence = utf8Sequence(text);
    if (!sequence.valid) return false;
    text.remove_prefix(sequence.length);
  }
  return true;
}

}  // namespace platform
