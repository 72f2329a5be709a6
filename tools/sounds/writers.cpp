/*
 * Builds a whole sound file in memory from a Stereo buffer, as WAV or as Ogg Vorbis, before the
 * disk is touched. The WAV path lays out bytes by hand through the little-endian helpers, while
 * the Ogg path runs samples through the encoder and collects finished pages. Both end in the same
 * commit step, which reports failure through the error string.
 */
#include "writers.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

namespace snd {

namespace {

// Clamping comes first so that loud samples saturate instead of wrapping: 1.5 gives 32767, -1
// gives -32767, and 0.5 gives 16384.
int16_t pcm(float v) { return int16_t(std::lround(std::clamp(v, -1.f, 1.f) * 32767.f)); }

void le16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(uint8_t(v)), b.push_back(uint8_t(v >> 8));
}
void le32(std::vector<uint8_t>& b, uint32_t v) {
  le16(b, v & 0xffff), le16(b, v >> 16);
}
// Takes exactly four characters and no terminator, hence the trailing space in "fmt ".
void text(std::vector<uint8_t>& b, const char* s) {
  b.insert(b.end(), s, s + 4);
}

bool commit(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, std::string& error) {
  auto tmp = path;
  tmp += ".part";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Flushing brings a failed buffered write to light here, before the rename can replace the
    // target.
    if (!out.flush()) return error = "cannot write " + tmp.string(), false;
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) return error = "cannot rename " + tmp.string() + ": " + ec.message(), false;
  return true;
}

}  // namespace

bool writeWav(const std::filesystem::path& path, const Stereo& s, std::string& error) {
  // Four bytes a frame, two channels of 16 bits: 1000 frames make 4000 data bytes, a RIFF size of
  // 4036 and a file of 4044.
  uint32_t frames = uint32_t(s.size()), data = frames * 4;
  std::vector<uint8_t> b;
  b.reserve(44 + data);
  text(b, "RIFF"), le32(b, 36 + data), text(b, "WAVE");
  text(b, "fmt "), le32(b, 16), le16(b, 1), le16(b, 2), le32(b, kRate), le32(b, kRate * 4), le16(b, 4), le16(b, 16);
  text(b, "data"), le32(b, data);
  for (uint32_t i = 0; i < frames; ++i) {
    le16(b, uint16_t(pcm(s.l[i])));
    le16(b, uint16_t(pcm(s.r[i])));
  }
  return commit(path, b, error);
}

bool writeOgg(const std::filesystem::path& path, const Stereo& s, float quality, std::string& error) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, 2, kRate, quality) != 0) {
    vorbis_info_clear(&vi);
    return error = "the Vorbis encoder refused its settings", false;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 0x626f776c);  // a fixed serial: the same input makes the same file
  std::vector<uint8_t> bytes;
  // Without flush only filled pages come out; with it the partly filled one does too.
  auto drain = [&](bool flush) {
    ogg_page og;
    while (flush ? ogg_stream_flush(&os, &og) : ogg_stream_pageout(&os, &og)) {
      bytes.insert(bytes.end(), og.header, og.header + og.header_len);
      bytes.insert(bytes.end(), og.body, og.body + og.body_len);
    }
  };
  ogg_packet h0, h1, h2;
  vorbis_analysis_headerout(&vd, &vc, &h0, &h1, &h2);
  ogg_stream_packetin(&os, &h0);
  ogg_stream_packetin(&os, &h1);
  ogg_stream_packetin(&os, &h2);
  // Forces the headers out so that audio starts on a page of its own, as Ogg Vorbis requires.
  drain(true);
  const int chunk = 4096;
  for (int pos = 0;; pos += chunk) {
    // 10000 frames go in as 4096, 4096, 1808 and then 0.
    int n = std::max(0, std::min(chunk, s.size() - pos));
    if (n > 0) {
      float** buf = vorbis_analysis_buffer(&vd, n);
      for (int i = 0; i < n; ++i) buf[0][i] = s.l[size_t(pos + i)], buf[1][i] = s.r[size_t(pos + i)];
    }
    vorbis_analysis_wrote(&vd, n > 0 ? n : 0);  // 0: the end of the stream
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        drain(false);
      }
    }
    // Leaves only after the loop above has taken the packets released by the end mark.
    if (n <= 0) break;
  }
  drain(true);
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return commit(path, bytes, error);
}

}  // namespace snd
