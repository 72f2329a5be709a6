/*
 * Sends pointer presses, moves and releases to the event system of a small UI scene, and checks
 * which object a screen point hits and which handlers then run. The default screen is 720 x 1280
 * with y upwards, so a widget at offset (0, 0) is centred on (360, 640), and the coordinates in
 * the tests are built from that point. Calls act at once, without a frame; a test steps the engine
 * where time or the end of a frame matters. Each pointer id stands for one finger, while the
 * selection is shared by them.
 */
#include "ui_fixture.h"

namespace uitest {
namespace {

// Record which handler ran, in order.
struct Probe : Component {
  // Must be set before the first event reaches the object, since note() writes through it
  // unchecked.
  std::vector<std::string>* log = nullptr;
  void note(const char* what) { log->push_back(gameObject().name() + ":" + what); }
};
// Has no drag handlers, so a drag that starts on its object is left for an ancestor that has them.
struct PressProbe : Probe, PointerDownHandler, PointerUpHandler, PointerClickHandler, PointerEnterHandler, PointerExitHandler {
  void onPointerDown(PointerEventData&) override { note("down"); }
  void onPointerUp(PointerEventData&) override { note("up"); }
  void onPointerClick(PointerEventData&) override { note("click"); }
  void onPointerEnter(PointerEventData&) override { note("enter"); }
  void onPointerExit(PointerEventData&) override { note("exit"); }
};
struct DragProbe : Probe, BeginDragHandler, DragHandler, EndDragHandler {
  void onBeginDrag(PointerEventData&) override { note("begin"); }
  void onDrag(PointerEventData&) override { note("drag"); }
  void onEndDrag(PointerEventData&) override { note("end"); }
};

// Back covers x 210 to 510 and Front 360 to 460, so x = 410 is over both and x = 260 over Back
// alone.
TEST(HitTest, TopmostTargetInDrawOrderWins) {
  UiFixture f;
  Image* back = f.image("Back", {300, 300});
  Image* front = f.image("Front", {100, 100}, {50, 0});
  Image* ghost = f.image("Ghost", {300, 300});  // drawn last but takes no pointers
  ghost->setRaycastTarget(false);
  EXPECT_EQ(f.events().raycast({360 + 50, 640}), &front->gameObject());
  EXPECT_EQ(f.events().raycast({360 - 100, 640}), &back->gameObject());
  EXPECT_EQ(f.events().raycast({10, 10}), nullptr);
  // The list runs from the topmost hit down, so Back comes second. Ghost covers the point too but
  // is left out, which makes the size 2.
  auto all = f.events().raycastAll({360 + 50, 640});
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1].object, &back->gameObject());

  // Sibling order is draw order.
  front->gameObject().setAsFirstSibling();
  EXPECT_EQ(f.events().raycast({360 + 50, 640}), &back->gameObject());

  // A disabled graphic or a hidden object takes nothing; a canvas group can let pointers through.
  back->setEnabled(false);
  EXPECT_EQ(f.events().raycast({360 + 50, 640}), &front->gameObject());
  // Back is still disabled, so once Front lets pointers through nothing is left to hit.
  front->gameObject().addComponent<CanvasGroup>()->blocksRaycasts = false;
  EXPECT_EQ(f.events().raycast({360 + 50, 640}), nullptr);
}

TEST(HitTest, HigherCanvasAndModalBlockerTakeEverything) {
  UiFixture f;
  Button* under = f.button("Under", {200, 80});
  int clicks = 0;
  under->clicked.subscribe([&] { ++clicks; });

  GameObject* popupCanvas = f.h.engine().createObject("PopupCanvas");
  ensureRect(*popupCanvas);
  popupCanvas->addComponent<CanvasScaler>();
  popupCanvas->addComponent<Canvas>()->setSortOrder(10);
  // Centred on (360, 940) and 200 high, it spans y 840 to 1040, so the press at y = 640 falls
  // outside it.
  GameObject* popup = f.rect("Popup", {300, 200}, {0, 300}, popupCanvas);
  popup->addComponent<Image>();
  addModalBlocker(*popup);
  Button* ok = f.button("Ok", {100, 50}, {0, 0}, popup);
  int oks = 0;
  ok->clicked.subscribe([&] { ++oks; });

  // The button under the popup is far from the popup, yet the blocker covers the whole screen.
  GameObject* hit = f.events().raycast({360, 640});
  // An ASSERT, because the next line dereferences hit.
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->name(), "ModalBlocker");
  f.events().pointerDown(0, {360, 640});
  f.events().pointerUp(0, {360, 640});
  EXPECT_EQ(clicks, 0);
  // The blocker counts as a widget, so game code that asks this question also sees the pointer as
  // taken.
  EXPECT_TRUE(f.events().isPointerOverWidget(0));
  // The popup's own button still works.
  f.events().pointerDown(0, {360, 940});
  f.events().pointerUp(0, {360, 940});
  EXPECT_EQ(oks, 1);

  // Closing the popup frees the button beneath.
  popup->setActive(false);
  // Hiding the popup hides its blocker as well; otherwise this press would still be swallowed.
  f.events().pointerDown(0, {360, 640});
  f.events().pointerUp(0, {360, 640});
  EXPECT_EQ(clicks, 1);
}

TEST(EventSystem, ClickNeedsReleaseOverThePressedWidgetAndDragCancelsIt) {
  UiFixture f;
  std::vector<std::string> log;
  GameObject* list = f.rect("List", {400, 400});
  list->addComponent<Image>();
  list->addComponent<DragProbe>()->log = &log;
  // Row covers y 590 to 690 and List y 440 to 840, so the drag to y = 700 leaves the row but stays
  // on the list.
  Button* row = f.button("Row", {400, 100}, {0, 0}, list);
  row->gameObject().addComponent<PressProbe>()->log = &log;
  int clicks = 0;
  row->clicked.subscribe([&] { ++clicks; });

  // The wobble moves (4, 3), which is 5 pixels and still a click; 20 pixels starts a drag. When
  // the drag begins, List gets "begin" and Row gets its "up" at once, while the finger is still
  // down, and the later release brings "end" and no click.
  struct Step {
    const char* what;
    std::vector<vec2> moves;  // after the press at the row's centre
    int clicks;
    std::vector<std::string> log;
  };
  const Step steps[] = {
      {"tap", {}, 1, {"Row:enter", "Row:down", "Row:up", "Row:click"}},
      {"small wobble", {{364, 643}}, 1, {"Row:down", "Row:up", "Row:click"}},
      {"drag past the threshold", {{360, 660}, {360, 700}},
       0, {"Row:down", "List:begin", "Row:up", "List:drag", "Row:exit", "List:drag", "List:end"}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    // Clearing here also drops what the move at the end of the previous step logged. That move
    // leaves the pointer over the row, which is why only the first step expects "enter".
    log.clear();
    clicks = 0;
    f.events().pointerDown(0, {360, 640});
    vec2 last{360, 640};
    // last follows the moves so that the release happens where the pointer ended, or at the press
    // point if there were none.
    for (vec2 m : s.moves) f.events().pointerMove(0, last = m);
    f.events().pointerUp(0, last);
    EXPECT_EQ(clicks, s.clicks);
    EXPECT_EQ(log, s.log);
    // Back over the row for the next step.
    f.events().pointerMove(0, {360, 640});
  }

  // Released elsewhere: no click.
  clicks = 0;
  f.events().pointerDown(0, {360, 640});
  f.events().pointerMove(0, {10, 10});
  f.events().pointerUp(0, {10, 10});
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(f.events().isPointerOverWidget(0));
}

TEST(EventSystem, SelectedWidgetAndPointerOverQueries) {
  UiFixture f;
  Button* b = f.button("B", {200, 100});
  f.image("Label", {100, 30}, {0, -300});  // a widget that cannot be selected
  EXPECT_EQ(f.events().selected(), nullptr);
  f.events().pointerDown(0, {360, 640});
  // The press selects; it does not wait for the release.
  EXPECT_EQ(f.events().selected(), &b->gameObject());
  EXPECT_TRUE(f.events().isPointerOverWidget());
  f.events().pointerUp(0, {360, 640});
  EXPECT_EQ(f.events().selected(), &b->gameObject()) << "stays selected after the click";
  // The lifted finger still counts as over the widget in the frame it lifted, not after.
  EXPECT_TRUE(f.events().isPointerOverWidget(0));
  f.h.step();
  EXPECT_FALSE(f.events().isPointerOverWidget(0));

  // A press on empty space or on a plain image drops the selection.
  f.events().pointerDown(0, {360, 340});
  EXPECT_EQ(f.events().selected(), nullptr);
  EXPECT_TRUE(f.events().isPointerOverWidget(0));
  f.events().pointerUp(0, {360, 340});
  // A different finger selects B here, and finger 0 drops that selection below.
  f.events().pointerDown(1, {360, 640});
  EXPECT_EQ(f.events().selected(), &b->gameObject());
  f.events().pointerUp(1, {360, 640});
  f.events().pointerDown(0, {5, 5});
  EXPECT_EQ(f.events().selected(), nullptr);
  EXPECT_FALSE(f.events().isPointerOverWidget(0));
}

TEST(Button, InteractableFlagsGroupsAndBoundHandlers) {
  UiFixture f;
  // The tests below tap (360, 640), so the template has to place Play over the centre of the
  // screen.
  GameObject* go = f.h.engine().instantiate("ui/button_binding", f.canvas);
  ASSERT_NE(go, nullptr);
  auto* b = go->find("Play")->getComponent<Button>();
  int clicks = 0;
  b->clicked.subscribe([&] { ++clicks; });
  auto tap = [&] {
    f.events().pointerDown(0, {360, 640});
    f.events().pointerUp(0, {360, 640});
  };
  tap();
  EXPECT_EQ(clicks, 1);
  // The template binds the click to the other button's "press" handler: it clicked too.
  auto* other = go->find("Other")->getComponent<Button>();
  // Subscribed after the first tap, so others counts from the second one, which also brings clicks
  // to 2.
  int others = 0;
  other->clicked.subscribe([&] { ++others; });
  tap();
  EXPECT_EQ(others, 1);

  b->setInteractable(false);
  tap();
  EXPECT_EQ(clicks, 2);
  b->setInteractable(true);
  // The group is on the parent: b's own flag is true again, yet isInteractable() also takes the
  // groups above it into account.
  auto* group = go->addComponent<CanvasGroup>();
  group->interactable = false;
  EXPECT_FALSE(b->isInteractable());
  tap();
  EXPECT_EQ(clicks, 2);
  group->interactable = true;
  tap();
  EXPECT_EQ(clicks, 3);

  // Pressed and disabled tints reach the target graphic.
  auto* img = b->targetGraphic();
  f.events().pointerDown(0, {360, 640});
  // Tints fade in over time, so the frames in these 0.2 s are needed before the colour can be
  // compared.
  f.h.stepSeconds(0.2);
  EXPECT_EQ(img->currentTint(), b->pressedColor);
  f.events().pointerUp(0, {360, 640});
  b->setInteractable(false);
  f.h.stepSeconds(0.2);
  EXPECT_EQ(img->currentTint(), b->disabledColor);
}

TEST(Toggle, GroupKeepsOneOnAndMarksFollow) {
  UiFixture f;
  GameObject* g = f.rect("Group", {10, 10});
  auto* group = g->addComponent<ToggleGroup>();
  std::vector<Toggle*> ts;
  for (int i = 0; i < 3; ++i) {
    // The centres are at x = 160, 360 and 560, which are the values passed to tapAt.
    GameObject* t = f.rect(("T" + std::to_string(i)).c_str(), {100, 100}, {-200.0f + 200.0f * float(i), 0});
    t->addComponent<Image>();
    // The mark lies on top of its toggle, so a tap at the centre hits the mark first and has to be
    // passed up to the Toggle on the parent.
    Image* mark = f.image("Mark", {50, 50}, {0, 0}, t);
    auto* tog = t->addComponent<Toggle>();
    tog->graphic = mark;
    tog->setGroup(group);
    ts.push_back(tog);
  }
  std::vector<std::pair<int, bool>> changes;
  // Subscribed after the toggles have joined the group, so changes holds nothing from the setup. i
  // is captured by value because each listener needs its own index after the loop has ended.
  for (int i = 0; i < 3; ++i) ts[size_t(i)]->valueChanged.subscribe([&, i](bool on) { changes.push_back({i, on}); });
  auto tapAt = [&](float x) {
    f.events().pointerDown(0, {x, 640});
    f.events().pointerUp(0, {x, 640});
  };
  tapAt(160);
  EXPECT_TRUE(ts[0]->isOn());
  tapAt(560);
  EXPECT_FALSE(ts[0]->isOn());
  EXPECT_TRUE(ts[2]->isOn());
  // The order matters: the old toggle reports off before the new one reports on, so a listener
  // does not see two on at once.
  EXPECT_EQ(changes, (std::vector<std::pair<int, bool>>{{0, true}, {0, false}, {2, true}}));
  tapAt(560);  // the group does not allow all off
  EXPECT_TRUE(ts[2]->isOn());
  EXPECT_EQ(ts[2]->graphic->currentTint().a, 1);
  EXPECT_EQ(ts[0]->graphic->currentTint().a, 0);
  group->allowSwitchOff = true;
  tapAt(560);
  EXPECT_FALSE(group->anyTogglesOn());
}

// Finger 1 holds C down while finger 0's click on B runs a handler that hides B and destroys C.
// The event system must finish that click, then take finger 1's release although its pressed
// object is gone. The last tap finds B hidden, so clicks stays at 1 and nothing is selected.
TEST(EventSystem, HandlerThatHidesAndDestroysWidgetsMidEventIsSafe) {
  UiFixture f;
  Button* b = f.button("B", {200, 100});
  Button* c = f.button("C", {200, 100}, {0, 200});
  int clicks = 0;
  b->clicked.subscribe([&] {
    ++clicks;
    b->gameObject().setActive(false);
    f.h.engine().destroy(&c->gameObject());
  });
  f.events().pointerDown(0, {360, 640});
  f.events().pointerDown(1, {360, 840});  // a second finger on the button about to go
  f.events().pointerUp(0, {360, 640});
  EXPECT_EQ(clicks, 1);
  // The step lets the destruction complete before the object is looked up by path.
  f.h.step();
  EXPECT_EQ(f.h.engine().find("Canvas/C"), nullptr);
  f.events().pointerUp(1, {360, 840});
  f.events().pointerDown(0, {360, 640});
  f.events().pointerUp(0, {360, 640});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(f.events().selected(), nullptr);
  f.h.step();
}

}  // namespace
}  // namespace uitest
