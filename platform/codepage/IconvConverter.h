// One iconv conversion direction, kept open for reuse by one thread. Malformed or unconvertible input is replaced
// (by '?', or by nothing) so a conversion always completes.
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

  // Throws std::runtime_error when the C library cannot convert between the two code sets. `replacement` stands for
  // each malformed or unconvertible sequence ("?", or "" to leave it out).
  IconvConverter(const char* toCode, const char* fromCode, InvalidLength invalidLength, bool dropTruncatedTail,
                 std::string_view replacement = "?");
  ~IconvConverter();
  IconvConverter(const IconvConverter&) = delete;
  IconvConverter& operator=(const IconvConverter&) = delete;

  // `replaced`, when given, receives the number of sequences replaced.
  std::string convert(std::string_view input, std::size_t* replaced = nullptr);

 private:
  // True when it replaced a sequence.
  bool appendConverted(std::string_view& input, std::string& out);

  iconv_t cd_;
  InvalidLength invalidLength_;
  bool dropTruncatedTail_;
  std::string replacement_;
};

}  // namespace platform
