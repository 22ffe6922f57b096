/*
 * Encodes interleaved 16-bit test samples into Ogg Vorbis or MP3 byte files in memory, using
 * libvorbis with libogg and LAME. The Vorbis path builds an encoder, writes its three header
 * packets, feeds the samples as floats, signals the end and then drains the remaining pages. The
 * MP3 path optionally patches LAME's info frame over the first frame once encoding is done.
 * withoutFinalGranule edits an existing Ogg file's last page. Failures throw std::runtime_error.
 */
#include "platform/sounddecode/ToneEncoders.h"

#include <lame/lame.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <memory>
#include <string_view>
#include <stdexcept>

namespace testtone {
namespace {

void appendPage(std::vector<std::uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

// Owns the libvorbis and libogg states for one stream; the destructor clears them in the reverse
// order of their initialisation.
struct VorbisEncoder {
  vorbis_info info;
  vorbis_comment comment;
  vorbis_dsp_state dsp;
  vorbis_block block;
  ogg_stream_state stream;

  VorbisEncoder(int channels, int rate, int serial) {
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.5f) != 0) throw std::runtime_error("vorbis_encode_init_vbr");
    vorbis_comment_init(&comment);
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_init(&stream, serial);
  }
  ~VorbisEncoder() {
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
  }

  // Flushes the header packets onto their own pages so they come before any audio page, so it must
  // be called before drain.
  void writeHeaders(std::vector<std::uint8_t>& out) {
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) appendPage(out, page);
  }

  // Pulls every block libvorbis has ready. After the end has been signalled, the last flush also
  // emits the end-of-stream page.
  void drain(std::vector<std::uint8_t>& out) {
    ogg_packet packet;
    ogg_page page;
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
        ogg_stream_packetin(&stream, &packet);
        // A page per packet: short fixtures still span many pages, as long files do.
        while (ogg_stream_flush(&stream, &page) != 0) appendPage(out, page);
      }
    }
    while (ogg_stream_flush(&stream, &page) != 0) appendPage(out, page);
  }
};

std::vector<std::uint8_t> encodeMp3Stream(std::span<const std::int16_t> samples, int channels, int rate,
                                          bool infoFrame) {
  // lame_close runs on every exit from this function, including the throws below.
  std::unique_ptr<lame_global_flags, decltype(&lame_close)> owner(lame_init(), lame_close);
  lame_t lame = owner.get();
  lame_set_num_channels(lame, channels);
  lame_set_in_samplerate(lame, rate);
  lame_set_out_samplerate(lame, rate);
  lame_set_brate(lame, 128);
  lame_set_mode(lame, channels == 1 ? MONO : JOINT_STEREO);
  lame_set_bWriteVbrTag(lame, infoFrame ? 1 : 0);
  if (lame_init_params(lame) < 0) throw std::runtime_error("lame_init_params");

  const int frames = static_cast<int>(samples.size() / channels);
  std::vector<std::int16_t> copy(samples.begin(), samples.end());  // lame takes non-const buffers
  // LAME's worst case of 1.25 × samples + 7200 bytes, doubled, plus room for the flush. For 44100
  // frames: (55125 + 7200) × 2 + 16384 = 141034 bytes.
  std::vector<std::uint8_t> out(static_cast<std::size_t>(1.25 * frames + 7200) * 2 + 16384);
  const int written =
      channels == 1 ? lame_encode_buffer(lame, copy.data(), copy.data(), frames, out.data(), static_cast<int>(out.size()))
                    : lame_encode_buffer_interleaved(lame, copy.data(), frames, out.data(), static_cast<int>(out.size()));
  if (written < 0) throw std::runtime_error("lame_encode_buffer");
  // The flush writes the encoder's remaining frames directly after the bytes already encoded.
  const int flushed = lame_encode_flush(lame, out.data() + written, static_cast<int>(out.size()) - written);
  if (flushed < 0) throw std::runtime_error("lame_encode_flush");
  out.resize(static_cast<std::size_t>(written + flushed));
  if (!infoFrame) return out;
  // The first frame was left empty for the info frame, which is only known now.
  std::uint8_t tag[4096];
  const std::size_t tagSize = lame_get_lametag_frame(lame, tag, sizeof tag);
  if (tagSize > out.size()) throw std::runtime_error("lame_get_lametag_frame");
  std::copy(tag, tag + tagSize, out.begin());
  return out;
}

}  // namespace

std::vector<std::uint8_t> encodeOggVorbis(std::span<const std::int16_t> samples, int channels, int rate,
                                          int serial) {
  VorbisEncoder encoder(channels, rate, serial);
  std::vector<std::uint8_t> out;
  encoder.writeHeaders(out);
  const int frames = static_cast<int>(samples.size() / channels);
  if (frames > 0) {
    float** buffer = vorbis_analysis_buffer(&encoder.dsp, frames);
    for (int f = 0; f < frames; ++f) {
      // Dividing by 32768 maps int16 samples into [-1, 1): for example, -32768 becomes -1.0 and
      // 16000 becomes about 0.488.
      for (int c = 0; c < channels; ++c) buffer[c][f] = samples[f * channels + c] / 32768.0f;
    }
    vorbis_analysis_wrote(&encoder.dsp, frames);
  }
  vorbis_analysis_wrote(&encoder.dsp, 0);
  encoder.drain(out);
  return out;
}

std::vector<std::uint8_t> encodeMp3(std::span<const std::int16_t> samples, int channels, int rate) {
  return encodeMp3Stream(samples, channels, rate, true);
}

std::vector<std::uint8_t> encodeMp3WithoutInfoFrame(std::span<const std::int16_t> samples, int channels, int rate) {
  return encodeMp3Stream(samples, channels, rate, false);
}

std::vector<std::uint8_t> withoutFinalGranule(std::vector<std::uint8_t> ogg) {
  constexpr std::string_view kCapture = "OggS";
  // find_end returns the last match; if there is none it returns end, so the size check below
  // throws.
  const auto last = std::find_end(ogg.begin(), ogg.end(), kCapture.begin(), kCapture.end());
  if (ogg.end() - last < 27) throw std::runtime_error("no Ogg page");
  const auto at = static_cast<std::size_t>(last - ogg.begin());
  // A page header is 27 fixed bytes plus one lacing byte per segment, and byte 26 holds the
  // segment count. The body is taken to run to the end of the file.
  const std::size_t segments = ogg[at + 26];
  ogg_page page;
  page.header = ogg.data() + at;
  page.header_len = static_cast<long>(27 + segments);
  page.body = ogg.data() + at + 27 + segments;
  page.body_len = static_cast<long>(ogg.size() - at - 27 - segments);
  std::fill_n(page.header + 6, 8, 0xFF);  // the granule position, -1
  // The page's CRC covers the edited granule bytes, so it has to be recomputed.
  ogg_page_checksum_set(&page);
  return ogg;
}

}  // namespace testtone
