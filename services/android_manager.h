#pragma once
// The game's generic channel to the host activity: one `send` in seven shapes that hands a
// message kind (Def::MESSAGE, as an int) and a payload to the activity's "send", and four device
// queries. A plain class over the engine's host bridge; the activity is read once, on first use.
// Nothing in the game makes one today: the kinds name host services (online match, sign-in,
// achievements, purchases, banners...) that no screen reaches through this channel.
#include "engine/platform/host_bridge.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bowl {

class AndroidManager {
 public:
  // Over the current engine's bridge.
  AndroidManager();
  explicit AndroidManager(eng::HostBridge& bridge) : _bridge(bridge) {}

  void send(int type);
  void send(int type, int data);
  void send(int type, const std::string& data);
  void send(int type, const std::string& strData, int intData);
  void send(int type, const std::vector<uint8_t>& data);
  void send(int type, int data, const std::vector<uint8_t>& byteArray);
  void send(int type, const std::string& strData0, const std::string& strData1, const std::string& strData2);

  // The device's id; the empty text when the host answers null or nothing. A failing call gives
  // the empty text too, with the host's reason in `error` (and one log line without the id).
  std::string getUUID(std::string* error = nullptr);
  // Fixed answers: the game asks the device for none of them.
  std::string getNationalCode() const { return "none"; }
  std::string getLanguageCode() const { return "en"; }
  std::string getVersionName() const { return "1.0.0"; }

 private:
  eng::HostActivity jo();
  void sendValues(int type, std::vector<eng::HostValue> payload);
  eng::HostBridge& _bridge;
  std::optional<eng::HostActivity> _jo;
};

}  // namespace bowl
