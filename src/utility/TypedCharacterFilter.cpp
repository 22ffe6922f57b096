/*
 * Rebuilds code-page characters from queue bytes, holding one lead byte between calls.
 */
#include "utility/TypedCharacterFilter.h"

#include "platform/codepage/CodePage.h"

namespace {

bool isSecondByte(int byte) { return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC); }
bool isOneByteCharacter(int byte) { return (byte >= 0x20 && byte <= 0x7F) || (byte >= 0xA1 && byte <= 0xDF); }

}  // namespace

std::string TypedCharacterFilter::take(int byte) {
  const int lead = fLead;
  fLead = 0;
  // A held lead byte pairs only with the very next byte; an invalid second byte drops the lead.
  if (lead != 0 && isSecondByte(byte)) return {static_cast<char>(lead), static_cast<char>(byte)};
  // A lead byte is held back even when it comes right after another lead byte.
  if (byte > 0 && byte < 0x100 && platform::isCp932LeadByte(static_cast<unsigned char>(byte))) {
    fLead = byte;
    return {};
  }
  if (isOneByteCharacter(byte)) return {static_cast<char>(byte)};
  return {};
}

void TypedCharacterFilter::reset() { fLead = 0; }
