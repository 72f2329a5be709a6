#pragma once
// A sound the game can play: 16-bit PCM, mono or stereo, at its own sample rate. Clips come from
// WAV or OGG resources (data/ or gen/, named by path without extension: "sounds/button") or are
// made in code. They are shared, immutable, and cheap to pass around.
#include "engine/scene/resources.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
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
  // As decode, but an Ogg Vorbis stream (a music) keeps its bytes and is decoded at the first
  // call that needs its samples (frames, length, samples): a headless engine, which never mixes
  // and need not time a looping sound, never pays for a music it starts. Null exactly where
  // decode is; a stream that then breaks off keeps what was read, as decode does.
  static std::shared_ptr<AudioClip> decodeOnUse(std::string name, std::vector<uint8_t> bytes);

  const std::string& name() const { return _name; }
  int channels() const { return _channels; }
  int sampleRate() const { return _rate; }
  size_t frames() const { return samples().size() / size_t(_channels); }
  float length() const { return float(double(frames()) / _rate); }  // seconds
  const std::vector<int16_t>& samples() const {
    if (_onUse) decodeNow();
    return _samples;
  }
  bool decoded() const;  // false while a clip made by decodeOnUse waits for its first use
  bool empty() const;    // no frames (a waiting clip with a length in its headers stays waiting)

  // The mixer's converted copy of the samples (its own format), kept with the clip.
  struct DeviceData {
    virtual ~DeviceData() = default;
  };
  std::shared_ptr<DeviceData>& deviceData() const { return _device; }

 private:
  struct OnUse {
    std::vector<uint8_t> bytes;
    std::once_flag once;
    std::atomic<bool> done{false};
    bool empty = false;
  };
  void decodeNow() const;

  std::string _name;
  mutable std::vector<int16_t> _samples;
  std::unique_ptr<OnUse> _onUse;  // set only at construction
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
// and clip fields of scene files do it on first use; a headless engine's with `onUse`
// (decodeOnUse).
void registerAudioClipLoader(Resources& resources, bool onUse = false);

// Clip fields in scene and template files: a resource path, or null.
template <> struct FieldCodec<std::shared_ptr<AudioClip>> {
  static bool read(std::shared_ptr<AudioClip>& o, const Json& j, LoadContext& ctx, std::string& e);
};

}  // namespace eng
