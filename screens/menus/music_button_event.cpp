/*
 * Keeps no sound state of its own: a tap flips the setting in PlayerInfo, and the picture is then
 * redrawn from it.
 */
#include "screens/menus/music_button_event.h"

#include "core/player_info.h"
#include "core/publisher.h"
#include "core/sound_manager.h"

namespace bowl {

void MusicButtonEvent::reflect(eng::TypeBuilder<MusicButtonEvent>& t) {
  t.base("UIScreen")
      .field("_soundImage", &MusicButtonEvent::_soundImage)
      .field("_spriteSoundOn", &MusicButtonEvent::_spriteSoundOn)
      .field("_spriteSoundOff", &MusicButtonEvent::_spriteSoundOff)
      .handler("setSound", &MusicButtonEvent::setSound);
}
ENG_REGISTER(MusicButtonEvent);

void MusicButtonEvent::setSound() {
  PalvuSdk::Instance().ShowInterstitial();
  PlayerInfo& player = PlayerInfo::Instance();
  player.setIsSound(!player.IsSound());
  // Must follow the switch, because it reads the setting back from PlayerInfo rather than taking
  // it as an argument.
  refreshSoundBtn();
  // After the switch, so that turning the sound off makes no click.
  SoundManager::PlaySound(_soundButton, 1.0f);
}

void MusicButtonEvent::refreshSoundBtn() {
  if (_soundImage) _soundImage->setSprite(PlayerInfo::Instance().IsSound() ? _spriteSoundOn : _spriteSoundOff);
}

}  // namespace bowl
