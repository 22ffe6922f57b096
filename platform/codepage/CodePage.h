// Text conversion between the Japanese system code page (CP932), in which the program keeps all its texts and file
// names, and UTF-8, which the OS, the window system and the fonts expect. Conversions never fail: bytes that cannot
// be converted become '?'. Safe to call from any thread.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Invalid sequences become '?'; a lead byte cut off at the very end is dropped.
std::string cp932ToUtf8(std::string_view cp932);
// Characters CP932 cannot represent, and malformed UTF-8, become '?'.
std::string utf8ToCp932(std::string_view utf8);
// Characters CP932 cannot represent, and malformed UTF-8, are left out; `leftOut` receives how many were.
std::string utf8ToCp932LeavingOut(std::string_view utf8, std::size_t& leftOut);
// For naming a file to the user in a CP932 text (the log): each character CP932 cannot represent, or gives back as
// another (U+301C comes back as U+FF5E), is written as "\u{" and its code point in upper-case hexadecimal and "}",
// as "\u{1F3B5}"; malformed UTF-8 becomes '?'.
std::string utf8ToCp932Escaping(std::string_view utf8);

// True for the first byte of a two-byte CP932 character (0x81-0x9F, 0xE0-0xFC).
bool isCp932LeadByte(unsigned char c);
// The length of the longest start of the text, at most maxBytes long, that ends between two characters: a text cut
// there never ends in the first byte of a two-byte character.
std::size_t cp932WholeCharacterLength(std::string_view cp932, std::size_t maxBytes);
// ASCII letters upper-cased; the second byte of a two-byte character is left alone, since it may look like a letter.
std::string cp932AsciiUpper(std::string_view cp932);
bool isValidUtf8(std::string_view text);

}  // namespace platform
