// Small text and file helpers shared by the chart scan, the chart converters, the chart list and the web client:
// number parsing, splitting, folder listing, date texts, code-page conversion and safe file replacement.
// Texts are bytes in the system code page (CP932) unless a function says UTF-8. Nothing here keeps state or logs.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/OpenFailure.h"

// Numbers read as a formatted stream extraction: leading white space skipped, an optional sign, reading stops at
// the first character that cannot belong to the number. A text that does not begin with a number (or one out of
// range) gives 0.
double stringToDouble(const std::string& text);
std::int32_t hexStringToInt(const std::string& text);
std::int64_t stringToInt(const std::string& text);
// As stringToInt, but empty when the text does not begin with a number in range.
std::optional<std::int64_t> tryStringToInt(std::string_view text);

// Calls `visit` with each line of a text; lines end at a line feed, which is not part of them, and a last line
// without one counts too.
void forEachLine(std::string_view text, const std::function<void(std::string_view line)>& visit);

// Cuts at every occurrence of the delimiter; empty fields stay, the rest after the last delimiter is always an
// element. An empty delimiter gives the whole text as one element.
std::vector<std::string> splitString(const std::string& text, const std::string& delimiter);

// Appends the sub-folders of a folder as folder + "\" + name, sorted by name; with `recursive`, each folder is
// directly followed by its own sub-folders. A folder that cannot be read adds nothing. Always true.
// Entries that no CP932 name leads to (a name with an emoji) cannot be listed: `withoutCp932Name`, when given, has
// them appended for naming them to the user, as folder + "\" + name, the name in CP932 with each character CP932
// lacks (or gives back as another) written as an escape ("a\u{1F3B5}.bms").
bool listSubFolders(std::string folderPath, std::vector<std::string>& list, bool recursive,
                    std::vector<std::string>* withoutCp932Name = nullptr);
// Appends the files of a folder as folder + "\" + name, sorted by name, as listSubFolders does. Always true.
bool listFiles(std::string folderPath, std::vector<std::string>& list,
               std::vector<std::string>* withoutCp932Name = nullptr);
// Appends, as listFiles does, the entries of a folder that are neither files nor folders: FIFOs, devices, sockets.
void listSpecialFiles(std::string folderPath, std::vector<std::string>& list);

// A Windows file time (100 ns steps since 1601, local time) as "2016/07/08 09:05:03"; a value that is no date gives
// "----/--/-- --:--:--".
std::string fileTimeToString(std::uint64_t fileTime);
// The current local time as year - 2000, month, day, hour and minute, two digits each: "1607080905".
std::string getLocalTimeStamp();

// Code-page conversions for the web client. utf8ToAnsi turns every character CP932 cannot show into a blank;
// malformed UTF-8 gives an empty text.
std::string ansiToUtf8(const std::string& text);
std::string utf8ToAnsi(const std::string& text);

// The first maxBytes bytes of a file (OS path): files from outside are never read whole whatever their size.
// Nothing when it cannot be opened or read, or is no regular file (a FIFO or a device is opened without waiting and
// left unread); `failure`, when given, says which (None after a failed read).
std::optional<std::string> readFileHead(const std::string& osPath, std::size_t maxBytes,
                                        platform::OpenFailure* failure = nullptr);

// Replaces the file at an OS path with the bytes through a ReplacingFile: written to a temporary file beside it,
// every write and the close checked, then renamed over it. False when anything failed; the old file then stays
// whole.
bool writeFileReplacing(const std::string& osPath, std::string_view bytes);
