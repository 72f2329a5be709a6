/*
 * Every send overload packs its arguments, in order, into one list of host values and hands it to
 * sendValues, the one place that calls the bridge's send. The activity handle comes from jo(),
 * which getUUID shares. The constructor only binds the bridge.
 */
#include "services/android_manager.h"

#include "engine/base/log.h"

namespace bowl {

AndroidManager::AndroidManager() : _bridge(eng::HostBridge::of(eng::engine())) {}

eng::HostActivity AndroidManager::jo() {
  // The handle is fetched on the first call and kept for this object's life; later calls do not
  // ask the bridge again.
  if (!_jo) _jo = _bridge.currentActivity();
  return *_jo;
}

void AndroidManager::sendValues(int type, std::vector<eng::HostValue> payload) {
  _bridge.send(jo(), int32_t(type), payload);
}

void AndroidManager::send(int type) { sendValues(type, {}); }
void AndroidManager::send(int type, int data) { sendValues(type, {int32_t(data)}); }
void AndroidManager::send(int type, const std::string& data) { sendValues(type, {data}); }
void AndroidManager::send(int type, const std::string& strData, int intData) {
  sendValues(type, {strData, int32_t(intData)});
}
void AndroidManager::send(int type, const std::vector<uint8_t>& data) { sendValues(type, {data}); }
void AndroidManager::send(int type, int data, const std::vector<uint8_t>& byteArray) {
  sendValues(type, {int32_t(data), byteArray});
}
void AndroidManager::send(int type, const std::string& strData0, const std::string& strData1,
                          const std::string& strData2) {
  sendValues(type, {strData0, strData1, strData2});
}

std::string AndroidManager::getUUID(std::string* error) {
  eng::HostAnswer a = _bridge.deviceUuid(jo());
  if (!a.ok()) {
    eng::logWarning("android: the device id could not be had: {}", a.error);
    if (error) *error = a.error;
    return {};
  }
  // Both a failure and a null id return the empty text, so a cleared error is how the caller tells
  // them apart.
  if (error) error->clear();
  return a.text.value_or(std::string());
}

}  // namespace bowl
