#pragma once
// A screen for framework tests: counts its shown hooks, records extra values in order with
// whether it was visible when each arrived, and takes or declines the back key.
#include "core/ui/ui_screen.h"

#include <string>
#include <vector>

namespace test {

class ScreenProbe : public bowl::UIScreen {
 public:
  static void reflect(eng::TypeBuilder<ScreenProbe>& t);
  std::string registerAs;  // registers itself with the manager when created
  bool takeBack = true;
  int shown = 0, backs = 0;
  struct Extra {
    int value;
    bool visible;
    int shownBefore;
  };
  std::vector<Extra> extras;

  void awake() override;
  void onEnable() override { ++shown; }
  bool backkey() override;
  void setExtraValue(int v) override { extras.push_back({v, gameObject().activeInHierarchy(), shown}); }
};

}  // namespace test
