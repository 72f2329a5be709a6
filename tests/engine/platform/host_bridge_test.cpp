#include "engine/platform/host_bridge.h"

#include "engine/platform/files.h"
#include "engine/platform/settings_store.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

using eng::DesktopHost;
using eng::HostBridge;

TEST(DesktopHost, LocaleGivesCountryAndLanguage) {
  struct Row {
    const char* locale;
    const char* language;
    const char* country;
  };
  const Row rows[] = {
      {"de_AT.UTF-8", "de", "at"}, {"C", "", ""},         {"POSIX", "", ""},        {"", "", ""},
      {"fr", "fr", ""},           {"pt_BR@euro", "pt", "br"}, {"en-GB", "en", "gb"}, {"x1_Z9", "", ""},
      {"de_A/T", "de", ""},
  };
  for (auto& r : rows) {
    SCOPED_TRACE(r.locale);
    test::Harness h;
    DesktopHost host(h.engine(), r.locale);
    EXPECT_EQ(host.crossLanguage().text, r.language);
    EXPECT_EQ(host.crossCountry().text, r.country);
  }
}

TEST(DesktopHost, AnswersLikeADesktop) {
  test::Harness h;
  HostBridge& host = HostBridge::of(h.engine());
  EXPECT_NE(dynamic_cast<DesktopHost*>(&host), nullptr) << "the desktop stands in by default";
  auto activity = host.currentActivity();
  EXPECT_TRUE(activity);
  EXPECT_EQ(host.networkCountryIso(activity).text, "");
  EXPECT_EQ(host.packageName(activity).text, std::string(eng::kDesktopPackageName));
  host.send(activity, 60, std::vector<eng::HostValue>{std::string("x"), 4});
  host.showToast(activity, "Saved");
  EXPECT_TRUE(h.log().contains("send kind 60 with text, int"));
  EXPECT_TRUE(h.log().contains("toast \"Saved\""));
}

TEST(DesktopHost, TheDeviceIdIsMadeOnceKeptAcrossRunsAndNeverLogged) {
  test::Harness owner;  // owns the data folder that the two runs below share
  const std::filesystem::path dir = owner.dataDir();
  std::string first;
  {
    test::Harness h(test::HarnessOptions{.dataDir = dir});
    auto& host = HostBridge::of(h.engine());
    first = *host.deviceUuid(host.currentActivity()).text;
    EXPECT_EQ(first.size(), 36u);
    EXPECT_TRUE(*host.deviceUuid(host.currentActivity()).text == first);
    EXPECT_FALSE(h.log().contains(first));
  }
  {
    test::Harness h(test::HarnessOptions{.dataDir = dir});
    auto& host = HostBridge::of(h.engine());
    EXPECT_TRUE(*host.deviceUuid(host.currentActivity()).text == first) << "the same data folder keeps the id";
    EXPECT_FALSE(h.log().contains(first));
  }
  // Comparisons above and below print no id when they fail.
  {
    // Another data folder is another device; a damaged stored id is replaced with a log line.
    test::Harness h;
    h.engine().service<eng::SettingsStore>().setString(DesktopHost::kDeviceIdKey, "../../not an id");
    auto& host = HostBridge::of(h.engine());
    std::string other = *host.deviceUuid(host.currentActivity()).text;
    EXPECT_EQ(other.size(), 36u);
    EXPECT_TRUE(other != first);
    EXPECT_TRUE(h.log().contains("stored device id is not one"));
    EXPECT_FALSE(h.log().contains(other));
  }
}
