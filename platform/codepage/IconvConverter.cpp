#include "platform/codepage/IconvConverter.h"

#include <cerrno>
#include <stdexcept>

namespace platform {

namespace {
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);
}

IconvConverter::IconvConverter(const char* toCode, const char* fromCode, InvalidLength invalidLength,
                               bool dropTruncatedTail)
    : cd_(iconv_open(toCode, fromCode)), invalidLength_(invalidLength), dropTruncatedTail_(dropTruncatedTail) {
  if (cd_ == kNoConverter) {
    throw std::runtime_error(std::string("iconv cannot convert from ") + fromCode + " to " + toCode);
  }
}

IconvConverter::~IconvConverter() { iconv_close(cd_); }

std::string IconvConverter::convert(std::string_view input) {
  iconv(cd_, nullptr, nullptr, nullptr, nullptr);
  std::string out;
  out.reserve(input.size() * 3 / 2 + 8);
  while (!input.empty()) {
    appendConverted(input, out);
  }
  return out;
}

// Converts as much of `input` as iconv accepts, then deals with whatever stopped it; advances `input`.
void IconvConverter::appendConverted(std::string_view& input, std::string& out) {
  char buffer[1024];
  char* in = const_cast<char*>(input.data());
  std::size_t inLeft = input.size();
  char* outPtr = buffer;
  std::size_t outLeft = sizeof buffer;
  const std::size_t result = iconv(cd_, &in, &inLeft, &outPtr, &outLeft);
  const int error = errno;
  out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
  input.remove_prefix(input.size() - inLeft);
  if (result != static_cast<std::size_t>(-1) || error == E2BIG) return;
  if (error == EINVAL) {
    // Input ends inside a multibyte sequence.
    if (!dropTruncatedTail_) out.push_back('?');
    input = {};
    return;
  }
  // EILSEQ, or anything unexpected: replace the offending sequence so the loop always moves on.
  out.push_back('?');
  const std::size_t skip = invalidLength_(input);
  input.remove_prefix(skip < 1 ? 1 : (skip > input.size() ? input.size() : skip));
  iconv(cd_, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace platform
