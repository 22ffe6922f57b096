// One iconv conversion direction, kept open for reuse by one thread. Malformed or unconvertible input is replaced
// by '?' so a conversion always completes.
#pragma once

#include <iconv.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

class IconvConverter {
 public:
  // Length of the malformed or unconvertible sequence at the start of `rest` (at least 1), replaced by one '?'.
  using InvalidLength = std::size_t (*)(std::string_view rest);

  // Throws std::runtime_error when the C library cannot convert between the two code sets.
  IconvConverter(const char* toCode, const char* fromCode, InvalidLength invalidLength, bool dropTruncatedTail);
  ~IconvConverter();
  IconvConverter(const IconvConverter&) = delete;
  IconvConverter& operator=(const IconvConverter&) = delete;

  std::string convert(std::string_view input);

 private:
  void appendConverted(std::string_view& input, std::string& out);

  iconv_t cd_;
  InvalidLength invalidLength_;
  bool dropTruncatedTail_;
};

}  // namespace platform
