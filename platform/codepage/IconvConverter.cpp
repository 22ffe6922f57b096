/*
 * Wraps one iconv descriptor: convert resets its shift state, then calls appendConverted until the
 * input is used up. Each call converts through a 1024-byte buffer and, where iconv stops on bad
 * input, appends the replacement and skips past the bad bytes.
 */
#include "platform/codepage/IconvConverter.h"

#include <cerrno>
#include <stdexcept>

namespace platform {

namespace {
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);
}

IconvConverter::IconvConverter(const char* toCode, const char* fromCode, InvalidLength invalidLength,
                               bool dropTruncatedTail, std::string_view replacement)
    : cd_(iconv_open(toCode, fromCode)),
      invalidLength_(invalidLength),
      dropTruncatedTail_(dropTruncatedTail),
      replacement_(replacement) {
  if (cd_ == kNoConverter) {
    throw std::runtime_error(std::string("iconv cannot convert from ") + fromCode + " to " + toCode);
  }
}

IconvConverter::~IconvConverter() { iconv_close(cd_); }

std::string IconvConverter::convert(std::string_view input, std::size_t* replaced) {
  // Resets the shift state so a conversion cut short earlier cannot carry over.
  iconv(cd_, nullptr, nullptr, nullptr, nullptr);
  std::string out;
  // Room for half again the input plus a little; the string still grows if more is needed.
  out.reserve(input.size() * 3 / 2 + 8);
  std::size_t replacements = 0;
  while (!input.empty()) {
    if (appendConverted(input, out)) ++replacements;
  }
  if (replaced != nullptr) *replaced = replacements;
  return out;
}

// Converts as much of `input` as iconv accepts, then deals with whatever stopped it; advances `input`.
bool IconvConverter::appendConverted(std::string_view& input, std::string& out) {
  char buffer[1024];
  char* in = const_cast<char*>(input.data());
  std::size_t inLeft = input.size();
  char* outPtr = buffer;
  std::size_t outLeft = sizeof buffer;
  const std::size_t result = iconv(cd_, &in, &inLeft, &outPtr, &outLeft);
  const int error = errno;
  out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
  input.remove_prefix(input.size() - inLeft);
  // A full buffer (E2BIG) is no error: the next call goes on where this one stopped.
  if (result != static_cast<std::size_t>(-1) || error == E2BIG) return false;
  if (error == EINVAL) {
    // Input ends inside a multibyte sequence.
    input = {};
    if (dropTruncatedTail_) return false;
    out += replacement_;
    return true;
  }
  // EILSEQ, or anything unexpected: replace the offending sequence so the loop always moves on.
  out += replacement_;
  const std::size_t skip = invalidLength_(input);
  // Clamped to between 1 and the bytes left, so the loop always advances and never passes the end:
  // a skip of 0 still drops one byte.
  input.remove_prefix(skip < 1 ? 1 : (skip > input.size() ? input.size() : skip));
  iconv(cd_, nullptr, nullptr, nullptr, nullptr);
  return true;
}

}  // namespace platform
