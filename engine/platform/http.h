#pragma once
// HTTP client on libcurl's multi interface, polled once per frame from frameBegin(): no threads,
// and every request reports exactly once, on the main thread, in a later frame than the one that
// sent it. Only http and https, also for redirects; TLS certificates and host names are verified;
// each request has a time-out and a cap on the reply's size.
#include "engine/scene/engine.h"
#include "engine/base/object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

typedef void CURLM;

namespace eng {

enum class HttpMethod { Get, Post };

using HttpFields = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string url;
  HttpMethod method = HttpMethod::Get;
  // GET: added to the URL's query. POST: the form body (application/x-www-form-urlencoded), in
  // this order.
  HttpFields fields;
  double timeoutSeconds = 30;
  double connectTimeoutSeconds = 10;
  size_t maxBodyBytes = 8u << 20;
};

struct HttpResponse {
  int status = 0;     // 0 when no reply arrived
  std::string error;  // empty for a reply with a 2xx status; else why the request failed
  std::string body;   // the reply's bytes, kept also for an error status
  std::string url;    // where the reply came from, after redirects
  bool ok() const { return error.empty(); }
  const std::string& text() const { return body; }
  std::span<const uint8_t> bytes() const { return {reinterpret_cast<const uint8_t*>(body.data()), body.size()}; }
};

using HttpRequestId = uint64_t;
using HttpCallback = std::function<void(const HttpResponse&)>;

class Http : public Service {
 public:
  explicit Http(Engine& engine);
  ~Http() override;

  HttpRequestId send(HttpRequest request, HttpCallback done);
  // The callback is dropped when `owner` is destroyed before the reply (components use this).
  HttpRequestId send(HttpRequest request, const Object& owner, HttpCallback done);
  // The time-outs and the size cap that request(), get() and post() start from.
  const HttpRequest& defaults() const { return _defaults; }
  void setDefaults(const HttpRequest& limits) { _defaults = limits; }
  // A request of `url` with the defaults' limits.
  HttpRequest request(std::string url, HttpMethod method = HttpMethod::Get, HttpFields fields = {}) const;

  HttpRequestId get(std::string url, HttpCallback done);
  HttpRequestId post(std::string url, HttpFields form, HttpCallback done);
  // Stops a request; its callback is not called.
  void cancel(HttpRequestId id);
  size_t pending() const { return _transfers.size(); }

  // Sleeps until there is network activity or `ms` passed; for tests and tools that wait on a
  // reply. The frame loop never waits.
  void waitForActivity(int ms);

  int order() const override { return -50; }
  void frameBegin() override;

  // "a=1&b=x%20y": the fields percent-encoded.
  static std::string encodeFields(const HttpFields& fields);

  struct Transfer;  // one request in flight (internal)

 private:
  HttpRequestId start(HttpRequest request, HttpCallback done, std::weak_ptr<void> owner, bool owned);
  void finish(std::unique_ptr<Transfer> t, HttpResponse r);
  HttpRequest _defaults;
  CURLM* _multi = nullptr;
  HttpRequestId _next = 0;
  std::unordered_map<HttpRequestId, std::unique_ptr<Transfer>> _transfers;
};

}  // namespace eng
