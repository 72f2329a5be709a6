/*
 * Lets the player switch an item on for the waiting ball, from stock or for diamonds. A press
 * reaches ItemBox::useItem, which either has switchOn tell the referee and then takes one from the
 * stock, or opens ItemPurchase for that box's type and price. ItemPurchase::OnClick charges the
 * diamonds and calls switchOn itself. Stock and diamonds live in PlayerInfo, and boxes redraw from
 * there when its diamond delegate fires. ItemBoxManager finds boxes by item type and passes on the
 * resets and switch-offs for a ball.
 */
#include "screens/hud/item_box.h"

#include "core/game_manager.h"
#include "core/player_info.h"
#include "core/sound_manager.h"
#include "core/ui/ui_manager.h"
#include "core/xml_localization.h"
#include "engine/base/log.h"
#include "engine/ui/rect_transform.h"
#include "play/referee/referee.h"
#include "screens/popups/choice_popup.h"

#include <algorithm>
#include <string>

namespace bowl {

namespace {

using ITEM_TYPE = Def::ITEM_TYPE;

// Relies on GHOST_BALL being the last enumerator; an item added after it would be refused here
// until this bound moves.
bool isKnown(ITEM_TYPE t) { return int32_t(t) >= 0 && int32_t(t) <= int32_t(ITEM_TYPE::GHOST_BALL); }

// The referee's operation of the item, switched on, and the opponent told of it.
void switchOn(Referee& r, ITEM_TYPE t) {
  // Both callers bring one of the five items: useItem because ownedItems gives 0 for other values,
  // OnClick because it checks isKnown first.
  switch (t) {
    case ITEM_TYPE::SIZE_UP: r.item_SizeUp(true); break;
    case ITEM_TYPE::NO_GUTTER: r.item_gutterBlocker(true); break;
    case ITEM_TYPE::BONUS_PIN: r.item_randomBonusPin(true); break;
    case ITEM_TYPE::TWIN_BALL: r.item_twinBall(true); break;
    case ITEM_TYPE::GHOST_BALL: r.item_ghostBall(true); break;
  }
  r.sendUseItem(t);
}

// The referee when the local ball waits for its throw, else null with a log line: in MULTI the
// turn clock can end a ball while the panel is still open.
Referee* waitingBall(const char* what) {
  Referee* r = Referee::Instance();
  if (!r) {
    eng::logWarning("item box: no referee; {} skipped", what);
    return nullptr;
  }
  if (!r->isItemUseable()) {
    eng::logInfo("item box: the ball is not waiting for its throw; {} skipped", what);
    return nullptr;
  }
  return r;
}

bool isMulti() { return GameManager::Instance().gameMode() == GameModeType::MULTI; }

}  // namespace

int32_t ownedItems(ITEM_TYPE t) {
  PlayerInfo& p = PlayerInfo::Instance();
  switch (t) {
    case ITEM_TYPE::SIZE_UP: return p.Item_SizeUp();
    case ITEM_TYPE::NO_GUTTER: return p.Item_NoGutter();
    case ITEM_TYPE::BONUS_PIN: return p.Item_BonusPin();
    case ITEM_TYPE::TWIN_BALL: return p.Item_TwinBall();
    case ITEM_TYPE::GHOST_BALL: return p.Item_GhostBall();
  }
  return 0;
}

// Takes the new count itself, not a change to it: useItem passes count - 1.
void setOwnedItems(ITEM_TYPE t, int32_t v) {
  PlayerInfo& p = PlayerInfo::Instance();
  switch (t) {
    case ITEM_TYPE::SIZE_UP: return p.setItem_SizeUp(v);
    case ITEM_TYPE::NO_GUTTER: return p.setItem_NoGutter(v);
    case ITEM_TYPE::BONUS_PIN: return p.setItem_BonusPin(v);
    case ITEM_TYPE::TWIN_BALL: return p.setItem_TwinBall(v);
    case ITEM_TYPE::GHOST_BALL: return p.setItem_GhostBall(v);
  }
}

// ---- ItemBox

void ItemBox::reflect(eng::TypeBuilder<ItemBox>& t) {
  t.field("_imgIcon", &ItemBox::_imgIcon)
      .field("_sprIconOn", &ItemBox::_sprIconOn)
      .field("_sprIconOff", &ItemBox::_sprIconOff)
      .field("_button", &ItemBox::_button)
      .field("_count", &ItemBox::_count)
      .field("_priceIcon", &ItemBox::_priceIcon)
      .field("_spriteDiamond", &ItemBox::_spriteDiamond)
      .field("_priceBtn", &ItemBox::_priceBtn)
      .field("_spriteBtnUse", &ItemBox::_spriteBtnUse)
      .field("_spriteBtnDiamond", &ItemBox::_spriteBtnDiamond)
      .field("_price", &ItemBox::_price, kMinPrice, kMaxPrice)
      .field("_manager", &ItemBox::_manager)
      .field("_imgHint", &ItemBox::_imgHint)
      .field("_sprHintOn", &ItemBox::_sprHintOn)
      .field("_sprHintOff", &ItemBox::_sprHintOff)
      .field("_itemDescription", &ItemBox::_itemDescription)
      .field("_descriptionId", &ItemBox::_descriptionId)
      .field("_itemPurchase", &ItemBox::_itemPurchase)
      .field("_soundButton", &ItemBox::_soundButton)
      .field("_soundUseItem", &ItemBox::_soundUseItem)
      .field("_itemType", &ItemBox::_itemType)
      .handler("useItem", &ItemBox::useItem)
      .handler("showDiscription", &ItemBox::showDiscription);
}
ENG_REGISTER(ItemBox);

void ItemBox::onEnable() {
  // Keyed by this box, so onDisable can drop it and enabling again does not leave two
  // subscriptions. The refresh below catches up on changes made while the box was off and not
  // listening.
  PlayerInfo::Instance().diamondDelegate.subscribe(*this, [this](int32_t d) { changedDiamond(d); });
  refreshButton();
}

void ItemBox::onDisable() {
  PlayerInfo::Instance().diamondDelegate.unsubscribeAll(*this);
  // Hidden directly rather than through ItemPurchase::close, which would play the button sound
  // although nobody pressed anything.
  if (_itemPurchase) _itemPurchase->gameObject().setActive(false);
}

// The amount is ignored because setCount reads the diamonds from PlayerInfo itself when it needs
// them.
void ItemBox::changedDiamond(int32_t) { refreshButton(); }

void ItemBox::refreshButton() {
  const int32_t count = ownedItems(_itemType);
  if (_itemType == ITEM_TYPE::BONUS_PIN) {
    // The bonus-pin box is hidden on a bonus stage and shown again elsewhere; while hidden it has
    // no face to draw.
    gameObject().setActive(!GameManager::Instance().isBonusStage());
    if (!gameObject().activeSelf()) return;
  }
  setCount(count);
}

void ItemBox::awake() {
  // Must be read before the first setCount, which may move the label. Later positions are worked
  // out from this value and not from the current one, so repeated refreshes do not push the label
  // further right.
  if (_count) _countX = _count->rectTransform().anchoredPosition().x;
}

void ItemBox::placeCount(float x) {
  // Needs a label: both calls in setCount stand behind a check of _count. The height is left as
  // the layout has it.
  eng::ui::RectTransform& rt = _count->rectTransform();
  rt.setAnchoredPosition({x, rt.anchoredPosition().y});
}

void ItemBox::setCount(int32_t count) {
  if (count >= 1) {
    if (_count) {
      _count->setText(std::to_string(count));
      // Undoes the shift of an earlier price face, as when the stock rises from 0.
      placeCount(_countX);
    }
    if (_priceIcon) _priceIcon->gameObject().setActive(false);
    if (_priceBtn) _priceBtn->setSprite(_spriteBtnUse);
  } else {
    // The icon goes left of a three-digit label, whatever the price's own width. The label moves
    // right by half the icon so that the pair sits centred on the face instead of the icon
    // hanging off its edge.
    if (_count) {
      // Set only to be measured, so it must come before preferredWidth; the real price replaces it
      // below.
      _count->setText("100");
      const float w = _count->preferredWidth();
      if (_priceIcon) {
        _priceIcon->gameObject().setActive(true);
        eng::ui::RectTransform& rt = _priceIcon->rectTransform();
        // With _countX 0, an icon 40 wide and "100" 60 wide, the label goes to 20 and the icon to
        // 20 - 30 - 20 = -30. With centred pivots they cover -50 to -10 and -10 to 50, together
        // centred on 0.
        const float x = _countX + rt.rect().width / 2;
        placeCount(x);
        rt.setAnchoredPosition({x - w / 2 - rt.rect().width / 2, rt.anchoredPosition().y});
      }
      _count->setText(std::to_string(_price));
    } else if (_priceIcon) {
      _priceIcon->gameObject().setActive(true);
    }
    if (_priceBtn) _priceBtn->setSprite(_spriteBtnDiamond);
    if (_priceIcon) _priceIcon->setSprite(_spriteDiamond);
  }
  if (isMulti()) {
    // With none owned and a price of 30, 20 diamonds turn the button off and 30 turn it on.
    // Outside MULTI the button is left as it was, so a press with too few diamonds can still open
    // the purchase popup.
    const bool buyable = count >= 1 || PlayerInfo::Instance().Diamond() >= _price;
    setUsable(buyable);
    if (_imgIcon) _imgIcon->setSprite(buyable ? _sprIconOn : _sprIconOff);
  }
}

// A box without a button is never usable, so useItem does nothing on it.
bool ItemBox::usable() const { return _button && _button->interactable() && !_usedThisBall; }

void ItemBox::setUsable(bool on) {
  // The used mark outweighs `on`: a refresh in MULTI that finds the item affordable still leaves a
  // used box off.
  if (_button) _button->setInteractable(on && !_usedThisBall);
}

void ItemBox::reset() {
  // Cleared first, since setUsable(true) would otherwise still switch the button off.
  _usedThisBall = false;
  setUsable(true);
}

void ItemBox::disable() {
  _usedThisBall = true;
  setUsable(false);
}

void ItemBox::useItem() {
  if (!usable()) return;  // a second tap on a box already used for this ball
  SoundManager::PlaySound(_soundButton, 1.0f);
  // Asked before the stock is looked at, so a press after the ball has gone neither spends an item
  // nor opens the popup.
  Referee* referee = waitingBall("using an item");
  if (!referee) return;
  const int32_t count = ownedItems(_itemType);
  // Nothing is spent and the box is not marked used, so it can be pressed again if the player
  // closes the popup without buying.
  if (count <= 0) {
    showPurchasePopup();
    setCount(0);
    return;
  }
  // When no bonus pin can be placed the item stays in stock and the box stays usable.
  if (_itemType == ITEM_TYPE::BONUS_PIN && !referee->isBonusScorePinAble()) {
    setCount(count);
    return;
  }
  SoundManager::PlaySound(_soundUseItem, 1.0f);
  switchOn(*referee, _itemType);
  setOwnedItems(_itemType, count - 1);
  // Marks the box before the redraw, so in MULTI the setCount below cannot switch the button back
  // on. Using the last item thus shows the price face at once, but on a button that stays off
  // until reset.
  disable();
  setCount(count - 1);
}

void ItemBox::showPurchasePopup() {
  if (!_itemPurchase) {
    eng::logWarning("item box '{}': no purchase popup; the item is not offered", gameObject().path());
    return;
  }
  // Showing the popup is not enough: setPurchaseType must follow, as it renews the offer that
  // OnClick requires and replaces the item and price of the time before.
  _itemPurchase->gameObject().setActive(true);
  _itemPurchase->setPurchaseType(_itemType, _price);
}

void ItemBox::showDiscription() {
  SoundManager::PlaySound(_soundButton, 1.0f);
  setHintButton(true);
  if (!_itemDescription) return;
  _itemDescription->gameObject().setActive(true);
  _itemDescription->setItemDescription(_descriptionId, this);
}

void ItemBox::setHintButton(bool on) {
  if (_imgHint) _imgHint->setSprite(on ? _sprHintOn : _sprHintOff);
}

// ---- ItemBoxManager

void ItemBoxManager::reflect(eng::TypeBuilder<ItemBoxManager>& t) {
  t.field("_itemBoxList", &ItemBoxManager::_itemBoxList)
      .field("_descriptionPopup", &ItemBoxManager::_descriptionPopup)
      .field("_purchasePopup", &ItemBoxManager::_purchasePopup);
}
ENG_REGISTER(ItemBoxManager);

void ItemBoxManager::onEnable() {
  // The panel comes up with both popups shut, whatever was open when it was last left.
  if (_descriptionPopup) _descriptionPopup->close();
  if (_purchasePopup) _purchasePopup->close();
}

void ItemBoxManager::reset() {
  for (auto& b : _itemBoxList)
    if (b) b->reset();
}

void ItemBoxManager::disableItemButton(Def::ITEM_TYPE type) {
  // Goes through the same mark as a use from stock, so a bought item's box also stays off until
  // reset.
  if (ItemBox* b = box(type)) b->disable();
}

ItemBox* ItemBoxManager::box(Def::ITEM_TYPE type) const {
  const int32_t i = int32_t(type);
  // The enum value is the index, so _itemBoxList must be filled in ITEM_TYPE order, or the wrong
  // box is switched off. A list shorter than the enum gives null for the missing types.
  if (!isKnown(type) || size_t(i) >= _itemBoxList.size()) return nullptr;
  return _itemBoxList[size_t(i)].get();
}

// ---- ItemDescription

void ItemDescription::reflect(eng::TypeBuilder<ItemDescription>& t) {
  t.field("_background", &ItemDescription::_background).field("_itemDescription", &ItemDescription::_itemDescription);
}
ENG_REGISTER(ItemDescription);

void ItemDescription::setItemDescription(int32_t id, ItemBox* box) {
  if (ItemBox* held = _callback.get()) held->setHintButton(false);
  _callback = box;
  // Restarts the wait: with hints pressed at 0 s and 2 s, the bubble closes at 4.5 s. Left
  // running, the first routine would close the second text after half a second.
  stopRoutine(_closing);
  _closing = startRoutine(closeLater());
  if (_itemDescription) _itemDescription->setText(XmlLocalization::GetValue(id));
  // Measures the text, so it must come after setText.
  fitWindow();
}

eng::Routine ItemDescription::closeLater() {
  co_await eng::WaitSeconds{kShowSeconds};
  // This routine is about to end, so its id is forgotten; the next setItemDescription then has no
  // old routine to stop.
  _closing = 0;
  close();
}

// As wide as the text wants, but no wider than its own rect, which it then wraps in.
void ItemDescription::fitWindow() {
  if (!_itemDescription || !_background) return;
  // A text that wants 300 in a rect 200 wide gives 200, and the window becomes 250 wide with the
  // padding.
  const float width = std::min(_itemDescription->preferredWidth(), _itemDescription->rectTransform().rect().width);
  _background->rectTransform().setSizeDelta({width + kPadding, _itemDescription->preferredHeight() + kPadding});
}

void ItemDescription::close() {
  // Nothing may be held, as when ItemBoxManager::onEnable calls this before a hint was pressed.
  if (ItemBox* held = _callback.get()) held->setHintButton(false);
  _callback = nullptr;
  gameObject().setActive(false);
}

// ---- ItemPurchase

void ItemPurchase::reflect(eng::TypeBuilder<ItemPurchase>& t) {
  t.field("_purchaseIcon", &ItemPurchase::_purchaseIcon)
      .field("_priceText", &ItemPurchase::_priceText)
      .field("_bonusPin", &ItemPurchase::_bonusPin)
      .field("_ghostBall", &ItemPurchase::_ghostBall)
      .field("_noGutter", &ItemPurchase::_noGutter)
      .field("_twinBall", &ItemPurchase::_twinBall)
      .field("_sizeUp", &ItemPurchase::_sizeUp)
      .field("_soundButton", &ItemPurchase::_soundButton)
      .handler("OnClick", &ItemPurchase::OnClick)
      .handler("close", &ItemPurchase::close);
}
ENG_REGISTER(ItemPurchase);

void ItemPurchase::setPurchaseType(Def::ITEM_TYPE type, int32_t price) {
  _purchaseItemType = type;
  if (_purchaseIcon) {
    switch (type) {
      case ITEM_TYPE::SIZE_UP: _purchaseIcon->setSprite(_sizeUp); break;
      case ITEM_TYPE::NO_GUTTER: _purchaseIcon->setSprite(_noGutter); break;
      case ITEM_TYPE::TWIN_BALL: _purchaseIcon->setSprite(_twinBall); break;
      case ITEM_TYPE::GHOST_BALL: _purchaseIcon->setSprite(_ghostBall); break;
      // BONUS_PIN comes here, and so would an unknown value, which OnClick turns away before
      // charging.
      default: _purchaseIcon->setSprite(_bonusPin); break;
    }
    // Follows the sprite change, because the native size is that of the sprite now set.
    _purchaseIcon->setNativeSize();
  }
  // Kept from the box, so the amount OnClick charges is the one shown in the popup.
  _price = price;
  if (_priceText) _priceText->setText(std::to_string(price));
  _offered = true;
}

void ItemPurchase::OnClick() {
  if (!_offered) return;  // already bought: the second of two presses before the popup hid
  SoundManager::PlaySound(_soundButton, 1.0f);
  if (!isKnown(_purchaseItemType)) return close();
  Referee* referee = waitingBall("buying an item");
  if (!referee) return;
  PlayerInfo& player = PlayerInfo::Instance();
  // The offer stays open here, so the player can get diamonds and press again. The test also keeps
  // the balance from going below 0: 50 diamonds at a price of 30 leave 20.
  if (player.Diamond() < _price) {
    UIManager::Instance().showPopup(std::string(Def::POPUP_CHOICE),
                                    int32_t(ChoicePopup::CHOICE_POPUP_TYPE::PURCHASE_DIAMOND_INGAME), false);
    return;
  }
  // Withdrawn before the diamonds are touched, so another call during the steps below returns at
  // the first line instead of charging twice.
  _offered = false;
  player.setDiamond(player.Diamond() - _price);
  switchOn(*referee, _purchaseItemType);
  if (_purchaseItemType != ITEM_TYPE::BONUS_PIN || !referee->isBonusScorePinAble())
    referee->disableItemButton(_purchaseItemType);
  close();
}

void ItemPurchase::close() {
  SoundManager::PlaySound(_soundButton, 1.0f);
  gameObject().setActive(false);
}

}  // namespace bowl
