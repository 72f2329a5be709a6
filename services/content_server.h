#pragma once
// The address of the content server that the promotion pages and the push-topic list come from.
// It is a setting in data ("project/content_server": {"address": "https://host"}), empty as
// shipped: then nothing is fetched from it, and the first ask says so once in the log.
#include "engine/scene/engine.h"

#include <optional>
#include <string>
#include <string_view>

namespace bowl {

class ContentServer : public eng::Service {
 public:
  explicit ContentServer(eng::Engine& engine);

  const std::string& address() const { return _address; }
  // An http or https address without a path; anything else is refused with a log line and
  // leaves no address. Tests point it at their loopback server.
  void setAddress(std::string_view address);
  // The address followed by `path` ("/a/b.json"); nullopt (logged once) when no address is set.
  std::optional<std::string> url(std::string_view path);

 private:
  std::string _address;
  bool _toldEmpty = false;
};

}  // namespace bowl
