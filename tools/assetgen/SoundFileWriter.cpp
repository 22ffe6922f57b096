/*
 * Encodes an AudioBuffer of interleaved float samples as WAVE, Ogg Vorbis or MP3, writes it to a
 * path, and returns false on any failure. Every writer opens its file through the File handle and
 * ends with finish, so a short write, a stream error or a failed close each turn into false. WAVE
 * is built fully in memory before the file is opened. Vorbis writes pages to the file as the
 * encoder produces them. MP3 is encoded in full, and the encoder is closed before the file is
 * created.
 */
#include "tools/assetgen/SoundFileWriter.h"

#include <lame/lame.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace soundfile {

namespace {

// unique_ptr calls its deleter only for a non-null pointer, so a failed fopen needs no special
// case.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Closes the file and reports whether every write and the close itself succeeded.
bool finish(File file, bool ok) {
  // A null handle counts as a failed write.
  if (!file) return false;
  ok = ok && std::ferror(file.get()) == 0;
  // The handle is released before fclose so the close result can be checked, and so the deleter
  // does not close the file a second time.
  return std::fclose(file.release()) == 0 && ok;
}

std::int16_t toPcm(float s) {
  const float clamped = std::clamp(s, -1.0f, 1.0f);
  // Clamps the sample, then scales it to ±32767, so -1.0 and 1.0 map to symmetric values and 0.5
  // becomes 16384.
  return static_cast<std::int16_t>(std::lround(clamped * 32767.0f));
}

void putLe(std::vector<unsigned char>& out, std::uint32_t value, int bytes) {
  // Least significant byte first, as RIFF requires; 176400 written with 4 bytes gives 10 B1 02 00.
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>((value >> (8 * i)) & 0xFF));
}

bool writeAll(std::FILE* f, const void* data, size_t size) { return std::fwrite(data, 1, size, f) == size; }

}  // namespace

bool writeWav(const AudioBuffer& audio, const std::string& path) {
  // Two bytes per 16-bit sample, counting every channel.
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(audio.samples.size() * 2);
  std::vector<unsigned char> bytes;
  // The RIFF, fmt and data chunk headers take 44 bytes together.
  bytes.reserve(44 + dataBytes);
  for (char ch : std::string("RIFF")) bytes.push_back(static_cast<unsigned char>(ch));
  // The RIFF size counts everything after this field, which is the 36 header bytes that follow
  // plus the data.
  putLe(bytes, 36 + dataBytes, 4);
  for (char ch : std::string("WAVEfmt ")) bytes.push_back(static_cast<unsigned char>(ch));
  putLe(bytes, 16, 4);
  putLe(bytes, 1, 2);  // PCM
  putLe(bytes, static_cast<std::uint32_t>(audio.channels), 2);
  putLe(bytes, static_cast<std::uint32_t>(audio.sampleRate), 4);
  // Byte rate, e.g. 44100 × 2 channels × 2 bytes = 176400; bytes per frame and then bits per
  // sample follow.
  putLe(bytes, static_cast<std::uint32_t>(audio.sampleRate * audio.channels * 2), 4);
  putLe(bytes, static_cast<std::uint32_t>(audio.channels * 2), 2);
  putLe(bytes, 16, 2);
  for (char ch : std::string("data")) bytes.push_back(static_cast<unsigned char>(ch));
  putLe(bytes, dataBytes, 4);
  // The cast to uint16 keeps the two's-complement bit pattern, so -1 is written as FF FF.
  for (float s : audio.samples) putLe(bytes, static_cast<std::uint16_t>(toPcm(s)), 2);
  File f(std::fopen(path.c_str(), "wb"));
  if (!f) return false;
  const bool ok = writeAll(f.get(), bytes.data(), bytes.size());
  return finish(std::move(f), ok);
}

bool writeOggVorbis(const AudioBuffer& audio, const std::string& path, float quality) {
  File f(std::fopen(path.c_str(), "wb"));
  // If the encoder later rejects the settings, the file already created is closed by its handle
  // and left empty.
  if (!f) return false;
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, audio.channels, audio.sampleRate, quality) != 0) {
    vorbis_info_clear(&info);
    return false;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 0x564B4152);  // a fixed serial number keeps the file the same on every build
  ogg_packet header, headerComment, headerCode;
  // The three Vorbis header packets are flushed onto their own pages before any audio, because a
  // Vorbis stream must begin with them.
  vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &headerComment);
  ogg_stream_packetin(&stream, &headerCode);
  ogg_page page;
  bool ok = true;
  // Once a write fails, ok stays false and later writes are skipped by short-circuiting, while
  // encoding still runs to the end.
  while (ogg_stream_flush(&stream, &page) != 0) {
    ok = ok && writeAll(f.get(), page.header, page.header_len) && writeAll(f.get(), page.body, page.body_len);
  }
  const long total = audio.frames();
  const long chunk = 4096;
  bool endOfStream = false;
  // Feeds the encoder up to 4096 frames at a time, splitting them into one array per channel. When
  // input runs out it signals the end of input, and the loop stops only after a page flagged
  // end-of-stream has been written. An empty buffer signals the end on the first pass.
  for (long start = 0; !endOfStream;) {
    const long count = std::min(chunk, total - start);
    if (count > 0) {
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
      for (long i = 0; i < count; ++i) {
        for (int ch = 0; ch < audio.channels; ++ch) {
          buffer[ch][i] = audio.samples[static_cast<size_t>((start + i) * audio.channels + ch)];
        }
      }
      vorbis_analysis_wrote(&dsp, static_cast<int>(count));
      start += count;
    } else {
      vorbis_analysis_wrote(&dsp, 0);  // end of input
    }
    // Each analysed block may yield packets, and each packet may complete pages; all of them are
    // drained before more input goes in.
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) {
          ok = ok && writeAll(f.get(), page.header, page.header_len) && writeAll(f.get(), page.body, page.body_len);
          if (ogg_page_eos(&page) != 0) endOfStream = true;
        }
      }
    }
  }
  // Tears down in the reverse order of setup.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return finish(std::move(f), ok);
}

bool writeMp3(const AudioBuffer& audio, const std::string& path, int kbps) {
  lame_global_flags* lame = lame_init();
  if (lame == nullptr) return false;
  lame_set_in_samplerate(lame, audio.sampleRate);
  lame_set_out_samplerate(lame, audio.sampleRate);
  lame_set_num_channels(lame, audio.channels);
  lame_set_mode(lame, audio.channels == 1 ? MONO : JOINT_STEREO);
  // Sets a constant bit rate of kbps, quality 2 on LAME's scale of 0 (best) to 9, and no VBR tag
  // frame.
  lame_set_brate(lame, kbps);
  lame_set_quality(lame, 2);
  lame_set_bWriteVbrTag(lame, 0);
  if (lame_init_params(lame) < 0) {
    lame_close(lame);
    return false;
  }
  const long frames = audio.frames();
  std::vector<short> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));
  for (long i = 0; i < frames; ++i) {
    // LAME takes separate left and right arrays. Right reads the last channel of each frame, so a
    // mono buffer puts the same sample in both.
    left[static_cast<size_t>(i)] = toPcm(audio.samples[static_cast<size_t>(i * audio.channels)]);
    right[static_cast<size_t>(i)] = toPcm(audio.samples[static_cast<size_t>(i * audio.channels + audio.channels - 1)]);
  }
  // Leaves 1.25 bytes per frame plus 7200 for the encode and another 7200 for the flush; 441000
  // frames gives 565650 bytes.
  std::vector<unsigned char> mp3(static_cast<size_t>(1.25 * static_cast<double>(frames) + 7200 + 7200));
  int written = lame_encode_buffer(lame, left.data(), right.data(), static_cast<int>(frames), mp3.data(),
                                   static_cast<int>(mp3.size()));
  bool ok = written >= 0;
  if (ok) {
    // The flush writes after the bytes already encoded, into the space that is left.
    const int tail = lame_encode_flush(lame, mp3.data() + written, static_cast<int>(mp3.size()) - written);
    ok = tail >= 0;
    written += std::max(tail, 0);
  }
  lame_close(lame);
  // The encoder is closed before fopen, so a failed encode creates no file.
  if (!ok) return false;
  File f(std::fopen(path.c_str(), "wb"));
  if (!f) return false;
  const bool wrote = writeAll(f.get(), mp3.data(), static_cast<size_t>(written));
  return finish(std::move(f), wrote);
}

}  // namespace soundfile
