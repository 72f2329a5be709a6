#pragma once
// HTTP for the publishing layer: GET and form POST requests tagged with the caller's id, each
// reported once through OnHttpResponse, in a later frame, failed ones too (listeners check the
// reply's error state). Over the engine's client, whose time-out and size cap stand: a stalled
// request reports once as failed. No retries. Lives on its own object "HttpManager", kept across
// scenes. Nothing in the game listens today.
#include "engine/platform/http.h"
#include "engine/base/event.h"
#include "engine/scene/component.h"

#include <cstdint>
#include <string>

namespace bowl {

class HttpManager : public eng::Component {
 public:
  static HttpManager& Instance();

  // (nID, the finished request's reply)
  eng::Event<int32_t, const eng::HttpResponse&> OnHttpResponse;

  void Get(int32_t nID, std::string strUrl);
  // The fields go as a URL-encoded form, in the order given.
  void Post(int32_t nID, std::string strUrl, eng::HttpFields data);

 private:
  void WaitForRequest(int32_t nID, eng::HttpRequest request);
  [[maybe_unused]] int32_t _nRequestID = 0;  // kept from the game's first version; not used
};

}  // namespace bowl
