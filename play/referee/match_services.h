#pragma once
// Two pieces of a match that are not scene objects: the unfinished-match file and the message
// exchanged with the online opponent. Each is an engine service that a test may replace
// (engine.setServiceAs<UnfinishedMatchFile>(...)). The match file is the real one; the message's
// base is the stand-in used until a transport is set: it sends nothing, and says so once per run.
#include "core/game_types.h"
#include "engine/scene/engine.h"

#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <string_view>

namespace bowl {

class Game;

// A stage match (bonus stages included) or a two-player match left before its end, in the data
// folder, to be resumed when the game scene starts again. The referee never deletes the file:
// the screens do, when the match ends, is retried or is not resumed.
class UnfinishedMatchFile : public eng::Service {
 public:
  explicit UnfinishedMatchFile(eng::Engine& engine) : Service(engine) {}
  static UnfinishedMatchFile& Instance();

  // The mode's file name, relative to the data folder ("/temp_stage.dat"); empty for the modes
  // that keep none (the online match and the hundred-pin mode).
  static std::string_view pathFor(GameModeType mode);
  // Bigger files are not read: a whole match is far below it.
  static constexpr size_t kMaxFileBytes = 64 * 1024;

  // `path`: the mode's file name.
  virtual bool exists(std::string_view path);
  // Reads the match into the referee, the run state and the progress store. A file that fails
  // any check is not applied at all: false, one log line ("data invalied" and why), and the file
  // is kept aside (core's ChecksumContainer::keepAside); the referee then starts afresh.
  virtual bool loadTemp(Game& game, std::string_view path);
  // Writes the match of the referee's mode, off the main thread (an atomic replace). A failed
  // write is logged and leaves the old file; the match goes on.
  virtual void saveTemp(Game& game);
};

// The way to the online opponent. The stand-in carries nothing anywhere (the game has no
// transport) and says so once for each kind of message; a transport puts its own in its place and
// delivers the opponent's ball messages, without their kind byte, into GameManager::multiData.
// Whatever comes that way must be treated as a claim: a transport has to authenticate its peer,
// and the referee checks every message before it replays it (match_message::decode).
class OnlineMessage : public eng::Service {
 public:
  explicit OnlineMessage(eng::Engine& engine) : Service(engine) {}
  static OnlineMessage& Instance();

  // One message of the match for the opponent, its kind byte first (Def::MESSAGE).
  virtual void send(std::span<const uint8_t> message);

 private:
  std::set<std::string, std::less<>> _told;
};

// Our own ball messages come back as the opponent's: each one, without its kind byte, is queued
// as the opponent's next ball; the other messages go nowhere. For test fixtures and the
// developer switch only; no menu reaches it.
class LoopbackMessage : public OnlineMessage {
 public:
  explicit LoopbackMessage(eng::Engine& engine) : OnlineMessage(engine) {}
  void send(std::span<const uint8_t> message) override;
};

}  // namespace bowl
