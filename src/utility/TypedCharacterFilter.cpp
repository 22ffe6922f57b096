#include "utility/TypedCharacterFilter.h"

#include "platform/codepage/CodePage.h"

namespace {

bool isSecondByte(int byte) { return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC); }
bool isOneByteCharacter(int byte) { return (byte >= 0x20 && byte <= 0x7F) || (byte >= 0xA1 && byte <= 0xDF); }

}  // namespace

std::string TypedCharacterFilter::take(int byte) {
  std::string character;
  if (fLead != 0 && isSecondByte(byte)) {
    character = {static_cast<char>(fLead), static_cast<char>(byte)};
  } else if (byte > 0 && byte < 0x100 && platform::isCp932LeadByte(static_cast<unsigned char>(byte))) {
    fLead = byte;
    return {};
  } else if (isOneByteCharacter(byte)) {
    character = {static_cast<char>(byte)};
  }
  fLead = 0;
  if (character.empty()) {
    fRepeat = false;
    return {};
  }
  const bool repeated = fRepeat && character == fLast;
  fLast = character;
  fRepeat = true;
  return repeated ? std::string() : character;
}

void TypedCharacterFilter::reset() {
  fLast.clear();
  fRepeat = false;
  fLead = 0;
}
