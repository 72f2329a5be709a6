// Synthesises the game's sounds into a folder: bowl_sounds OUT_DIR NAME...
// The names CMake asks for must be exactly the names made here, so neither list can drift.
#include "sounds.h"
#include "writers.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

enum class Format { Wav, Ogg };

struct Entry {
  const char* name;
  std::function<snd::Stereo()> make;
  float peak;  // how loud it may get, against the others
  Format format;
  float density = 1;  // below 1: peaks are held down to this share first, so it sounds fuller
};

const std::vector<Entry>& table() {
  using namespace snd;
  static const std::vector<Entry> t{
      // Screens: clicks sit below the results; the count tick repeats, so it is softest.
      {"button", button, 0.85f, Format::Wav, 0.6f},
      {"reward_tick", rewardTick, 0.5f, Format::Wav, 0.7f},
      {"coin", coin, 0.7f, Format::Wav},
      {"star", star, 0.7f, Format::Wav},
      {"alert", alert, 0.7f, Format::Wav},
      {"continue", continueSound, 0.75f, Format::Wav},
      {"item_use", itemUse, 0.75f, Format::Wav},
      // Results.
      {"strike", strike, 0.85f, Format::Wav},
      {"spare", spare, 0.8f, Format::Wav},
      {"miss", miss, 0.65f, Format::Wav},
      {"stage_clear", stageClear, 0.85f, Format::Wav},
      {"stage_fail", stageFail, 0.7f, Format::Wav},
      {"stage_perfect", stagePerfect, 0.85f, Format::Wav},
      // The alley: the crash is the loudest thing in the game, the rolls sit under everything.
      // The pins and the crash are played quietly by the game (many at once), so they are dense.
      {"pin_knock", pinKnockSound, 0.95f, Format::Wav, 0.6f},
      {"pin_floor", pinFloor, 0.9f, Format::Wav, 0.6f},
      {"ball_throw", ballThrow, 0.85f, Format::Wav},
      {"ball_roll", ballRoll, 0.25f, Format::Wav},
      {"ball_gutter", ballGutter, 0.85f, Format::Wav},
      {"gutter_roll", gutterRoll, 0.28f, Format::Wav},
      {"ball_pins", ballPins, 0.97f, Format::Wav, 0.5f},
      // Music, well under the effects.
      {"bgm_menu", menuMusic, 0.28f, Format::Ogg},
      {"bgm_match", matchMusic, 0.24f, Format::Ogg},
  };
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUT_DIR NAME...\n", argv[0]);
    return 2;
  }
  std::filesystem::path dir = argv[1];
  std::set<std::string> asked(argv + 2, argv + argc), known;
  for (const Entry& e : table()) known.insert(e.name);
  bool ok = true;
  for (const std::string& n : asked)
    if (!known.count(n)) std::fprintf(stderr, "bowl_sounds: no sound is called '%s'\n", n.c_str()), ok = false;
  for (const std::string& n : known)
    if (!asked.count(n)) std::fprintf(stderr, "bowl_sounds: '%s' is made here but not asked for\n", n.c_str()), ok = false;
  if (!ok) return 2;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  for (const Entry& e : table()) {
    snd::Stereo s = e.make();
    if (e.density < 1) {
      snd::normalize(s, 1.f);
      snd::limit(s, e.density);
    }
    snd::normalize(s, e.peak);
    std::string error;
    auto path = dir / (std::string(e.name) + (e.format == Format::Wav ? ".wav" : ".ogg"));
    bool wrote = e.format == Format::Wav ? snd::writeWav(path, s, error) : snd::writeOgg(path, s, 0.5f, error);
    if (!wrote) {
      std::fprintf(stderr, "bowl_sounds: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
