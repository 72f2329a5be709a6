#pragma once
// Two pieces of a match that are not scene objects: the unfinished-match file and the message
// exchanged with the online opponent. Each is an engine service whose base is the stand-in used
// until the real one is set (engine.setServiceAs<UnfinishedMatchFile>(...)): the stand-in keeps
// no file and sends nothing, and says so once per run.
#include "engine/scene/engine.h"
#include "engine/time/routine.h"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

namespace bowl {

class Game;

class UnfinishedMatchFile : public eng::Service {
 public:
  explicit UnfinishedMatchFile(eng::Engine& engine) : Service(engine) {}
  static UnfinishedMatchFile& Instance();

  // `path`: the mode's file name, relative to the data folder ("/temp_stage.dat").
  virtual bool exists(std::string_view path);
  // Reads the match into the referee, the run state and the progress store; false when the file
  // is refused, and then the referee starts afresh.
  virtual bool loadTemp(Game& game, std::string_view path);
  // Writes the match of the referee's mode.
  virtual void saveTemp(Game& game);

 protected:
  void notYet(std::string_view what);

 private:
  std::set<std::string, std::less<>> _told;
};

class OnlineMessage : public eng::Service {
 public:
  explicit OnlineMessage(eng::Engine& engine) : Service(engine) {}
  static OnlineMessage& Instance();

  // The message of the ball just evaluated, for the opponent.
  virtual void sendMultiData(Game& game);
  // The ball model the local player chose.
  virtual void sendBallChanged(int32_t index);
  // Waits for the opponent's ball and replays it; runs on the referee.
  virtual eng::Routine checkMultiData(Game& game);

 protected:
  void notYet(std::string_view what);

 private:
  std::set<std::string, std::less<>> _told;
};

}  // namespace bowl
