#pragma once
// Writing sounds: 16-bit PCM WAV, or Ogg Vorbis for the long music loops.
#include "dsp.h"

#include <filesystem>
#include <string>

namespace snd {

// Both write next to the target and rename over it, so a broken run leaves no half a file.
bool writeWav(const std::filesystem::path& path, const Stereo& s, std::string& error);
bool writeOgg(const std::filesystem::path& path, const Stereo& s, float quality, std::string& error);

}  // namespace snd
