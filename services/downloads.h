#pragma once
// The two download components. Both keep a download only when it is what it should be, and write
// it into the cache folder (see download_cache.h); otherwise the older file stays, with one log
// line. A failed write is logged and skipped.
//
// JSONLoader fetches the push-topic list from the content server when it starts and at each
// Push_Start, into "cache/topic_push.json", only from a 2xx reply that parses as JSON. Nothing in
// the game reads that file yet.
// ImageLoader fetches a file by URL, kept only from a 2xx reply that decodes as an image within
// the decoder's limits, under the URL's cache name.
#include "engine/platform/http.h"
#include "engine/scene/component.h"

#include <string>
#include <string_view>

namespace bowl {

class JSONLoader : public eng::Component {
 public:
  static void reflect(eng::TypeBuilder<JSONLoader>& t);
  // Where the list lives on the content server, and where it is kept.
  static constexpr std::string_view kPushPath = "/Firebase_Topic_Push/firebase_topic_push.json";
  static constexpr std::string_view kPushFile = "cache/topic_push.json";

  void start() override { Push_Start(); }
  void Push_Start();

 private:
  std::string strJSONUrl;  // kept from the game's first version; the address is the content server's
};

class ImageLoader : public eng::Component {
 public:
  void Start_ImageLoad(std::string strUrl);
};

}  // namespace bowl
