/*
 * Provides the two senders of match messages: the base one drops a message and logs its kind the
 * first time, the loopback one queues ball messages as the opponent's.
 */
#include "play/referee/match_services.h"

#include "core/def.h"
#include "core/game_manager.h"
#include "engine/base/log.h"
#include "play/referee/match_message.h"

namespace bowl {

OnlineMessage& OnlineMessage::Instance() { return eng::engine().service<OnlineMessage>(); }

void OnlineMessage::send(std::span<const uint8_t> message) {
  const int kind = message.empty() ? -1 : message[0];
  // emplace reports true only for a kind not yet in the set; an empty message counts as kind -1.
  if (_told.emplace(std::to_string(kind)).second)
    eng::logInfo("online message: no transport carries messages of kind {}; nothing is sent", kind);
}

void LoopbackMessage::send(std::span<const uint8_t> message) {
  if (message.empty() || message[0] != match_message::kKindData) return;
  GameManager::Instance().multiData.emplace_back(message.begin() + 1, message.end());
}

}  // namespace bowl
