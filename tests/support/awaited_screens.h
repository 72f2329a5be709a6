#pragma once
// Popups and screens the menus open by name before their templates exist: opening one logs
// "can not load UI '<name>'" and changes nothing. Tests that hold a shipped scene to a clean log
// let these lines pass; a name leaves the list when its template ships.
#include <array>
#include <string>
#include <string_view>

namespace test {

inline bool isAwaitedScreenLine(std::string_view line) {
  static constexpr std::array<std::string_view, 7> kAwaited{"AttendancePopup", "CrossPopup", "ShopPopup",
                                                            "SettingPopup",    "QuitPopup",  "ProfileUI",
                                                            "BettingPopup"};
  for (std::string_view name : kAwaited)
    if (line == "can not load UI '" + std::string(name) + "'") return true;
  return false;
}

}  // namespace test
