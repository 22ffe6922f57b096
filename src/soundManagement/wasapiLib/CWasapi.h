// The exclusive-mode sound engine: opens the default render endpoint exclusively and event-driven with a 10 ms
// period, plays one music buffer at a time from a render thread, and lets effects be played over the music from the
// next period the device is given. The render thread shares no lock with the game: effects are handed to it through
// a fixed-size queue without a lock, and it adds each sounding one into the period it is about to write, which it
// reads from the music as it goes (a loop restarts without a copy). It keeps the music on the device's clock: frames
// the device lost in an underrun are skipped, so the music and the effects stay where the play's time says they
// are. It converts decoded sounds to its device format once, at load time, builds silence, and hands what was played
// to the WAV writer. A set-up failure releases the device and leaves the engine unavailable, with the error kept,
// and the game plays through the kit's sound instead.
#pragma once

#include <array>
#include <atomic>
#include <boost/shared_ptr.hpp>
#include <boost/thread/mutex.hpp>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/audio/IAudioClient.h"
#include "platform/audio/IAudioClock.h"
#include "platform/audio/IAudioRenderClient.h"
#include "platform/audio/IMMDeviceEnumerator.h"
#include "soundManagement/wasapiLib/CWaveData.h"
#include "soundManagement/wasapiLib/clock_follower.h"
#include "soundManagement/wasapiLib/co_task_memory.h"
#include "soundManagement/wasapiLib/com_initializer.h"
#include "soundManagement/wasapiLib/com_ptr.h"
#include "soundManagement/wasapiLib/event_handle.h"
#include "soundManagement/wasapiLib/music_reader.h"
#include "soundManagement/wasapiLib/request_queue.h"
#include "soundManagement/wasapiLib/underrun_logger.h"
#include "soundManagement/wasapiLib/win32_error_exception.h"

namespace soundManagement::wasapiLib {

class CWasapi {
 public:
  // Buffer duration and periodicity, in units of 100 ns.
  static constexpr REFERENCE_TIME kPeriod = 100000;
  // Between the start request and the first period.
  static constexpr int kLeadInMilliseconds = 100;
  // A device that sets no event for this long of its own time, through waits of the render thread that ran on time,
  // is taken as lost: the music ends instead of waiting for ever. The render thread waits a look at a time (the
  // device's whole buffer), and each look counts at most its own length: a render thread held up (a loaded machine,
  // swapping) finds a device that only ran dry, and goes on as after any underrun.
  static constexpr DWORD kDeviceSilenceLimitMilliseconds = 500;
  static constexpr DWORD kDeviceLookMilliseconds = 20;
  // Sounds longer than this are refused at conversion (a hostile rate would otherwise ask for any amount).
  static constexpr std::uint32_t kLongestSoundSeconds = 1800;
  // Effects handed over and not yet started, and effects sounding at once; more are dropped (and logged). A judge
  // sound plays at most every 30 ms, and lasts a fifth of a second.
  static constexpr std::size_t kWaitingEffects = 64;
  static constexpr std::size_t kSoundingEffects = 64;

  // Test seam: runs on a mixing thread in the middle of its handover (its place in the queue taken, the sound not
  // yet published), so that a test can hold a mix there. Null in the game.
  using mix_probe = void (*)();
  static void set_mix_probe(mix_probe probe);

  // The set-up; never throws.
  CWasapi();
  ~CWasapi();
  CWasapi(const CWasapi&) = delete;
  CWasapi& operator=(const CWasapi&) = delete;

  // The render loop, on the render thread: copies the music (the copy becomes the record of what was heard), waits
  // at the start gate, renders period by period until the music ends or is stopped. The source stays in place and
  // unchanged until it returns: a looping music is read from it again. Raises win32_error_exception on a failing
  // device call; a lost device ends it the same way. Returns at once, arming nothing, for a music shorter than two
  // periods or one it cannot copy.
  void play(const std::vector<std::int16_t>& source);
  // Any thread, without a lock the render thread takes: hands the sound over, to be added (saturating) into what
  // plays from the next period the render thread writes, at the device's time of the call: while the device is
  // losing frames (the render thread is late) the sound starts where the device goes on, its part the device lost
  // unheard. An effect is cut at the end of the music. The samples must stay in place until the music ends (sounds
  // are freed only while no music plays). True when handed over; false when no music is taken (nothing would play
  // it), for an empty sound, and when too many wait at once (dropped, and logged by the logging thread).
  bool mix(const std::vector<std::int16_t>& sound);
  // A decoded sound in the device format: band-limited to the device rate (sample for sample at its own), halved,
  // device channel 0 from the left list and every other channel from the right list. A closed window stops it.
  bool create_wave_data(const CWaveData& record, std::vector<std::int16_t>& output) const;
  // While no render thread runs. The play buffer as a record: mono on a one-channel device, else its first two
  // channels.
  bool get_output_wave_data(CWaveData& record);
  // As get_output_wave_data, only the part the render thread has handed to the device (or skipped as lost): what
  // was heard of the music, from its start to where it stopped (of a looping music, its last round).
  bool get_played_wave_data(CWaveData& record);
  // Silence of that length, as a record of the device's rate and channels (one or two).
  bool create_clean_wave_data(CWaveData& record, std::uint32_t milliseconds) const;
  // 50 ms of a full-scale 1440 Hz sine, the play buffer until the first music.
  void create_test_tone();
  // Any thread, while no render thread runs: the device refuses to go on for good (its stream failed and no longer
  // even tells its position), as opposed to one that was only late or silent for a while.
  bool device_lost() const;
  // Main thread, while no render thread runs and no mix is under way: lets the device go for good, so that another
  // program (the sound server behind the kit's sound) can open the card of a device that failed. The engine is
  // unavailable from then on.
  void close_device();

 private:
  bool capture_play_buffer(CWaveData& record, bool played_only);
  void set_up_device();
  void take_device_format();
  void take_clock();
  void release_device();
  void clear_flags();
  bool take_music(const std::vector<std::int16_t>& source);
  void open_mixing();
  void wait_at_start_gate();
  HRESULT render_in_real_time(std::size_t music_samples);
  HRESULT render_period();
  HRESULT render_until_end(std::size_t music_samples);
  // In device frames since the stream started: played or lost, and with those queued too (where the next frames
  // written will play); the time the device played up to there (IAudioClock::GetPosition: 0 when not told).
  struct device_time {
    std::uint64_t played;
    std::uint64_t reached;
    std::uint64_t at;
  };
  void skip_lost_frames(const std::optional<device_time>& time);
  void report_underrun();
  void follow_play_clock(const std::optional<device_time>& time);
  std::optional<device_time> read_device_time() const;
  std::uint64_t lost_frames(const std::optional<device_time>& time) const;
  void copy_period(BYTE* device_buffer);
  void move_music_to(music_reader::place next);
  void start_waiting_effects();
  void add_sounding_effects(std::int16_t* period, std::size_t count);
  void take_back_period();
  void restart_music();
  enum class device_wait { signalled, stopped, silent };
  device_wait wait_for_device();
  std::size_t period_samples() const;
  std::size_t longest_sound_samples() const;

  boost::mutex render_mutex;  // taken by the render thread only, around each gate wait and each period
  com_initializer com_init;
  com_ptr<IMMDeviceEnumerator> device_enumerator;
  com_ptr<IMMDevice> device;
  com_ptr<IAudioClient> audio_client;
  com_ptr<IAudioRenderClient> render_client;
  com_ptr<IAudioClock> audio_clock;
  std::uint64_t clock_frequency = 0;  // clock units per second
  event_handle render_event;
  co_task_memory<WAVEFORMATEX> wave_format;  // the device format, 18 or 40 bytes

 public:
  std::atomic<bool> started{false};  // the render thread may leave its start gate

 private:
  std::atomic<bool> looping{false};
  std::uint32_t play_position = 0;   // samples; the render thread's
  std::uint64_t written_frames = 0;  // handed to the device (or lost) since the stream started; the render thread's
  std::uint64_t lost_from = 0;       // render thread: where the frames skipped for this period began
  underrun_logger underruns;         // started and finished by the render thread
  std::uint32_t reported_underruns = 0;     // render thread: of the device's count since the stream started
  std::uint64_t reported_lost_frames = 0;  // render thread: the frames those lost
  clock_follower play_clock;                // render thread
  music_reader reader;                      // render thread, prepared with the device
  double music_rate = 1.0;                  // render thread: music frames read a device frame
  double music_fraction = 0.0;              // render thread: the part of a frame past play_position
  double music_ahead = 0.0;                 // render thread: music frames read beyond the device frames written
  // Where the music stood before the last period, for a period the device did not take.
  struct music_place {
    std::uint32_t position;
    double fraction;
    double ahead;
  };
  music_place period_start{};

 public:
  boost::shared_ptr<win32_error_exception> last_error;  // what ended the set-up

 private:
  std::uint32_t bytes_per_frame = 0;
  std::uint32_t buffer_frames = 0;
  // What was heard: the music's copy, into which the render thread writes each period as it plays it.
  std::vector<std::int16_t> play_buffer;
  std::span<const std::int16_t> music;  // the source, read a period at a time

  // A sound handed over by mix(): where the device was then (frames since the stream started), and the music it
  // was handed over for (a sound of an earlier one may be freed by now: it is dropped unread).
  struct mix_request {
    const std::int16_t* samples;
    std::size_t size;
    std::optional<std::uint64_t> asked_at;
    std::uint32_t for_music;
  };
  // An effect being added into the periods: the device frame its first sample plays at.
  struct sounding_effect {
    const std::int16_t* samples;
    std::size_t size;
    std::uint64_t first_frame;
  };
  request_queue<mix_request, kWaitingEffects> waiting_effects;
  std::atomic<std::uint32_t> mixing_for{0};  // the music mixes are taken for; 0 while none is
  std::uint32_t musics_taken = 0;             // render thread
  std::array<sounding_effect, kSoundingEffects> sounding{};  // render thread, as sounding_count
  std::size_t sounding_count = 0;

 public:
  std::atomic<bool> available{false};
  std::atomic<bool> playing{false};
  std::atomic<bool> armed{false};  // the music is taken; the render thread waits at its gate or in the lead-in
};

}  // namespace soundManagement::wasapiLib
