#pragma once
// The item box panel of the in-game screen: one box per item (index = ITEM_TYPE), the bubble
// that describes an item and the popup that sells one use for diamonds. A box with items left
// switches one on for the waiting ball and spends it; with none it shows its price and opens the
// purchase popup, which spends diamonds and switches the item on without adding to the stock.
// Each box works once per ball: the HUD makes them usable again when the next ball is prepared.
#include "core/def.h"
#include "engine/audio/audio_clip.h"
#include "engine/scene/component.h"
#include "engine/scene/types.h"
#include "engine/time/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace bowl {

class ItemBoxManager;
class ItemDescription;
class ItemPurchase;

// The player's stock of an item, through the progress store (a set saves at once); 0 for a type
// outside the five.
int32_t ownedItems(Def::ITEM_TYPE type);
void setOwnedItems(Def::ITEM_TYPE type, int32_t count);

class ItemBox : public eng::Component {
 public:
  using SpritePtr = std::shared_ptr<eng::ui::Sprite>;
  using ClipPtr = std::shared_ptr<eng::AudioClip>;
  static constexpr int32_t kMinPrice = 1, kMaxPrice = 9999;

  static void reflect(eng::TypeBuilder<ItemBox>& t);

  void awake() override;
  void onEnable() override;
  void onDisable() override;

  // Button handlers: the use button and the hint button.
  void useItem();
  void showDiscription();

  void changedDiamond(int32_t diamond);
  void refreshButton();
  // The owned count, or the price face when `count` is 0 or less; in MULTI also whether a box
  // with none owned can be bought.
  void setCount(int32_t count);
  // The hint button's image; the description calls it with false when it lets go of this box.
  void setHintButton(bool on);

  // From the manager: a new ball, and a bought item's box off for this ball.
  void reset();
  void disable();

  Def::ITEM_TYPE itemType() const { return _itemType; }
  int32_t price() const { return _price; }
  bool usable() const;
  bool usedThisBall() const { return _usedThisBall; }

 private:
  void setUsable(bool on);
  void showPurchasePopup();
  void placeCount(float x);

  eng::Ref<eng::ui::Image> _imgIcon;
  SpritePtr _sprIconOn, _sprIconOff;
  eng::Ref<eng::ui::Button> _button;
  eng::Ref<eng::ui::Text> _count;
  eng::Ref<eng::ui::Image> _priceIcon;
  SpritePtr _spriteDiamond;
  eng::Ref<eng::ui::Image> _priceBtn;
  SpritePtr _spriteBtnUse, _spriteBtnDiamond;
  int32_t _price = 1;
  eng::Ref<ItemBoxManager> _manager;
  eng::Ref<eng::ui::Image> _imgHint;
  SpritePtr _sprHintOn, _sprHintOff;
  eng::Ref<ItemDescription> _itemDescription;
  int32_t _descriptionId = 0;
  eng::Ref<ItemPurchase> _itemPurchase;
  ClipPtr _soundButton, _soundUseItem;
  Def::ITEM_TYPE _itemType = Def::ITEM_TYPE::SIZE_UP;

  // Set when the box was used or its item bought for this ball; only reset clears it, so no
  // refresh of the count or of the diamonds makes the box usable twice for one ball.
  bool _usedThisBall = false;
  // Where the layout puts the label; a price moves it aside for its diamond.
  float _countX = 0;
};

class ItemBoxManager : public eng::Component {
 public:
  static void reflect(eng::TypeBuilder<ItemBoxManager>& t);

  void onEnable() override;

  // Every box usable again (a new ball).
  void reset();
  // The box of `type` off for this ball; a type outside the five is ignored.
  void disableItemButton(Def::ITEM_TYPE type);

  ItemBox* box(Def::ITEM_TYPE type) const;

 private:
  std::vector<eng::Ref<ItemBox>> _itemBoxList;
  eng::Ref<ItemDescription> _descriptionPopup;
  eng::Ref<ItemPurchase> _purchasePopup;
};

// The bubble with an item's description; it closes itself 2.5 s after the last hint press.
class ItemDescription : public eng::Component {
 public:
  static constexpr float kShowSeconds = 2.5f;
  static constexpr float kPadding = 50.0f;

  static void reflect(eng::TypeBuilder<ItemDescription>& t);

  // `box`: whose hint button lights while the text shows.
  void setItemDescription(int32_t id, ItemBox* box);
  void close();

 private:
  eng::Routine closeLater();
  void fitWindow();

  eng::Ref<eng::ui::Image> _background;
  eng::Ref<eng::ui::Text> _itemDescription;
  eng::Ref<ItemBox> _callback;
  eng::RoutineId _closing = 0;
};

// The popup that sells one use of an item for diamonds.
class ItemPurchase : public eng::Component {
 public:
  using SpritePtr = std::shared_ptr<eng::ui::Sprite>;

  static void reflect(eng::TypeBuilder<ItemPurchase>& t);

  void setPurchaseType(Def::ITEM_TYPE type, int32_t price);
  // Button handlers: buy, and close.
  void OnClick();
  void close();

  Def::ITEM_TYPE purchaseItemType() const { return _purchaseItemType; }
  int32_t price() const { return _price; }

 private:
  eng::Ref<eng::ui::Image> _purchaseIcon;
  eng::Ref<eng::ui::Text> _priceText;
  SpritePtr _bonusPin, _ghostBall, _noGutter, _twinBall, _sizeUp;
  std::shared_ptr<eng::AudioClip> _soundButton;
  int32_t _price = 0;
  Def::ITEM_TYPE _purchaseItemType = Def::ITEM_TYPE::BONUS_PIN;

  // One buy per setPurchaseType: a second press before the popup hides buys nothing.
  bool _offered = false;
};

}  // namespace bowl
