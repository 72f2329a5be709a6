#pragma once
// The continue offer ("ContinuePopup") of a stage match that missed its first target: one more
// frame for diamonds, dearer with each continue of the match, or the game-over popup. Too few
// diamonds ask the purchase question over it; it shows again, price and all, when the shop
// opened from there closes. One answer per showing: a double tap buys one frame and pays once.
#include "core/ui/ui_screen.h"
#include "engine/ui/text.h"

#include <cstdint>

namespace bowl {

class ContinuePopup : public UIScreen {
 public:
  // The price of the next continue after `continueCount` of them: 5 + n(n + 1)/2, worked in
  // single-precision floats as it always was, and held to the int32 range so a huge count
  // asks a huge price, never a negative one.
  static int32_t price(int32_t continueCount);

  static void reflect(eng::TypeBuilder<ContinuePopup>& t);

  void onEnable() override;
  void setContinuePopup();
  void continueGame();
  void cancelContinue();
  bool backkey() override;

  int32_t shownPrice() const { return _price; }

 private:
  eng::Ref<eng::ui::Text> _txtDescription;
  eng::Ref<eng::ui::Text> _txtPrice;
  int32_t _price = 0;     // the price shown, which is the price taken
  bool _answered = false;  // this showing bought its continue or was declined
};

}  // namespace bowl
