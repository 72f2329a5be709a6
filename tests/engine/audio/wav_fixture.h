#pragma once
// Small sounds made in the tests: tones as clips, WAV files in any sample format, and the
// Goertzel filter that tells how much of one frequency a mix holds.
#include "engine/audio/audio_clip.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace audio_test {

inline std::vector<float> tone(float hz, float seconds, int rate = 48000, float amp = 0.5f) {
  std::vector<float> s(size_t(seconds * float(rate)));
  for (size_t i = 0; i < s.size(); ++i) s[i] = amp * float(std::sin(2.0 * M_PI * hz * double(i) / rate));
  return s;
}

inline std::shared_ptr<eng::AudioClip> toneClip(const std::string& name, float hz, float seconds, int rate = 48000) {
  return eng::AudioClip::fromFloats(name, tone(hz, seconds, rate), 1, rate);
}

// A WAV file of `frames` frames: 8, 16 or 24-bit integer, or 32-bit float samples.
inline std::vector<uint8_t> wavBytes(const std::vector<float>& interleaved, int channels, int rate, int bits,
                                     bool isFloat = false) {
  std::vector<uint8_t> data;
  for (float v : interleaved) {
    if (isFloat) {
      uint8_t b[4];
      std::memcpy(b, &v, 4);
      data.insert(data.end(), b, b + 4);
    } else if (bits == 8) {
      data.push_back(uint8_t(std::lround(v * 127.f) + 128));
    } else {
      int32_t q = int32_t(std::lround(double(v) * ((1 << (bits - 1)) - 1)));
      for (int k = 0; k < bits / 8; ++k) data.push_back(uint8_t(q >> (8 * k)));
    }
  }
  std::vector<uint8_t> b;
  auto u16 = [&](uint32_t v) { b.push_back(uint8_t(v)), b.push_back(uint8_t(v >> 8)); };
  auto u32 = [&](uint32_t v) { u16(v & 0xffff), u16(v >> 16); };
  auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
  int bytesPer = bits / 8;
  tag("RIFF"), u32(uint32_t(36 + data.size())), tag("WAVE");
  tag("fmt "), u32(16), u16(isFloat ? 3 : 1), u16(uint32_t(channels)), u32(uint32_t(rate)),
      u32(uint32_t(rate * channels * bytesPer)), u16(uint32_t(channels * bytesPer)), u16(uint32_t(bits));
  tag("data"), u32(uint32_t(data.size()));
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

inline void writeFile(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Power of `hz` in mono samples, normalised so a full-scale sine reads about 0.25.
inline double goertzel(const std::vector<float>& s, double hz, int rate) {
  double w = 2 * M_PI * hz / rate, c = 2 * std::cos(w), s1 = 0, s2 = 0;
  for (float x : s) {
    double s0 = x + c * s1 - s2;
    s2 = s1, s1 = s0;
  }
  double p = s1 * s1 + s2 * s2 - c * s1 * s2;
  return s.empty() ? 0 : p / (double(s.size()) * double(s.size()));
}

}  // namespace audio_test
