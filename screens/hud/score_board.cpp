/*
 * Lays out a row of frame boxes, fills them from a list of balls and scrolls the row to the frame
 * in play. reset builds the boxes and must come before setScore, which finds a box by using the
 * ball's frame as an index into _frameBoxList. _positionX holds the total width of the row; reset
 * and addFrameBox extend it, and the scrolling is worked out from it.
 */
#include "screens/hud/score_board.h"

#include "engine/base/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "play/referee/referee.h"

#include <algorithm>
#include <fmt/format.h>

namespace bowl {

using eng::ui::RectTransform;

void FrameScoreBox::reflect(eng::TypeBuilder<FrameScoreBox>& t) {
  t.field("_frame", &FrameScoreBox::_frame)
      .field("_score1", &FrameScoreBox::_score1)
      .field("_score2", &FrameScoreBox::_score2)
      .field("_score3", &FrameScoreBox::_score3)
      .field("_frameScore", &FrameScoreBox::_frameScore);
}
ENG_REGISTER(FrameScoreBox);

void FrameScoreBox::show(eng::Ref<eng::ui::Text>& label, std::string_view text) {
  if (label) label->setText(std::string(text));
}
void FrameScoreBox::setFrameNumber(int32_t frame) { show(_frame, std::to_string(frame)); }
void FrameScoreBox::setFrameScore(int32_t score) { show(_frameScore, std::to_string(score)); }

void ScoreBoardManager::reflect(eng::TypeBuilder<ScoreBoardManager>& t) {
  t.field("_frameBox_1", &ScoreBoardManager::_frameBox_1)
      .field("_frameBox_2", &ScoreBoardManager::_frameBox_2)
      .field("_frameBoxLast_1", &ScoreBoardManager::_frameBoxLast_1)
      .field("_frameBoxLast_2", &ScoreBoardManager::_frameBoxLast_2)
      .field("_content", &ScoreBoardManager::_content)
      .field("_viewPort", &ScoreBoardManager::_viewPort)
      .field("_isReverse", &ScoreBoardManager::_isReverse)
      .field("_totalScoreLabel", &ScoreBoardManager::_totalScoreLabel);
}
ENG_REGISTER(ScoreBoardManager);

// Outside a match (a panel on its own) the board is one of the usual five frames.
int32_t ScoreBoardManager::defaultMaxFrame() const {
  if (const Referee* r = Referee::Instance()) return r->defaultMaxFrame();
  return 5;
}
int32_t ScoreBoardManager::currentMaxFrame() const {
  if (const Referee* r = Referee::Instance()) return r->currentMaxFrame();
  return defaultMaxFrame();
}

float ScoreBoardManager::width() const {
  const RectTransform* rt = eng::ui::rectOf(gameObject());
  return rt ? rt->size().x : 0;
}

// Returns null after logging when the row or the template fails. Callers store the null too, so
// that list positions go on matching frame numbers.
FrameScoreBox* ScoreBoardManager::createBox(const std::string& templatePath, float x, int32_t frameNumber) {
  if (!_content) {
    eng::logError("score board '{}': no row to hold its boxes", gameObject().path());
    return nullptr;
  }
  eng::GameObject* go = engine().instantiate(templatePath, &_content->gameObject());
  FrameScoreBox* box = go ? go->getComponent<FrameScoreBox>() : nullptr;
  if (!box) {
    eng::logError("score board '{}': frame box template '{}' is missing or has no FrameScoreBox",
                  gameObject().path(), templatePath);
    // Removes the instance that lacks the component, which would otherwise stay in the row as a
    // stray object.
    if (go) engine().destroyImmediate(go);
    return nullptr;
  }
  go->setName(fmt::format("Box{}", frameNumber));
  RectTransform& rt = eng::ui::ensureRect(*go);
  rt.setAnchoredPosition({x, 0});
  go->transform().setLocalScale(eng::vec3(1));
  box->setFrameNumber(frameNumber);
  return box;
}

void ScoreBoardManager::reset() {
  for (auto& box : _frameBoxList)
    if (box) engine().destroyImmediate(&box->gameObject());
  _frameBoxList.clear();
  _positionX = 0;

  const int32_t frames = defaultMaxFrame();
  std::vector<float> widths;
  for (int32_t i = 0; i < frames; ++i) {
    const bool last = i == frames - 1;
    const bool odd = i % 2 == 1;
    // Templates alternate along the row, and the last frame has its own wider pair: five frames
    // use _1, _2, _1, _2 and then the last-frame _1.
    const std::string& path = last ? (odd ? _frameBoxLast_2 : _frameBoxLast_1) : (odd ? _frameBox_2 : _frameBox_1);
    const float w = last ? BIG_BOX_SIZE : SMALL_BOX_SIZE;
    // In a reversed row this x is provisional; the final place needs the full width, which is
    // known after the loop.
    FrameScoreBox* box = createBox(path, _isReverse ? -_positionX : _positionX, i + 1);
    _frameBoxList.emplace_back(box);
    widths.push_back(w);
    _positionX += w;
  }
  _createdFrameCount = frames;
  if (_content) _content->setSizeDelta({_positionX, 0});

  if (_isReverse && _content) {
    const float w = width();
    _content->setAnchoredPosition({w - _positionX, 0});
    float sum = 0;
    for (size_t i = 0; i < _frameBoxList.size(); ++i) {
      // Adding the box's own width first gives its mirrored position. Widths of 10, 10 and 15 make
      // a row of 35 and positions 25, 15 and 0, so frame 1 ends up furthest right.
      sum += widths[i];
      if (_frameBoxList[i]) eng::ui::ensureRect(_frameBoxList[i]->gameObject()).setAnchoredPosition({_positionX - sum, 0});
    }
    // A board wider than the row moves the viewport's left edge in by the spare width: 600 against
    // 500 gives 100.
    if (w > _positionX && _viewPort) _viewPort->setOffsetMin({w - _positionX, _viewPort->offsetMin().y});
  }
  if (_totalScoreLabel) _totalScoreLabel->setText("0");
}

void ScoreBoardManager::addFrameBox() {
  // The count so far is also the new box's 0-based index, so the alternation goes on: after five
  // boxes the sixth has index 5, which is odd.
  const bool odd = _createdFrameCount % 2 == 1;
  FrameScoreBox* box = createBox(odd ? _frameBoxLast_2 : _frameBoxLast_1, _positionX, _createdFrameCount + 1);
  _frameBoxList.emplace_back(box);
  _createdFrameCount += 1;
  _positionX += BIG_BOX_SIZE;
  if (!_content) return;
  _content->setSizeDelta({_positionX, 0});
  const float w = width();
  // Once the row is wider than the board it is shifted left by the excess, which brings the added
  // box into view.
  if (w < _positionX) _content->setAnchoredPosition({w - _positionX, 0});
}

// Expects one player's balls in the order thrown. The total grows at first balls alone, each
// adding its whole frame by looking ahead; second and third balls just write their marks, so
// nothing is counted twice. A skipped ball still serves its neighbours as a previous or next ball.
int32_t ScoreBoardManager::setScore(std::span<const Score> score, int32_t bonusScore) {
  auto pins = [&](size_t k) { return score[k].pinCount(); };
  int32_t total = 0;
  for (size_t k = 0; k < score.size(); ++k) {
    const Score& ball = score[k];
    const int32_t frame = ball.frame();
    if (frame < 0 || size_t(frame) >= _frameBoxList.size() || !_frameBoxList[size_t(frame)]) {
      eng::logWarning("score board '{}': ball {} is of frame {}, which has no box; skipped", gameObject().path(), k,
                      frame);
      continue;
    }
    if (ball.round() < 0 || ball.round() > 2) {
      eng::logWarning("score board '{}': ball {} is ball {} of its frame, not 0 to 2; skipped", gameObject().path(), k,
                      ball.round());
      continue;
    }
    FrameScoreBox& box = *_frameBoxList[size_t(frame)];
    const int32_t p = pins(k);
    // A resumed record may start anywhere: a missing earlier ball counts as no pins.
    const int32_t prev = k >= 1 ? pins(k - 1) : 0;
    const int32_t prev2 = k >= 2 ? pins(k - 2) : 0;
    const bool hasNext = k + 1 < score.size(), hasNext2 = k + 2 < score.size();
    // Balls not thrown yet count as zero, so the total may run ahead of the frame scores, which
    // wait for the balls they need.
    const int32_t next = hasNext ? pins(k + 1) : 0, next2 = hasNext2 ? pins(k + 2) : 0;

    switch (ball.round()) {
      case 0:
        if (p == 10) box.setScore1("X");
        else box.setScore1(p);
        // The running total, at first balls only; bonuses count the balls already thrown.
        if (p == 10) {
          // A strike followed by 7 and 2 adds 19. With just the 7 thrown it adds 17 to the total,
          // and the frame's score stays unwritten.
          total += p + next + next2;
          if (hasNext && hasNext2) box.setFrameScore(total);
        } else if (!hasNext) {
          total += p;
        } else if (p + next != 10) {
          // An open frame needs no later ball: 3 and 4 add 7 and show at once.
          total += p + next;
          box.setFrameScore(total);
        } else {
          // A spare takes one ball more: 6 and 4 followed by 5 add 15.
          total += p + next + next2;
          if (hasNext2) box.setFrameScore(total);
        }
        break;
      case 1:
        // A ten before the second ball means a strike and a fresh rack within the same frame, so
        // ten more is another X. A 0 followed by 10 is a spare and gets the slash.
        if (prev == 10 && p == 10) box.setScore2("X");
        else if (prev == 10) box.setScore2(p);
        else if (prev + p == 10) box.setScore2("/");
        else box.setScore2(p);
        break;
      // The prev >= 1 test keeps a strike followed by a 0 from passing as a spare, since 10 + 0 is
      // also ten. Strike, 0, 10 thus ends in a slash, while 4, 6, 10 ends in an X.
      default:
        // A strike or a spare before it brought a fresh rack.
        if (prev == 10 || (prev >= 1 && prev2 + prev == 10)) {
          if (p == 10) box.setScore3("X");
          else box.setScore3(p);
        } else if (prev + p == 10) {
          box.setScore3("/");
        } else {
          box.setScore3(p);
        }
        break;
    }
  }
  if (_totalScoreLabel)
    _totalScoreLabel->setText(bonusScore > 0 ? fmt::format("{}<size=20>+{}</size>", total, bonusScore)
                                             : std::to_string(total));
  // The label keeps the bonus apart, but the caller gets the sum: 87 with a bonus of 10 reads
  // 87+10 and returns 97.
  return total + bonusScore;
}

void ScoreBoardManager::setVisibleFrame(int32_t frame) {
  if (!_content) return;
  // Counts the boxes up to and including the one after `frame`, so the next frame is in view too,
  // as far as the match has one.
  const int32_t n = std::min(frame + 2, currentMaxFrame());
  const int32_t lastFrom = defaultMaxFrame() - 1;
  float sum = 0;
  // Boxes from the last default frame on are wide, matching what reset and addFrameBox create.
  for (int32_t i = 0; i < n; ++i) sum += i < lastFrom ? SMALL_BOX_SIZE : BIG_BOX_SIZE;
  const float w = width();
  // If those boxes take 380 and the board is 300 wide, the row moves to -80; if they fit, it stays
  // at 0.
  float x = std::min(w - sum, 0.0f);
  // Mirrors the shift: with a row of 500, the same -80 becomes 300 - 500 + 80 = -120.
  if (_isReverse) x = w - _positionX - x;
  if (x != _content->anchoredPosition().x) _content->setAnchoredPosition({x, 0});
}

}  // namespace bowl
