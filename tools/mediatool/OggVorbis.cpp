/*
 * Turns interleaved float samples into the bytes of an OGG Vorbis file. EncodeOggVorbis checks the
 * input, clamps each sample, and then drives an Encoder in a fixed order: construct it, write the
 * headers, feed audio in blocks, and finish with a zero-frame feed. The Encoder owns the libvorbis
 * and libogg state. Each feed turns finished audio blocks into packets and pages, which it appends
 * to `bytes`.
 */
#include "OggVorbis.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace Zelvane::MediaTool {

namespace {

constexpr int kSerialNumber = 0x5A454C56;
constexpr int kBlock = 4096;  // frames handed to the encoder at a time

// The libvorbis encoder's state, released in the right order.
class Encoder {
 public:
  Encoder(int channels, int rate, float quality) {
    vorbis_info_init(&info_);
    // If the settings fail, only `info_` has been set up, so only it is cleared before the throw;
    // the destructor does not run for a constructor that throws.
    if (vorbis_encode_init_vbr(&info_, channels, rate, quality) != 0) {
      vorbis_info_clear(&info_);
      throw std::runtime_error("the Vorbis encoder refuses these settings");
    }
    vorbis_comment_init(&comment_);
    vorbis_comment_add_tag(&comment_, "ENCODER", "Zelvane media tool");
    vorbis_analysis_init(&dsp_, &info_);
    vorbis_block_init(&dsp_, &block_);
    ogg_stream_init(&stream_, kSerialNumber);
  }
  ~Encoder() {
    // Clears everything in the reverse order of setup.
    ogg_stream_clear(&stream_);
    vorbis_block_clear(&block_);
    vorbis_dsp_clear(&dsp_);
    vorbis_comment_clear(&comment_);
    vorbis_info_clear(&info_);
  }
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;

  void WriteHeaders() {
    ogg_packet header, comments, codebooks;
    // The three header packets must go into the stream before any audio; flushing rather than
    // paging out makes them end on a page boundary.
    vorbis_analysis_headerout(&dsp_, &comment_, &header, &comments, &codebooks);
    ogg_stream_packetin(&stream_, &header);
    ogg_stream_packetin(&stream_, &comments);
    ogg_stream_packetin(&stream_, &codebooks);
    ogg_page page;
    while (ogg_stream_flush(&stream_, &page) != 0) Append(page);
  }

  // Hands `frames` frames over; 0 frames ends the stream.
  void Feed(const float* interleaved, int frames, int channels) {
    if (frames > 0) {
      // libvorbis takes one array per channel, so the interleaved input is split here: frame i,
      // channel c comes from index i * channels + c.
      float** buffer = vorbis_analysis_buffer(&dsp_, frames);
      for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) buffer[c][i] = interleaved[i * channels + c];
    }
    // With frames == 0 this marks the end of the input, so the encoder emits its last blocks.
    vorbis_analysis_wrote(&dsp_, frames);
    Drain();
  }

  std::vector<std::uint8_t> bytes;

 private:
  void Drain() {
    // Each finished block is analysed and passed through the bitrate manager; the resulting
    // packets are paged out as pages fill.
    while (vorbis_analysis_blockout(&dsp_, &block_) == 1) {
      vorbis_analysis(&block_, nullptr);
      vorbis_bitrate_addblock(&block_);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp_, &packet) != 0) {
        ogg_stream_packetin(&stream_, &packet);
        ogg_page page;
        while (ogg_stream_pageout(&stream_, &page) != 0) Append(page);
      }
    }
    // The last packet carries the end-of-stream flag; flush what is left.
    ogg_page page;
    if (ogg_stream_eos(&stream_) != 0)
      while (ogg_stream_flush(&stream_, &page) != 0) Append(page);
  }
  void Append(const ogg_page& page) {
    bytes.insert(bytes.end(), page.header, page.header + page.header_len);
    bytes.insert(bytes.end(), page.body, page.body + page.body_len);
  }

  vorbis_info info_;
  vorbis_comment comment_;
  vorbis_dsp_state dsp_;
  vorbis_block block_;
  ogg_stream_state stream_;
};

}  // namespace

std::vector<std::uint8_t> EncodeOggVorbis(const std::vector<float>& interleaved, int channels, int rate,
                                          float quality) {
  if (channels < 1 || channels > 2) throw std::runtime_error("OGG Vorbis: 1 or 2 channels only");
  if (interleaved.empty() || interleaved.size() % channels != 0)
    throw std::runtime_error("OGG Vorbis: no whole frames to encode");
  // Clamped to [-1, 1], the range the header promises for input.
  std::vector<float> clipped(interleaved.size());
  std::transform(interleaved.begin(), interleaved.end(), clipped.begin(),
                 [](float v) { return std::clamp(v, -1.0f, 1.0f); });
  Encoder encoder(channels, rate, quality);
  encoder.WriteHeaders();
  const int frames = static_cast<int>(clipped.size() / channels);
  // For example, 10000 frames are fed as 4096, 4096 and 1808, followed by the closing feed of 0.
  for (int start = 0; start < frames; start += kBlock)
    encoder.Feed(&clipped[static_cast<std::size_t>(start) * channels], std::min(kBlock, frames - start), channels);
  encoder.Feed(nullptr, 0, channels);
  return std::move(encoder.bytes);
}

}  // namespace Zelvane::MediaTool
