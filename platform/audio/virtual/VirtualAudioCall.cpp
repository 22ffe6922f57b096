/*
 * Gives each VirtualAudioCall value the name of the interface method it stands for, as text.
 */
#include "platform/audio/virtual/VirtualAudioCall.h"

const char* virtualAudioCallName(VirtualAudioCall call) {
  // The switch has no default, so a compiler warning on unhandled enumerators can flag a new value
  // that is not named here.
  switch (call) {
    case VirtualAudioCall::CoInitializeEx: return "CoInitializeEx";
    case VirtualAudioCall::CreateEventExA: return "CreateEventExA";
    case VirtualAudioCall::CoCreateInstance: return "CoCreateInstance";
    case VirtualAudioCall::GetDefaultAudioEndpoint: return "GetDefaultAudioEndpoint";
    case VirtualAudioCall::Activate: return "Activate";
    case VirtualAudioCall::GetMixFormat: return "GetMixFormat";
    case VirtualAudioCall::IsFormatSupported: return "IsFormatSupported";
    case VirtualAudioCall::Initialize: return "Initialize";
    case VirtualAudioCall::GetBufferSize: return "GetBufferSize";
    case VirtualAudioCall::SetEventHandle: return "SetEventHandle";
    case VirtualAudioCall::GetService: return "GetService";
    case VirtualAudioCall::GetFrequency: return "GetFrequency";
    case VirtualAudioCall::Start: return "Start";
    case VirtualAudioCall::Stop: return "Stop";
    case VirtualAudioCall::GetBuffer: return "GetBuffer";
    case VirtualAudioCall::ReleaseBuffer: return "ReleaseBuffer";
  }
  // Reached only for a value outside the enumerators, such as one cast from an integer; "?" is
  // given rather than a null pointer, so the result can always be printed.
  return "?";
}
