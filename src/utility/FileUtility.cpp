#include "utility/FileUtility.h"

#include <cstdio>
#include <locale>
#include <memory>
#include <sstream>

namespace {

template <typename Number>
std::optional<Number> extractNumber(std::string_view text, std::ios_base& (*base)(std::ios_base&)) {
  std::istringstream stream{std::string(text)};
  stream.imbue(std::locale::classic());
  Number value{};
  stream >> base >> value;
  if (stream.fail()) {
    return std::nullopt;
  }
  return value;
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

bool writeWholeFile(const std::string& osPath, std::string_view bytes) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(osPath.c_str(), "wb"));
  if (!file) {
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size() &&
                       std::fflush(file.get()) == 0;
  return std::fclose(file.release()) == 0 && written;
}

}  // namespace

double stringToDouble(const std::string& text) { return extractNumber<double>(text, std::dec).value_or(0.0); }

std::int32_t hexStringToInt(const std::string& text) {
  return extractNumber<std::int32_t>(text, std::hex).value_or(0);
}

std::int64_t stringToInt(const std::string& text) { return tryStringToInt(text).value_or(0); }

std::optional<std::int64_t> tryStringToInt(std::string_view text) {
  return extractNumber<std::int64_t>(text, std::dec);
}

std::vector<std::string> splitString(const std::string& text, const std::string& delimiter) {
  if (delimiter.empty()) {
    return {text};
  }
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t found = text.find(delimiter); found != std::string::npos; found = text.find(delimiter, start)) {
    parts.push_back(text.substr(start, found - start));
    start = found + delimiter.size();
  }
  parts.push_back(text.substr(start));
  return parts;
}

bool writeFileReplacing(const std::string& osPath, std::string_view bytes) {
  const std::string temporaryPath = osPath + ".tmp";
  if (!writeWholeFile(temporaryPath, bytes) || std::rename(temporaryPath.c_str(), osPath.c_str()) != 0) {
    std::remove(temporaryPath.c_str());
    return false;
  }
  return true;
}
