/*
 * Turns a conversion into one line of note count, music start, and for each side a row count with
 * a 64-bit FNV-1a digest of exactDump, then compares that line with the one stored under the same
 * name in the golden file. The file is parsed once, on first use, into a map from name to line. A
 * name with no stored line fails with the line it would need; a different line fails as an
 * ordinary equality.
 */
#include "playmode/converter/RecordedRows.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <map>

namespace playmode {

namespace {

constexpr const char* kRecordPath = VK_ROOT_DIR "/tests/playmode/converter/golden/converted-rows.txt";

// FNV-1a, 64 bits: enough to tell any change of a dump apart.
std::uint64_t digestOf(const std::string& text) {
  std::uint64_t digest = 14695981039346656037ULL;
  for (const char character : text) {
    // The byte is XORed in before the multiply, which is the 1a order; it goes through unsigned
    // char so a negative char cannot sign-extend into the digest.
    digest = (digest ^ static_cast<unsigned char>(character)) * 1099511628211ULL;
  }
  return digest;
}

std::string sideText(const TimeSlotList& rows) {
  char text[48];
  std::snprintf(text, sizeof text, "%zu:%016" PRIx64, rows.size(), digestOf(exactDump(rows)));
  return text;
}

std::string recordLine(const std::string& name, const Conversion& conversion) {
  return std::to_string(conversion.objNum) + " " + std::to_string(conversion.musicStart) + " " +
         sideText(conversion.rows1P) + " " + sideText(conversion.rows2P) + " " + name;
}

// Recorded lines by name; lines starting with '#' are comments.
const std::map<std::string, std::string>& record() {
  static const std::map<std::string, std::string> lines = [] {
    std::map<std::string, std::string> byName;
    std::ifstream file(kRecordPath);
    for (std::string line; std::getline(file, line);) {
      std::size_t nameAt = 0;
      // Skips four space-separated fields so nameAt lands just past the fourth space, which lets a
      // name hold spaces; a line with fewer spaces ends at npos and is dropped below.
      for (int field = 0; field < 4 && nameAt != std::string::npos; ++field) {
        nameAt = line.find(' ', nameAt);
        nameAt = nameAt == std::string::npos ? nameAt : nameAt + 1;
      }
      if (!line.starts_with('#') && nameAt != std::string::npos) {
        // emplace keeps the first line when a name repeats.
        byName.emplace(line.substr(nameAt), line);
      }
    }
    return byName;
  }();
  return lines;
}

}  // namespace

std::string exactDump(const TimeSlotList& rows) {
  std::string dump;
  char text[128];
  for (const CTimeSlot& row : rows) {
    std::snprintf(text, sizeof text, "%a %a %a %d", row.fHitTime, row.fAppearTime, row.fEarlyAppearTime,
                  row.fObjNum);
    dump += text;
    for (std::size_t slot = 0; slot < CTimeSlot::kChannelCount; ++slot) {
      const CChannelObj& obj = row.fChannelObj[slot];
      if (obj.hasObject() || obj.fChained || obj.fFixedLine) {
        std::snprintf(text, sizeof text, " %zu:%d%s%s", slot, obj.fValue, obj.fChained ? "c" : "",
                      obj.fFixedLine ? "f" : "");
        dump += text;
      }
    }
    dump += '\n';
  }
  return dump;
}

void expectRecordedRows(const std::string& name, const Conversion& conversion) {
  const std::string actual = recordLine(name, conversion);
  const auto recorded = record().find(name);
  if (recorded == record().end()) {
    // Returning here keeps the comparison from reading the end iterator.
    ADD_FAILURE() << "no line recorded for this conversion in " << kRecordPath << "; it gives:\n" << actual;
    return;
  }
  EXPECT_EQ(actual, recorded->second) << "the rows differ from the record in " << kRecordPath;
}

}  // namespace playmode
