// The JSON reader on arbitrary text: parse, read typed members, write back.
#include "engine/platform/json_read.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto doc = eng::parseJson(text);
  if (!doc) return 0;
  eng::JsonObjectReader r(*doc, "fuzz");
  (void)r.get<int32_t>("save_version", 0);
  (void)r.get<int64_t>("gold", 5000);
  (void)r.get<bool>("sound", true);
  (void)r.get<float>("f", 0);
  (void)r.get<std::string>("owned_ball", "");
  (void)r.text("RATE", "");
  if (const eng::Json* list = r.array("PACKAGE"))
    for (const auto& item : *list) {
      eng::JsonObjectReader entry(item);
      (void)entry.text("AOS_PACKAGE", "empty");
    }
  std::string again = eng::dumpJson(*doc);
  // What we write must read back.
  if (!eng::parseJson(again)) __builtin_trap();
  return 0;
}
