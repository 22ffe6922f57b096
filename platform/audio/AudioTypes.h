// The Windows core-audio vocabulary of the exclusive audio endpoint: result codes, packed wave formats, identifiers
// and flags, with the values and byte layouts they have on Windows, so that the engine above reads call by call like
// a Windows exclusive-mode renderer. The identifiers of the interfaces are this layer's own.
#pragma once

#include <cstddef>
#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT32 = std::uint32_t;
using UINT64 = std::uint64_t;
using ULONG = unsigned long;
using BOOL = int;
using HANDLE = void*;
using LPWSTR = wchar_t*;
using HRESULT = std::int32_t;
using REFERENCE_TIME = std::int64_t;  // units of 100 ns

#ifndef TRUE
// Defined only when no other header has done so already; BOOL results such as
// AvRevertMmThreadCharacteristics's are compared against these ints.
#define TRUE 1
#define FALSE 0
#endif

// Success is any non-negative code, so S_FALSE (1) passes SUCCEEDED as well as S_OK; every E_ and
// AUDCLNT_E_ code below has its top bit set, so it is negative and passes FAILED.
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

// Reinterprets the 32 bits as the signed HRESULT, so 0x80004002 becomes a negative value; in C++20
// this unsigned-to-signed conversion is defined as modulo 2^32 and keeps the constants constexpr.
constexpr HRESULT resultCode(std::uint32_t bits) { return static_cast<HRESULT>(bits); }

// S_FALSE is a success that differs from S_OK: CoInitializeEx gives it for a thread that is
// already initialised, and Stop gives it for a stream that is already stopped.
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
// Each of these codes and each audio code below has an entry in the text table of ComRuntime.cpp,
// so FormatMessageW can give a message for any of them.
inline constexpr HRESULT E_NOINTERFACE = resultCode(0x80004002);
inline constexpr HRESULT E_POINTER = resultCode(0x80004003);
inline constexpr HRESULT E_OUTOFMEMORY = resultCode(0x8007000E);
inline constexpr HRESULT E_INVALIDARG = resultCode(0x80070057);
inline constexpr HRESULT E_NOTFOUND = resultCode(0x80070490);
// Every audio client code shares the 0x8889 high word and differs only in its low word.
inline constexpr HRESULT AUDCLNT_E_NOT_INITIALIZED = resultCode(0x88890001);
inline constexpr HRESULT AUDCLNT_E_ALREADY_INITIALIZED = resultCode(0x88890002);
inline constexpr HRESULT AUDCLNT_E_DEVICE_INVALIDATED = resultCode(0x88890004);
inline constexpr HRESULT AUDCLNT_E_NOT_STOPPED = resultCode(0x88890005);
inline constexpr HRESULT AUDCLNT_E_BUFFER_TOO_LARGE = resultCode(0x88890006);
inline constexpr HRESULT AUDCLNT_E_OUT_OF_ORDER = resultCode(0x88890007);
inline constexpr HRESULT AUDCLNT_E_UNSUPPORTED_FORMAT = resultCode(0x88890008);
inline constexpr HRESULT AUDCLNT_E_INVALID_SIZE = resultCode(0x88890009);
inline constexpr HRESULT AUDCLNT_E_DEVICE_IN_USE = resultCode(0x8889000A);
inline constexpr HRESULT AUDCLNT_E_EXCLUSIVE_MODE_NOT_ALLOWED = resultCode(0x8889000E);
inline constexpr HRESULT AUDCLNT_E_BUFDURATION_PERIOD_NOT_EQUAL = resultCode(0x88890013);
inline constexpr HRESULT AUDCLNT_E_EVENTHANDLE_NOT_SET = resultCode(0x88890014);
inline constexpr HRESULT AUDCLNT_E_BUFFER_SIZE_ERROR = resultCode(0x88890016);
inline constexpr HRESULT AUDCLNT_E_BUFFER_SIZE_NOT_ALIGNED = resultCode(0x88890019);
inline constexpr HRESULT AUDCLNT_E_INVALID_DEVICE_PERIOD = resultCode(0x88890020);

// The 16-byte Windows layout with no padding; the defaulted == compares all four fields, Data4
// element by element, and that is how CoCreateInstance matches class and interface ids.
struct GUID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];

  friend bool operator==(const GUID&, const GUID&) = default;
};
using REFIID = const GUID&;
using REFCLSID = const GUID&;
using LPCGUID = const GUID*;

// The SubFormat that an extensible format carries for integer PCM.
inline constexpr GUID KSDATAFORMAT_SUBTYPE_PCM{0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
inline constexpr GUID CLSID_MMDeviceEnumerator{0x766b0001, 0x4b31, 0x4d52, {0x61, 0x75, 0x64, 0x69, 0x6f, 0x00, 0x00, 0x01}};
inline constexpr GUID IID_IMMDeviceEnumerator{0x766b0002, 0x4b31, 0x4d52, {0x61, 0x75, 0x64, 0x69, 0x6f, 0x00, 0x00, 0x02}};
inline constexpr GUID IID_IAudioClient{0x766b0003, 0x4b31, 0x4d52, {0x61, 0x75, 0x64, 0x69, 0x6f, 0x00, 0x00, 0x03}};
inline constexpr GUID IID_IAudioRenderClient{0x766b0004, 0x4b31, 0x4d52, {0x61, 0x75, 0x64, 0x69, 0x6f, 0x00, 0x00, 0x04}};
inline constexpr GUID IID_IAudioClock{0x766b0005, 0x4b31, 0x4d52, {0x61, 0x75, 0x64, 0x69, 0x6f, 0x00, 0x00, 0x05}};

inline constexpr WORD WAVE_FORMAT_PCM = 1;
inline constexpr WORD WAVE_FORMAT_EXTENSIBLE = 0xFFFE;

#pragma pack(push, 1)
// Packed to one byte so the header is exactly 18 bytes; with natural alignment its DWORD fields
// would round the struct up to 20.
struct WAVEFORMATEX {
  WORD wFormatTag;
  WORD nChannels;
  DWORD nSamplesPerSec;
  DWORD nAvgBytesPerSec;
  WORD nBlockAlign;
  WORD wBitsPerSample;
  WORD cbSize;  // bytes that follow this header
};

// The plain header followed by 22 more bytes, the cbSize of this layout: 18 + 2 (Samples) + 4
// (mask) + 16 (GUID) = 40.
struct WAVEFORMATEXTENSIBLE {
  WAVEFORMATEX Format;
  // Three names for the same 2 bytes; which one applies depends on the format.
  union {
    WORD wValidBitsPerSample;
    WORD wSamplesPerBlock;
    WORD wReserved;
  } Samples;
  DWORD dwChannelMask;
  GUID SubFormat;
};
#pragma pack(pop)

static_assert(sizeof(WAVEFORMATEX) == 18);
static_assert(sizeof(WAVEFORMATEXTENSIBLE) == 40);

// The bytes a format really occupies: its header and the cbSize bytes that follow, never more than the extensible
// layout this layer knows.
constexpr std::size_t waveFormatSize(const WAVEFORMATEX& format) {
  // Examples: a plain format with cbSize 0 gives 18, and an extensible one with cbSize 22 gives
  // 40; a cbSize of 100 would give 118, which is clamped to 40, so copying this many bytes out of
  // a WAVEFORMATEXTENSIBLE stays inside it.
  const std::size_t size = sizeof(WAVEFORMATEX) + format.cbSize;
  return size < sizeof(WAVEFORMATEXTENSIBLE) ? size : sizeof(WAVEFORMATEXTENSIBLE);
}

enum EDataFlow { eRender = 0, eCapture = 1 };
enum ERole { eConsole = 0, eMultimedia = 1 };
// Exclusive is 1, the only mode that IAudioClient::Initialize accepts.
enum AUDCLNT_SHAREMODE { AUDCLNT_SHAREMODE_SHARED = 0, AUDCLNT_SHAREMODE_EXCLUSIVE = 1 };

inline constexpr DWORD CLSCTX_INPROC_SERVER = 1;
inline constexpr DWORD COINIT_MULTITHREADED = 0;
// Bits to OR into Initialize's streamFlags; EVENTCALLBACK asks for the event-driven stream, and
// together with NOPERSIST the value is 0xC0000.
inline constexpr DWORD AUDCLNT_STREAMFLAGS_EVENTCALLBACK = 0x40000;
inline constexpr DWORD AUDCLNT_STREAMFLAGS_NOPERSIST = 0x80000;

inline constexpr DWORD SYNCHRONIZE = 0x00100000;
inline constexpr DWORD EVENT_MODIFY_STATE = 0x0002;
// INFINITE and WAIT_FAILED share 0xFFFFFFFF: the first is a timeout argument and the second a
// return value, so only the position tells which one is meant.
inline constexpr DWORD INFINITE = 0xFFFFFFFF;
inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_TIMEOUT = 0x102;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

// FormatMessageW in ComRuntime.cpp gives text only when ALLOCATE_BUFFER is set; it does not test
// the FROM_SYSTEM bit.
inline constexpr DWORD FORMAT_MESSAGE_ALLOCATE_BUFFER = 0x100;
inline constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x1000;
