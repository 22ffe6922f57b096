// The calls the virtual audio device records and can be told to fail, by name.
#pragma once

enum class VirtualAudioCall {
  CoInitializeEx,
  CreateEventExA,
  CoCreateInstance,
  GetDefaultAudioEndpoint,
  Activate,
  GetMixFormat,
  IsFormatSupported,
  Initialize,
  GetBufferSize,
  SetEventHandle,
  GetService,
  GetFrequency,
  Start,
  Stop,
  GetBuffer,
  ReleaseBuffer,
};

const char* virtualAudioCallName(VirtualAudioCall call);
