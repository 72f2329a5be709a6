/*
 * Builds a row of strike icons sized to the match and lights them from the left as strikes come
 * in. init must run first, since setPerfectGage does nothing while the icon list is empty.
 * setPerfectGage also enables the marker, and that enabled flag is what lets update spin it.
 */
#include "screens/hud/perfect_gage.h"

#include "engine/base/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "play/referee/referee.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace bowl {

void PerfectGageManager::reflect(eng::TypeBuilder<PerfectGageManager>& t) {
  t.field("_imgTargetIcon", &PerfectGageManager::_imgTargetIcon)
      .field("_perfectIcon", &PerfectGageManager::_perfectIcon)
      .field("_iconParents", &PerfectGageManager::_iconParents)
      .field("_perfectGageBG", &PerfectGageManager::_perfectGageBG)
      .field("_sprPerfectOn", &PerfectGageManager::_sprPerfectOn);
}
ENG_REGISTER(PerfectGageManager);

void PerfectGageManager::init() {
  const Referee* referee = Referee::Instance();
  const int32_t n = referee ? referee->defaultMaxFrame() : 5;
  const float own = eng::ui::ensureRect(gameObject()).size().x;
  // Five frames ask for 6 * 30 = 180 units, but the bar stays 20 short of the component's own
  // width: at 150 wide it becomes 130.
  const float B = std::min(float(n + 1) * 30.0f, own - 20.0f);
  if (_perfectGageBG) _perfectGageBG->setSizeDelta({B, _perfectGageBG->sizeDelta().y});

  // Old icons go before new ones are made, so a second init does not leave two rows.
  for (auto& icon : _iconList)
    if (icon) engine().destroyImmediate(&icon->gameObject());
  _iconList.clear();
  if (!_iconParents) {
    eng::logError("strike gauge '{}': no parent for its icons", gameObject().path());
  } else {
    for (int32_t i = 0; i < n + 2; ++i) {
      eng::GameObject* go = engine().instantiate(_perfectIcon, &_iconParents->gameObject());
      eng::ui::Image* image = go ? go->getComponent<eng::ui::Image>() : nullptr;
      if (!image) {
        eng::logError("strike gauge '{}': icon template '{}' is missing or has no image", gameObject().path(),
                      _perfectIcon);
        // An instance without an image is removed, and the loop ends because the same template
        // would fail again for the other icons.
        if (go) engine().destroyImmediate(go);
        break;
      }
      go->setName(fmt::format("Icon{}", i + 1));
      // Spreads the icons evenly about the centre: with n = 5 and B = 180 they stand 30 apart,
      // from -90 to 90.
      eng::ui::ensureRect(*go).setAnchoredPosition({float(i) * B / float(n + 1) - B / 2, 0});
      go->transform().setLocalScale(eng::vec3(1));
      _iconList.emplace_back(image);
    }
  }
  setPerfectGage(referee ? referee->getStrikeCount(1) : 0);
}

// A count of zero leaves the gauge as it is; icons are not unlit here, so clearing them takes a
// new init.
void PerfectGageManager::setPerfectGage(int32_t strikeCount) {
  if (strikeCount <= 0 || _iconList.empty()) return;
  // More strikes than icons light the whole row and keep the marker on the last icon.
  const size_t lit = std::min(size_t(strikeCount), _iconList.size());
  for (size_t i = 0; i < lit; ++i)
    if (_iconList[i] && _sprPerfectOn) _iconList[i]->setSprite(_sprPerfectOn);
  if (!_imgTargetIcon) return;
  _imgTargetIcon->setEnabled(true);
  // Uses the world position, which holds even if marker and icon have different parents.
  if (eng::ui::Image* on = _iconList[lit - 1].get())
    _imgTargetIcon->gameObject().transform().setPosition(on->gameObject().transform().position());
}

void PerfectGageManager::update() {
  if (!_imgTargetIcon || !_imgTargetIcon->enabled()) return;
  _time += engine().time().deltaTime;
  // Keeps the fraction of the current turn: at _time 2.25 with a one-second turn it is 0.25, which
  // makes 90 degrees.
  percent = (_time - std::floor(_time / SPIN_TIME) * SPIN_TIME) / SPIN_TIME;
  rotate = {0, 0, percent * 360.0f};
  _imgTargetIcon->gameObject().transform().setLocalEulerAngles(rotate);
}

}  // namespace bowl
