#include "play/referee/match_services.h"

#include "engine/base/log.h"

namespace bowl {

namespace {
void tellOnce(std::set<std::string, std::less<>>& told, std::string_view what) {
  if (told.emplace(what).second) eng::logInfo("{} is not available yet; nothing happens", what);
}
}  // namespace

OnlineMessage& OnlineMessage::Instance() { return eng::engine().service<OnlineMessage>(); }
void OnlineMessage::notYet(std::string_view what) { tellOnce(_told, what); }
void OnlineMessage::sendMultiData(Game&) { notYet("online message: sendMultiData"); }
void OnlineMessage::sendBallChanged(int32_t) { notYet("online message: sendBallChanged"); }
eng::Routine OnlineMessage::checkMultiData(Game&) {
  notYet("online message: checkMultiData");
  co_return;
}

}  // namespace bowl
