#include "soundManagement/wasapiLib/CWasapi.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#include "platform/audio/Avrt.h"
#include "platform/audio/ComRuntime.h"
#include "platform/audio/Win32Event.h"
#include "platform/kit/KitInput.h"
#include "soundManagement/wasapiLib/SoundBufferList.h"
#include "soundManagement/wasapiLib/device_format_converter.h"
#include "utility/DebugLog.h"

namespace soundManagement::wasapiLib {

namespace {

constexpr WORD kDeviceBits = 16;
constexpr int kStartGateStepMilliseconds = 1;
constexpr double kTonePhaseStepTimesRate = 9047.786842338604;  // 2π × 1440 Hz
constexpr double kToneAmplitude = 32767.0;
constexpr std::uint32_t kToneFramesPerSecondDivisor = 20;  // 50 ms

template <class Interface>
void require(const com_ptr<Interface>& pointer) {
  if (!pointer) {
    throw win32_error_exception(E_POINTER);
  }
}

// A count for a "%d" of the log: a request of any size (a sound at 1 Hz asks for billions of samples) shows as at
// most the largest int instead of overflowing the conversion.
int loggedCount(double count) {
  return static_cast<int>(std::clamp(count, 0.0, static_cast<double>(std::numeric_limits<int>::max())));
}

std::atomic<CWasapi::mix_probe> g_mixProbe{nullptr};

std::int16_t saturated(int sum) {
  return static_cast<std::int16_t>(
      std::clamp(sum, int{std::numeric_limits<std::int16_t>::min()}, int{std::numeric_limits<std::int16_t>::max()}));
}

// The device format in memory of its own: the reported format copied by its real size (a plain 18-byte format is
// never read or written past its end), then made 16-bit PCM. An extensible format keeps its tag, channels, rate
// and mask and gets the PCM sub-format with 16 valid bits; any other becomes a plain PCM format.
WAVEFORMATEX* new_device_format(const WAVEFORMATEX& reported) {
  if (reported.nChannels == 0 || reported.nSamplesPerSec == 0) {
    throw win32_error_exception(AUDCLNT_E_UNSUPPORTED_FORMAT);
  }
  auto* extensible = static_cast<WAVEFORMATEXTENSIBLE*>(CoTaskMemAlloc(sizeof(WAVEFORMATEXTENSIBLE)));
  if (extensible == nullptr) {
    throw win32_error_exception(E_OUTOFMEMORY);
  }
  std::memset(extensible, 0, sizeof(WAVEFORMATEXTENSIBLE));
  const std::size_t reported_size = waveFormatSize(reported);
  std::memcpy(extensible, &reported, reported_size);
  WAVEFORMATEX& format = extensible->Format;
  format.wBitsPerSample = kDeviceBits;
  format.nBlockAlign = static_cast<WORD>(2 * format.nChannels);
  format.nAvgBytesPerSec = DWORD{format.nBlockAlign} * format.nSamplesPerSec;
  if (format.wFormatTag == WAVE_FORMAT_EXTENSIBLE && reported_size == sizeof(WAVEFORMATEXTENSIBLE)) {
    extensible->Samples.wValidBitsPerSample = kDeviceBits;
    extensible->SubFormat = KSDATAFORMAT_SUBTYPE_PCM;
  } else {
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.cbSize = 0;
  }
  return &format;
}

PcmWaveFormat record_format(const WAVEFORMATEX& device_format) {
  return PcmWaveFormat{.samplesPerSec = device_format.nSamplesPerSec, .bitsPerSample = kDeviceBits};
}

void set_channel_lists(CWaveData& record, WORD channels, const std::vector<std::int16_t>& left,
                       const std::vector<std::int16_t>& right, const WAVEFORMATEX& device_format) {
  if (channels == 1) {
    record.setMono(left, record_format(device_format));
  } else {
    record.setStereo(left, right, record_format(device_format));
  }
}

}  // namespace

CWasapi::CWasapi() : render_event(CreateEventExA(nullptr, nullptr, 0, SYNCHRONIZE | EVENT_MODIFY_STATE)) {
  writeDebugLog("[90] call wasapi constructor\n");
  if (!com_init.succeeded() || !render_event) {
    return;
  }
  try {
    set_up_device();
  } catch (const win32_error_exception& error) {
    last_error.reset(new win32_error_exception(error.code()));
    writeDebugLog("wasapi win32_error_exception2\n");
    LOG_WRN("exclusive sound output unavailable: 0x%08x", static_cast<unsigned>(error.code()));
    release_device();
    clear_flags();
  } catch (...) {
    writeDebugLog("wasapi win32_error_exception3\n");
    release_device();
    clear_flags();
  }
  if (wave_format) {
    create_test_tone();
  }
  writeDebugLog("[90] end wasapi constructor\n");
}

CWasapi::~CWasapi() {
  writeDebugLog("[90] call wasapi destructor\n");
  if (audio_client) {
    audio_client->Stop();
    audio_client.reset();
  }
  writeDebugLog("[90] end wasapi destructor\n");
}

void CWasapi::set_up_device() {
  throw_if_failed(CoCreateInstance(CLSID_MMDeviceEnumerator, nullptr, CLSCTX_INPROC_SERVER, IID_IMMDeviceEnumerator,
                                   reinterpret_cast<void**>(device_enumerator.put())));
  require(device_enumerator);
  throw_if_failed(device_enumerator->GetDefaultAudioEndpoint(eRender, eMultimedia, device.put()));
  require(device);
  throw_if_failed(device->Activate(IID_IAudioClient, CLSCTX_INPROC_SERVER, nullptr,
                                   reinterpret_cast<void**>(audio_client.put())));
  require(audio_client);
  take_device_format();
  throw_if_failed(audio_client->IsFormatSupported(AUDCLNT_SHAREMODE_EXCLUSIVE, wave_format.get(), nullptr));
  throw_if_failed(audio_client->Initialize(AUDCLNT_SHAREMODE_EXCLUSIVE,
                                           AUDCLNT_STREAMFLAGS_EVENTCALLBACK | AUDCLNT_STREAMFLAGS_NOPERSIST,
                                           kPeriod, kPeriod, wave_format.get(), nullptr));
  throw_if_failed(audio_client->GetBufferSize(&buffer_frames));
  if (buffer_frames == 0) {
    throw win32_error_exception(AUDCLNT_E_BUFFER_SIZE_ERROR);
  }
  throw_if_failed(audio_client->SetEventHandle(render_event.get()));
  throw_if_failed(
      audio_client->GetService(IID_IAudioRenderClient, reinterpret_cast<void**>(render_client.put())));
  require(render_client);
  take_clock();
  bytes_per_frame = wave_format->nBlockAlign;
  reader.prepare(wave_format->nChannels, buffer_frames);
  clear_flags();
  available = true;
  play_position = 0;
}

void CWasapi::take_device_format() {
  co_task_memory<WAVEFORMATEX> reported;
  throw_if_failed(audio_client->GetMixFormat(reported.put()));
  if (!reported) {
    throw win32_error_exception(E_POINTER);
  }
  wave_format.reset(new_device_format(*reported));
}

void CWasapi::take_clock() {
  throw_if_failed(audio_client->GetService(IID_IAudioClock, reinterpret_cast<void**>(audio_clock.put())));
  require(audio_clock);
  throw_if_failed(audio_clock->GetFrequency(&clock_frequency));
  if (clock_frequency == 0) {
    throw win32_error_exception(E_INVALIDARG);
  }
}

// A set-up that failed half-way lets the device go at once: the kit's sound may want the same card.
void CWasapi::release_device() {
  render_client.reset();
  audio_clock.reset();
  audio_client.reset();
  device.reset();
  device_enumerator.reset();
}

void CWasapi::clear_flags() {
  available = false;
  playing = false;
  started = false;
  looping = false;
  armed = false;
}

void CWasapi::play(const std::vector<std::int16_t>& source) {
  looping = g_wasapiLoopFlag.load();
  if (!take_music(source)) {
    return;
  }
  const std::size_t music_samples = play_buffer.size();
  if (music_samples < std::size_t{bytes_per_frame} * buffer_frames) {
    return;
  }
  playing = true;
  play_position = 0;
  written_frames = 0;
  lost_from = 0;
  reported_underruns = 0;
  reported_lost_frames = 0;
  music_rate = 1.0;
  music_fraction = 0.0;
  music_ahead = 0.0;
  play_clock.start(wave_format->nSamplesPerSec);
  open_mixing();
  underruns.start();
  armed = true;  // effects played from now on are taken for this music
  const HRESULT rendered = render_in_real_time(music_samples);
  mixing_for = 0;
  report_underrun();
  underruns.finish();
  // Stopped on the way out in any case, so that the next music can prime and start the stream again.
  const HRESULT stopped = audio_client->Stop();
  throw_if_failed(rendered);
  throw_if_failed(stopped);
}

// From the start gate to the last period at real-time priority (a refusal is logged by the platform), so that the
// lead-in ends on time too; the thread is back at normal priority before anything is logged (a failure is raised by
// the caller) or the stream is stopped. S_OK; the code of the failing device call.
HRESULT CWasapi::render_in_real_time(std::size_t music_samples) {
  DWORD task_index = 0;
  const HANDLE task = AvSetMmThreadCharacteristicsA("Pro Audio", &task_index);
  wait_at_start_gate();
  WaitMilliseconds(kLeadInMilliseconds);
  armed = false;
  HRESULT result = render_period();  // primes the stream
  if (SUCCEEDED(result)) {
    result = audio_client->Start();
  }
  if (SUCCEEDED(result)) {
    result = render_until_end(music_samples);
  }
  AvRevertMmThreadCharacteristics(task);
  return result;
}

// The whole copy is made here, before the real-time work, and every page of it touched: the render thread meets no
// first-touch fault in it.
bool CWasapi::take_music(const std::vector<std::int16_t>& source) {
  std::vector<std::int16_t> copy;
  try {
    copy = source;
  } catch (const std::bad_alloc&) {
    LOG_WRN("music refused: no memory for a copy of %lu samples", static_cast<unsigned long>(source.size()));
    return false;
  }
  play_buffer.swap(copy);
  music = source;
  return true;
}

// Effects are taken for this music from now on; what waits from an earlier one is let go unread.
void CWasapi::open_mixing() {
  waiting_effects.take_all([](const mix_request&) {});
  sounding_count = 0;
  musics_taken = musics_taken == std::numeric_limits<std::uint32_t>::max() ? 1 : musics_taken + 1;
  mixing_for.store(musics_taken, std::memory_order_release);
}

void CWasapi::wait_at_start_gate() {
  while (!started && playing) {
    boost::mutex::scoped_lock lock(render_mutex);
    WaitMilliseconds(kStartGateStepMilliseconds);
  }
}

HRESULT CWasapi::render_period() {
  BYTE* device_buffer = nullptr;
  const HRESULT got = render_client->GetBuffer(buffer_frames, &device_buffer);
  if (FAILED(got)) {
    return got;
  }
  if (device_buffer == nullptr) {
    return E_POINTER;
  }
  // The buffer plays where the device's time stands once it is taken (after an underrun the device restarts from
  // there, whatever holds the render thread up on its way): the time is read after it.
  const std::optional<device_time> time = read_device_time();
  skip_lost_frames(time);
  follow_play_clock(time);
  copy_period(device_buffer);
  const HRESULT released = render_client->ReleaseBuffer(buffer_frames, 0);
  if (released == S_FALSE) {
    take_back_period();
  }
  return released;
}

HRESULT CWasapi::render_until_end(std::size_t music_samples) {
  while (play_position < music_samples) {
    boost::mutex::scoped_lock lock(render_mutex);
    const device_wait waited = wait_for_device();
    if (waited == device_wait::silent) {
      return AUDCLNT_E_DEVICE_INVALIDATED;
    }
    if (waited == device_wait::stopped) {
      break;
    }
    const HRESULT rendered = render_period();
    if (FAILED(rendered)) {
      return rendered;
    }
    if (!playing) {
      break;
    }
    if (play_position >= music_samples && looping) {
      restart_music();
    }
  }
  return S_OK;
}

// A device that ran dry went on without the music: what it lost is skipped (and left silent in the play buffer, as
// it was heard), so the next period is the one the device's time has reached.
void CWasapi::skip_lost_frames(const std::optional<device_time>& time) {
  lost_from = written_frames;
  report_underrun();
  const std::uint64_t lost = lost_frames(time);
  if (lost == 0) {
    return;
  }
  written_frames += lost;
  // Past the end of the music the position only moves on to it, so that the render loop sees the end.
  const std::size_t from = std::min<std::size_t>(play_position, play_buffer.size());
  const std::size_t to = std::min<std::uint64_t>(from + lost * (bytes_per_frame / 2), play_buffer.size());
  std::fill(play_buffer.begin() + static_cast<std::ptrdiff_t>(from),
            play_buffer.begin() + static_cast<std::ptrdiff_t>(to), std::int16_t{0});
  play_position = std::max(play_position, static_cast<std::uint32_t>(to));
}

// Wait-free: the logging thread writes the line. The device tells each underrun once it plays again after it, with
// all it lost; those it told since the last look are handed over together.
void CWasapi::report_underrun() {
  UINT32 count = 0;
  UINT64 lost = 0;
  if (!audio_clock || FAILED(audio_clock->GetUnderruns(&count, &lost)) || count <= reported_underruns) {
    return;
  }
  underruns.add(static_cast<int>(count - reported_underruns), lost - reported_lost_frames, wave_format->nSamplesPerSec,
                GetNowMilliseconds());
  reported_underruns = count;
  reported_lost_frames = lost;
}

void CWasapi::follow_play_clock(const std::optional<device_time>& time) {
  if (time) {
    music_rate = play_clock.rate_for(time->played, time->at, music_ahead, music_fraction);
  }
}

// None when the device cannot tell. The position is read first, so that the two never add up to more than the
// device has reached.
std::optional<CWasapi::device_time> CWasapi::read_device_time() const {
  UINT64 position = 0;
  UINT64 at = 0;
  UINT32 queued = 0;
  if (!audio_clock || !audio_client || FAILED(audio_clock->GetPosition(&position, &at)) ||
      FAILED(audio_client->GetCurrentPadding(&queued))) {
    return std::nullopt;
  }
  const auto played = static_cast<std::uint64_t>(static_cast<unsigned __int128>(position) *
                                                 wave_format->nSamplesPerSec / clock_frequency);
  return device_time{.played = played, .reached = played + queued, .at = at};
}

// The device has gone past everything it was given only when it lost frames.
std::uint64_t CWasapi::lost_frames(const std::optional<device_time>& time) const {
  return time && time->reached > written_frames ? time->reached - written_frames : 0;
}

// The period is read from the music (a looping music is played again without a copy), the sounding effects are
// added into it, and it is kept in the play buffer as heard. The last period of a music is only partly written:
// the rest of the device buffer stays silent.
void CWasapi::copy_period(BYTE* device_buffer) {
  start_waiting_effects();
  period_start = music_place{play_position, music_fraction, music_ahead};
  if (play_position < play_buffer.size()) {
    const std::size_t channels = bytes_per_frame / 2;
    std::int16_t* heard = play_buffer.data() + play_position;
    const music_reader::result read =
        reader.read(music, {play_position / channels, music_fraction}, music_rate, heard, buffer_frames);
    add_sounding_effects(heard, read.samples);
    std::memcpy(device_buffer, heard, read.samples * sizeof(std::int16_t));
    move_music_to(read.next);
  }
  written_frames += buffer_frames;
}

// Past the period just read: what the music moved on beyond the device's frames counts as read ahead of them.
void CWasapi::move_music_to(music_reader::place next) {
  const std::size_t channels = bytes_per_frame / 2;
  const double moved = static_cast<double>(next.frame) + next.fraction -
                       (static_cast<double>(play_position / channels) + music_fraction);
  music_ahead += moved - static_cast<double>(buffer_frames);
  play_position = static_cast<std::uint32_t>(next.frame * channels);
  music_fraction = next.fraction;
}

// A sound handed over within the frames just skipped starts where it was asked for, its part the device lost never
// heard; any other starts with this period. Beyond kSoundingEffects at once, a new one is dropped.
void CWasapi::start_waiting_effects() {
  const std::uint32_t this_music = mixing_for.load(std::memory_order_relaxed);
  waiting_effects.take_all([&](const mix_request& request) {
    if (request.for_music != this_music) {
      return;
    }
    if (sounding_count == sounding.size()) {
      underruns.add_dropped_effect();
      return;
    }
    const std::uint64_t first_frame = std::clamp(request.asked_at.value_or(written_frames), lost_from, written_frames);
    sounding[sounding_count++] = sounding_effect{request.samples, request.size, first_frame};
  });
}

// Into the period that starts at written_frames, saturating; an effect that has ended is let go.
void CWasapi::add_sounding_effects(std::int16_t* period, std::size_t count) {
  const std::size_t channels = bytes_per_frame / 2;
  std::size_t kept = 0;
  for (std::size_t at = 0; at < sounding_count; ++at) {
    const sounding_effect& effect = sounding[at];
    // A period taken back after an underrun may come before an effect's first frame: it starts later, then.
    if (effect.first_frame > written_frames) {
      sounding[kept++] = effect;
      continue;
    }
    const std::size_t from = (written_frames - effect.first_frame) * channels;
    if (from >= effect.size) {
      continue;
    }
    const std::size_t added = std::min(count, effect.size - from);
    for (std::size_t k = 0; k < added; ++k) {
      period[k] = saturated(int{period[k]} + int{effect.samples[from + k]});
    }
    sounding[kept++] = effect;
  }
  sounding_count = kept;
}

// The period met an underrun and was dropped: the device never had it, and its time is skipped with the rest of
// what the device lost.
void CWasapi::take_back_period() {
  play_position = period_start.position;
  music_fraction = period_start.fraction;
  music_ahead = period_start.ahead;
  written_frames -= buffer_frames;
}

// Effects still sounding are cut at the end of the music, as they are without a loop.
void CWasapi::restart_music() {
  play_position = 0;
  music_fraction = 0.0;
  sounding_count = 0;
}

// The device's event, a look at a time: a wait that runs out has had the device looked at (WaitForSingleObject), and
// counts toward the silence limit with the time the device's clock moved meanwhile (the time of its position), at
// most the look's length. So the device's silence is measured in its own time, and only across waits that ran on
// time: a render thread held up for a second adds one look. A music stopped meanwhile ends the wait.
CWasapi::device_wait CWasapi::wait_for_device() {
  constexpr std::uint64_t kClockUnitsPerMillisecond = 10'000;
  constexpr std::uint64_t kLook = kDeviceLookMilliseconds * kClockUnitsPerMillisecond;
  std::uint64_t silent = 0;
  std::optional<device_time> looked = read_device_time();
  while (silent < kDeviceSilenceLimitMilliseconds * kClockUnitsPerMillisecond) {
    if (WaitForSingleObject(render_event.get(), kDeviceLookMilliseconds) == WAIT_OBJECT_0) {
      return device_wait::signalled;
    }
    if (!playing) {
      return device_wait::stopped;
    }
    const std::optional<device_time> now = read_device_time();
    if (!now || !looked) {
      return device_wait::silent;
    }
    silent += std::min(now->at - std::min(now->at, looked->at), kLook);
    looked = now;
  }
  return device_wait::silent;
}

bool CWasapi::device_lost() const {
  UINT64 position = 0;
  return audio_clock && audio_clock->GetPosition(&position, nullptr) == AUDCLNT_E_DEVICE_INVALIDATED;
}

void CWasapi::close_device() {
  release_device();
  clear_flags();
}

std::size_t CWasapi::period_samples() const { return std::size_t{bytes_per_frame} * buffer_frames / 2; }

std::size_t CWasapi::longest_sound_samples() const {
  return std::size_t{wave_format->nSamplesPerSec} * wave_format->nChannels * kLongestSoundSeconds;
}

void CWasapi::set_mix_probe(mix_probe probe) { g_mixProbe = probe; }

bool CWasapi::mix(const std::vector<std::int16_t>& sound) {
  const std::uint32_t for_music = mixing_for.load(std::memory_order_acquire);
  if (for_music == 0 || sound.empty()) {
    return false;
  }
  const std::optional<device_time> time = read_device_time();
  const std::optional<std::size_t> place = waiting_effects.claim();
  if (!place) {
    underruns.add_dropped_effect();
    return false;
  }
  if (const mix_probe probe = g_mixProbe.load()) {
    probe();
  }
  const std::optional<std::uint64_t> asked_at = time ? std::optional(time->reached) : std::nullopt;
  waiting_effects.publish(*place, mix_request{sound.data(), sound.size(), asked_at, for_music});
  return true;
}

bool CWasapi::create_wave_data(const CWaveData& record, std::vector<std::int16_t>& output) const {
  output.clear();
  if (!wave_format) {
    return false;
  }
  const double source_rate = record.fSamplesPerSec;
  if (record.fSamplesPerSec == 0) {
    writeDebugLog("create_wave_data error samples_per_sec == 0\n");
    return false;
  }
  const std::size_t source_frames = record.fLeft.size();
  writeDebugLog("create_wave_data sec = %lf\n", static_cast<double>(source_frames) / source_rate);
  const double device_rate = wave_format->nSamplesPerSec;
  const std::size_t channels = wave_format->nChannels;
  const double exact = std::trunc(static_cast<double>(source_frames) / source_rate * device_rate *
                                  wave_format->nBlockAlign * 0.5);
  if (exact > static_cast<double>(longest_sound_samples())) {
    writeDebugLog("create_wave_data error buffer reserve request = %d capacity = %d\n", loggedCount(exact),
                  loggedCount(static_cast<double>(output.capacity())));
    return false;
  }
  auto samples = static_cast<std::size_t>(exact);
  samples += samples % 2;
  try {
    output.reserve(samples + channels);
  } catch (const std::exception&) {
    writeDebugLog("create_wave_data error buffer reserve request = %d capacity = %d\n",
                  loggedCount(static_cast<double>(samples)), loggedCount(static_cast<double>(output.capacity())));
    return false;
  }
  return device_format_converter(wave_format->nSamplesPerSec, wave_format->nChannels).convert(record, samples, output);
}

bool CWasapi::get_output_wave_data(CWaveData& record) { return capture_play_buffer(record, false); }

bool CWasapi::get_played_wave_data(CWaveData& record) { return capture_play_buffer(record, true); }

bool CWasapi::capture_play_buffer(CWaveData& record, bool played_only) {
  if (!wave_format) {
    return false;
  }
  const std::size_t channels = wave_format->nChannels;
  std::vector<std::int16_t> left;
  std::vector<std::int16_t> right;
  const std::size_t end = played_only ? std::min<std::size_t>(play_position, play_buffer.size()) : play_buffer.size();
  left.reserve(end / channels + 1);
  right.reserve(channels > 1 ? left.capacity() : 0);
  for (std::size_t frame = 0; frame < end; frame += channels) {
    left.push_back(play_buffer[frame]);
    if (channels == 1) {
      continue;  // a one-channel device has no second channel to read
    }
    if (frame + 1 >= end) {
      writeDebugLog("ch buffer create error %lu,%lu,%lu", static_cast<unsigned long>(frame), 1UL,
                    static_cast<unsigned long>(end));
      return false;
    }
    right.push_back(play_buffer[frame + 1]);
  }
  set_channel_lists(record, wave_format->nChannels, left, right, *wave_format);
  return true;
}

bool CWasapi::create_clean_wave_data(CWaveData& record, std::uint32_t milliseconds) const {
  if (!wave_format) {
    return false;
  }
  const double exact = std::trunc(wave_format->nSamplesPerSec * (milliseconds / 1000.0) *
                                  wave_format->nBlockAlign * 0.5);
  if (exact > static_cast<double>(longest_sound_samples())) {
    LOG_WRN("silence of %u ms refused: longer than %u s", milliseconds, kLongestSoundSeconds);
    return false;
  }
  const auto samples = static_cast<std::size_t>(exact);
  const std::size_t channels = wave_format->nChannels;
  const std::size_t frames = (samples + channels - 1) / channels;
  const std::vector<std::int16_t> silence(frames, 0);
  set_channel_lists(record, wave_format->nChannels, silence, silence, *wave_format);
  return true;
}

void CWasapi::create_test_tone() {
  const std::uint32_t rate = wave_format->nSamplesPerSec;
  const std::size_t channels = wave_format->nChannels;
  const std::uint32_t frames = rate / kToneFramesPerSecondDivisor;
  const double step = kTonePhaseStepTimesRate / rate;
  std::vector<std::int16_t> tone;
  tone.reserve(std::size_t{frames} * channels);
  for (std::uint32_t k = 0; k < frames; ++k) {
    const auto value = static_cast<std::int16_t>(std::trunc(std::sin(k * step) * kToneAmplitude));
    tone.insert(tone.end(), channels, value);
  }
  play_buffer.swap(tone);
}

}  // namespace soundManagement::wasapiLib
