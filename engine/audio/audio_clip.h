#pragma once
// A sound the game can play: 16-bit PCM, mono or stereo, at its own sample rate. Clips come from
// WAV or OGG resources (data/ or gen/, named by path without extension: "sounds/button") or are
// made in code. They are shared, immutable, and cheap to pass around.
#include "engine/scene/resources.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class AudioClip {
 public:
  // Interleaved samples, `channels` (1 or 2) per frame.
  AudioClip(std::string name, std::vector<int16_t> samples, int channels, int sampleRate);
  // From floats in [-1, 1] (clipped).
  static std::shared_ptr<AudioClip> fromFloats(std::string name, const std::vector<float>& samples, int channels,
                                               int sampleRate);
  // Decodes WAV (any format SDL reads) or OGG Vorbis; more than two channels are mixed down to
  // stereo. Null, with a log line naming `name`, when the bytes are not such a sound.
  static std::shared_ptr<AudioClip> decode(std::string name, const std::vector<uint8_t>& bytes);

  const std::string& name() const { return _name; }
  int channels() const { return _channels; }
  int sampleRate() const { return _rate; }
  size_t frames() const { return _samples.size() / size_t(_channels); }
  float length() const { return float(double(frames()) / _rate); }  // seconds
  const std::vector<int16_t>& samples() const { return _samples; }

  // The mixer's converted copy of the samples (its own format), kept with the clip.
  struct DeviceData {
    virtual ~DeviceData() = default;
  };
  std::shared_ptr<DeviceData>& deviceData() const { return _device; }

 private:
  std::string _name;
  std::vector<int16_t> _samples;
  int _channels;
  int _rate;
  mutable std::shared_ptr<DeviceData> _device;
};

// The file extensions a clip resource may have, in order of preference.
inline const std::vector<std::string>& audioClipExtensions() {
  static const std::vector<std::string> e{".wav", ".ogg"};
  return e;
}
// Makes resources.load<AudioClip>("sounds/x") work; the audio service does this when it starts,
// and clip fields of scene files do it on first use.
void registerAudioClipLoader(Resources& resources);

// Clip fields in scene and template files: a resource path, or null.
template <> struct FieldCodec<std::shared_ptr<AudioClip>> {
  static bool read(std::shared_ptr<AudioClip>& o, const Json& j, LoadContext& ctx, std::string& e);
};

}  // namespace eng
