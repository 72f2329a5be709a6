/*
 * Drives AndroidManager against a host bridge that keeps every message in memory. Fixture starts a
 * headless engine, puts the recording bridge in as its HostBridge service and builds the manager
 * last, so sends and device id queries can be read back from the bridge. The tests then compare
 * tables of calls with the recorded payloads, answers and log lines.
 */
#include "services/android_manager.h"

#include "core/def.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <functional>

using bowl::AndroidManager;
using eng::HostActivity;
using eng::HostAnswer;
using eng::HostValue;

namespace {
// Records what reaches the host and answers the device id as told.
class RecordingHost : public eng::HostBridge {
 public:
  using HostBridge::HostBridge;
  struct Sent {
    uint64_t activity;
    int32_t kind;
    std::vector<HostValue> payload;
  };
  std::vector<Sent> sent;
  int activityReads = 0;
  std::function<HostAnswer()> uuid = [] { return HostAnswer{"id-1", {}}; };

  // Each read gives a new handle, 10, then 20, then 30, so a recorded send shows which read its
  // activity came from.
  HostActivity currentActivity() override { return {uint64_t(++activityReads) * 10}; }
  void send(HostActivity a, int32_t kind, std::span<const HostValue> payload) override {
    // The span only borrows the caller's values, so they are copied here to outlive the call.
    sent.push_back({a.handle, kind, {payload.begin(), payload.end()}});
  }
  HostAnswer deviceUuid(HostActivity) override { return uuid(); }
  HostAnswer crossCountry() override { return {}; }
  HostAnswer crossLanguage() override { return {}; }
  HostAnswer networkCountryIso(HostActivity) override { return {}; }
  HostAnswer packageName(HostActivity) override { return {}; }
  void showToast(HostActivity, std::string_view) override {}
  void deleteOrderId(std::string_view) override {}
  void onQuit() override {}
  void toastText(std::string_view) override {}
  HostAnswer skuInfo(std::string_view) override { return {}; }
};

// Members are built in this order and destroyed in reverse: the engine must exist before the
// bridge is registered in it, and the manager goes away while both are still there.
struct Fixture {
  test::Harness h;
  // The downcast holds because the object registered in this same expression is a RecordingHost.
  RecordingHost& host = static_cast<RecordingHost&>(
      h.engine().setServiceAs<eng::HostBridge>(std::make_unique<RecordingHost>(h.engine())));
  AndroidManager android;
};

using Bytes = std::vector<uint8_t>;
}  // namespace

TEST(AndroidManager, EverySendShapePassesTheKindFirstThenThePayloadInOrder) {
  Fixture f;
  // The zero in the middle and the 255 would show a payload cut at a null byte or widened as
  // signed.
  const Bytes bytes{3, 0, 255};
  struct Row {
    std::function<void(AndroidManager&)> call;
    std::vector<HostValue> expected;
  };
  const int toast = int(bowl::Def::MESSAGE::TOAST);
  const std::vector<Row> rows = {
      {[&](AndroidManager& a) { a.send(toast); }, {}},
      {[&](AndroidManager& a) { a.send(toast, 7); }, {7}},
      {[&](AndroidManager& a) { a.send(toast, std::string("hi")); }, {std::string("hi")}},
      {[&](AndroidManager& a) { a.send(toast, std::string("s"), -2); }, {std::string("s"), -2}},
      {[&](AndroidManager& a) { a.send(toast, bytes); }, {bytes}},
      {[&](AndroidManager& a) { a.send(toast, 9, bytes); }, {9, bytes}},
      {[&](AndroidManager& a) { a.send(toast, std::string("a"), std::string("b"), std::string("c")); },
       {std::string("a"), std::string("b"), std::string("c")}},
  };
  for (auto& r : rows) r.call(f.android);
  // Stops the test on a missing or doubled send; after it, row i and sent[i] belong together and
  // the indexing below stays in range.
  ASSERT_EQ(f.host.sent.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    // Compared with a plain number, so renumbering the enum fails here even though the calls above
    // use its name.
    EXPECT_EQ(f.host.sent[i].kind, 60);
    EXPECT_EQ(f.host.sent[i].payload, rows[i].expected);
    EXPECT_EQ(f.host.sent[i].activity, 10u) << "every send goes to the activity read first";
  }
  EXPECT_EQ(f.host.activityReads, 1) << "the host activity is read once";
  EXPECT_EQ(int(bowl::Def::MESSAGE::NONE), 28);
}

TEST(AndroidManager, DeviceIdAnswersNeverThrowAndGiveTextOrAReason) {
  struct Row {
    const char* name;
    HostAnswer answer;
    std::string id, error;
  };
  const Row rows[] = {
      {"an id", {"abc-123", {}}, "abc-123", ""},
      {"null", {std::nullopt, {}}, "", ""},
      {"empty", {std::string(), {}}, "", ""},
      {"a failing call", {std::nullopt, "ClassNotFoundException"}, "", "ClassNotFoundException"},
  };
  for (auto& r : rows) {
    SCOPED_TRACE(r.name);
    Fixture f;
    f.host.uuid = [&] { return r.answer; };
    // A value left from earlier must be cleared on success too: the first row expects an empty
    // error, not "stale".
    std::string error = "stale";
    EXPECT_EQ(f.android.getUUID(&error), r.id);
    EXPECT_EQ(error, r.error);
    // A null or empty id counts as no id without a reason, so it logs nothing; only the failing
    // call does.
    EXPECT_EQ(f.h.log().contains("could not be had"), !r.error.empty());
  }
}

TEST(AndroidManager, FixedAnswers) {
  Fixture f;
  EXPECT_EQ(f.android.getNationalCode(), "none");
  EXPECT_EQ(f.android.getLanguageCode(), "en");
  EXPECT_EQ(f.android.getVersionName(), "1.0.0");
}
