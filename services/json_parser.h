#pragma once
// JSON text to a document tree and back, for the promotion documents. Never throws: a text that
// is not JSON gives the reader's error.
#include "engine/platform/json_read.h"

#include <string>
#include <string_view>

namespace bowl {

class JSONParser {
 public:
  JSONParser() = delete;

  static eng::JsonResult<eng::Json> Read(std::string_view strJson) { return eng::parseJson(strJson); }
  // A string's own text, a number's or a boolean's text; an object, an array or null as compact
  // JSON.
  static std::string Write(const eng::Json& data) {
    return data.is_string() ? data.get<std::string>() : eng::dumpJson(data);
  }
};

}  // namespace bowl
