// Small text and file helpers shared by the chart scan, the chart converters, the chart list and the web client:
// number parsing, splitting, folder listing, date texts, code-page conversion and safe file replacement.
// Texts are bytes in the system code page (CP932) unless a function says UTF-8. Nothing here keeps state or logs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Numbers read as a formatted stream extraction: leading white space skipped, an optional sign, reading stops at
// the first character that cannot belong to the number. A text that does not begin with a number (or one out of
// range) gives 0.
double stringToDouble(const std::string& text);
std::int32_t hexStringToInt(const std::string& text);
std::int64_t stringToInt(const std::string& text);
// As stringToInt, but empty when the text does not begin with a number in range.
std::optional<std::int64_t> tryStringToInt(std::string_view text);

// Cuts at every occurrence of the delimiter; empty fields stay, the rest after the last delimiter is always an
// element. An empty delimiter gives the whole text as one element.
std::vector<std::string> splitString(const std::string& text, const std::string& delimiter);

// Replaces the file at an OS path with the bytes: written to a temporary file beside it, every write and the
// close checked, then renamed over it. False when anything failed; the old file then stays whole.
bool writeFileReplacing(const std::string& osPath, std::string_view bytes);
