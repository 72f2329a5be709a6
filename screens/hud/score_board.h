#pragma once
// A player's score board: a row of frame boxes rebuilt from the player's whole list of balls after
// every ball, so the board keeps no score of its own. Boxes alternate between two looks; the last
// frame and every frame a continue adds have three ball slots. A mirrored board starts at its
// right end (the opponent's board of a two-sided panel).
#include "core/score.h"
#include "engine/scene/component.h"
#include "engine/scene/types.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bowl {

// One frame's box: its number, the marks of its balls and the running total at this frame.
class FrameScoreBox : public eng::Component {
 public:
  static void reflect(eng::TypeBuilder<FrameScoreBox>& t);

  void setFrameNumber(int32_t frame);
  void setFrameScore(int32_t score);
  void setScore1(int32_t pins) { setScore1(std::to_string(pins)); }
  void setScore1(std::string_view mark) { show(_score1, mark); }
  void setScore2(int32_t pins) { setScore2(std::to_string(pins)); }
  void setScore2(std::string_view mark) { show(_score2, mark); }
  // Nothing on a box without a third slot.
  void setScore3(int32_t pins) { setScore3(std::to_string(pins)); }
  void setScore3(std::string_view mark) { show(_score3, mark); }

 private:
  static void show(eng::Ref<eng::ui::Text>& label, std::string_view text);
  eng::Ref<eng::ui::Text> _frame, _score1, _score2, _score3, _frameScore;
};

class ScoreBoardManager : public eng::Component {
 public:
  static constexpr float SMALL_BOX_SIZE = 80;
  static constexpr float BIG_BOX_SIZE = 93;

  static void reflect(eng::TypeBuilder<ScoreBoardManager>& t);

  // A new board of the match's frames, total 0 (once per match, before any ball).
  void reset();
  // Writes every ball of `score` into the boxes; returns the pins with their strike and spare
  // bonuses plus `bonusScore`.
  int32_t setScore(std::span<const Score> score, int32_t bonusScore);
  // One more last-frame box (a continue, or a resumed match with more frames).
  void addFrameBox();
  // Scrolls the row so the frame (0-based) and the next one are in view.
  void setVisibleFrame(int32_t frame);

  const std::vector<eng::Ref<FrameScoreBox>>& boxes() const { return _frameBoxList; }

 private:
  FrameScoreBox* createBox(const std::string& templatePath, float x, int32_t frameNumber);
  float width() const;
  int32_t defaultMaxFrame() const;
  int32_t currentMaxFrame() const;

  std::string _frameBox_1, _frameBox_2;          // template paths: normal boxes, even and odd
  std::string _frameBoxLast_1, _frameBoxLast_2;  // last-frame boxes, same parity rule
  eng::Ref<eng::ui::RectTransform> _content;     // the row that scrolls
  eng::Ref<eng::ui::RectTransform> _viewPort;    // its clipping window
  bool _isReverse = false;
  float _positionX = 0;
  eng::Ref<eng::ui::Text> _totalScoreLabel;
  int32_t _createdFrameCount = 0;
  std::vector<eng::Ref<FrameScoreBox>> _frameBoxList;
  bool _toldNoReferee = false;
};

}  // namespace bowl
