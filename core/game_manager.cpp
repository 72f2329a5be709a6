/*
 * Implements the parts of the run store that do more than keep a value. Signing in and changing
 * the enemy ball pass the news on, language and nation are forced to fixed values when read, and
 * empty names are dropped. Pack prices arrive as one text and are split into a table, while
 * purchases and the opponent's profile work on PlayerInfo, which holds the player's lasting
 * progress.
 */
#include "core/game_manager.h"

#include "core/player_info.h"
#include "core/singleton.h"
#include "core/xml_localization.h"
#include "engine/platform/random.h"

#include <cstring>

namespace bowl {

ENG_REGISTER(GameManager);

GameManager& GameManager::Instance() { return Persistent<GameManager>::instance("GameManager"); }

// A second copy, for instance one placed in a scene, is refused the claim and destroys itself, so
// values already gathered stay in use.
void GameManager::awake() {
  if (!Persistent<GameManager>::claim(this)) engine().destroy(this);
}

void GameManager::setIsSignin(bool v) {
  // Stored before the calls below, so code they reach already sees the sign-in. Setting true again
  // repeats both calls.
  _isSignin = v;
  if (v) {
    PlayerInfo::Instance().checkAchievements();
    PlayerInfo::Instance().submitAllLeaderboards();
  }
}

void GameManager::setEnemyBallType(int32_t v) {
  // Stored before the event, so a listener that asks enemyBallType() gets the new value.
  _enemyBallType = v;
  enemyBallChange.raise(v);
}

std::string GameManager::myLanguage() {
  _myLanguage = "en";
  return _myLanguage;
}

void GameManager::setMyLanguage(const std::string& v) {
  _myLanguage = v.empty() ? "en" : v;
  XmlLocalization* loc = XmlLocalization::Instance();
  if (!loc) return;  // nothing to tell before the table exists
  // An unknown name selects English in the table, while _myLanguage keeps the text as given.
  auto lang = XmlLocalization::languageFromName(_myLanguage);
  loc->m_GameLanguage = lang ? *lang : XmlLocalization::Language::en;
}

std::string GameManager::myNational() {
  _myNational = "none";
  return _myNational;
}

bool GameManager::isKorVer() {
  _myLanguage = "en";
  return false;
}

bool GameManager::isRealKorVer() {
  _myLanguage = "en";
  return _myLanguage == "ko" || myNational() == "none" || _myNational == "kr";
}

void GameManager::setMyName(const std::string& v) {
  if (!v.empty()) _myName = v;
}

void GameManager::setEnemyName(const std::string& v) {
  if (!v.empty()) _enemyName = v;
}

// Layout: bytes 0-1 nation, 2-5 wins, 6-9 games played, 10 equipped ball, 11 a random number.
// Since myNational() yields "none", the nation bytes stay zero.
std::array<uint8_t, 12> GameManager::myMultiInfo() {
  std::array<uint8_t, 12> out{};
  std::string nation = myNational();
  if (nation != "none") {
    // A code shorter than two bytes is padded with zeros rather than read past its end.
    for (size_t i = 0; i < 2 && i < nation.size(); ++i) out[i] = uint8_t(nation[i]);
  }
  PlayerInfo& p = PlayerInfo::Instance();
  // Writes the lowest byte first on every platform: 300 wins become 2C 01 00 00.
  auto put32 = [&](size_t at, int32_t v) {
    uint32_t u = uint32_t(v);
    for (int i = 0; i < 4; ++i) out[at + size_t(i)] = uint8_t(u >> (8 * i));
  };
  put32(2, p.win());
  put32(6, p.totalPlay());
  out[10] = uint8_t(p.equipBall());
  out[11] = uint8_t(engine().service<eng::Random>().range(0, 5));
  return out;
}

void GameManager::setInappPrice(const std::string& price) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    // An empty text still yields one part, and "a||b" yields three with an empty middle, so
    // positions are kept.
    size_t bar = price.find('|', start);
    parts.push_back(price.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  for (int i = 0; i < kPackCount; ++i)
    _price[size_t(i)] = parts.size() == size_t(kPackCount) ? parts[size_t(i)] : std::string(Def::INAPP_PRICE);
}

// An empty entry, whether never set or empty in the list, reads as "BUY" too.
std::string GameManager::getInappPrice(int index) const {
  if (index < 0 || index >= kPackCount || _price[size_t(index)].empty()) return std::string(Def::INAPP_PRICE);
  return _price[size_t(index)];
}

// Each grant is added to what the player holds; nothing here remembers a purchase, so a second
// call grants the pack again.
void GameManager::rewardInappPurchase(int index) {
  PlayerInfo& p = PlayerInfo::Instance();
  auto diamonds = [&](int32_t n) { p.setDiamond(p.Diamond() + n); };
  auto gold = [&](int64_t n) { p.setGold(p.Gold() + n); };
  switch (index) {
    case Def::INAPP_DIA_3000: diamonds(15); break;
    case Def::INAPP_DIA_5000: diamonds(26); break;
    case Def::INAPP_DIA_10000: diamonds(55); break;
    case Def::INAPP_DIA_30000: diamonds(173); break;
    case Def::INAPP_DIA_50000: diamonds(300); break;
    case Def::INAPP_DIA_100000: diamonds(625); break;
    case Def::INAPP_PACK_10000:
      diamonds(20);
      gold(40000);
      p.setItem_SizeUp(p.Item_SizeUp() + 2);
      p.setItem_NoGutter(p.Item_NoGutter() + 2);
      p.setItem_BonusPin(p.Item_BonusPin() + 2);
      break;
    case Def::INAPP_PACK_30000:
      diamonds(100);
      gold(200000);
      break;
    case Def::INAPP_PACK_50000:
      p.setItem_SizeUp(p.Item_SizeUp() + 10);
      p.setItem_NoGutter(p.Item_NoGutter() + 10);
      p.setItem_BonusPin(p.Item_BonusPin() + 10);
      p.setItem_TwinBall(p.Item_TwinBall() + 15);
      p.setItem_GhostBall(p.Item_GhostBall() + 15);
      break;
    default: break;
  }
}

}  // namespace bowl
