#pragma once
// One star of the stage result (or its perfect mark): it waits its turn, shows its image four times
// too big and shrinks it into place, then waits for the last mark and hides it when asked.
//
// A star behind another panel cannot run its sequence (routines stop on a hidden object), so a
// sequence asked then is kept and runs from its start when the star is next shown.
#include "engine/base/math.h"
#include "engine/scene/component.h"
#include "engine/scene/types.h"
#include "engine/ui/image.h"

#include <cstdint>
#include <optional>

namespace bowl {

class ResultStarController : public eng::Component {
 public:
  static constexpr float INTERVAL_START = 1.0f;  // seconds before the first star
  static constexpr float INTERVAL_TIME = 0.3f;   // between one star settling and the next showing
  static constexpr float ACTION_TIME = 0.2f;     // the shrink
  static inline const eng::vec3 BIG{4, 4, 4};  // the scale a star appears at

  static void reflect(eng::TypeBuilder<ResultStarController>& t);

  // Star `index` (0..2 the stars, 3 the perfect mark) shows at 1 + 0.5 × index s of game time
  // and is hidden (3 − index) × 0.5 s after it settled when `isHide`. Asked again, it starts over.
  void startAction(int32_t index, bool isHide);
  // The same, for a template's button or event (the handler form leaves the star shown).
  void setAction(int32_t index, bool isHide) { startAction(index, isHide); }
  void setAction(int index) { startAction(index, false); }
  // Where the sequence ends, at once: the image shown at its size, or hidden when `isHide`.
  void finishAction(bool isHide);

  // An action asked while hidden and not yet run.
  bool hasKeptAction() const { return _kept.has_value(); }
  eng::ui::Image* image() const { return _image.get(); }

  void onEnable() override;

 private:
  struct Action {
    int32_t index;
    bool isHide;
  };
  eng::Routine action(Action a);
  void show(eng::ui::Image* image, bool on);

  eng::Ref<eng::ui::Image> _image;  // hidden in the template
  eng::Ref<eng::ui::Image> _bg;     // optional: shown while the star waits
  float _time = 0;
  std::optional<Action> _kept;
  eng::RoutineId _routine = 0;
};

}  // namespace bowl
