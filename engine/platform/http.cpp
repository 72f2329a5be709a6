/*
 * Runs HTTP transfers on one curl multi handle without blocking the frame. Each send builds a
 * Transfer, which owns the easy handle and the buffers curl uses, and files it in _transfers under
 * its id; a request that cannot start is filed too, with its reason. frameBegin moves refused and
 * completed transfers out of the map, turns each into an HttpResponse, and calls the callbacks
 * through finish once its loops are done. The map and the multi handle have no lock, so calls
 * belong on the thread that polls.
 */
#include "engine/platform/http.h"

#include "engine/base/log.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>

namespace eng {

// Curl keeps raw pointers to this object, its errorBuffer and its postFields, so it stays at one
// address behind a unique_ptr while the easy handle exists.
struct Http::Transfer {
  HttpRequestId id = 0;
  CURL* easy = nullptr;
  HttpCallback done;
  std::weak_ptr<void> owner;
  // Tells a request without an owner from one whose owner is gone: the weak pointer reads as
  // expired in both cases.
  bool owned = false;
  std::string url;
  std::string body;
  std::string postFields;
  size_t maxBody = 0;
  bool oversize = false;
  std::string failure;  // refused before it started: reported at the next poll
  char errorBuffer[CURL_ERROR_SIZE] = {};
  // This body runs before the members are destroyed, so curl lets go of the buffers while they
  // still exist.
  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
  }
};

namespace {
void globalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Curl's write callback; taking fewer bytes than offered aborts the transfer. With maxBody 10 and
// 8 bytes held, a chunk of 2 fits, while a chunk of 3 sets oversize and is dropped whole. The
// count is of decompressed bytes.
size_t onData(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Http::Transfer*>(user);
  size_t n = size * count;
  if (t->body.size() + n > t->maxBody) {
    t->oversize = true;
    return 0;  // curl stops with a write error
  }
  t->body.append(data, n);
  return n;
}

bool httpScheme(const std::string& url) {
  auto colon = url.find(':');
  if (colon == std::string::npos) return false;
  std::string scheme = url.substr(0, colon);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return (scheme == "http" || scheme == "https") && url.compare(colon, 3, "://") == 0;
}

// Loopback never goes through a proxy; a user's own no_proxy list still counts.
std::string noProxyList() {
  // Setting CURLOPT_NOPROXY makes curl ignore these environment variables, so their entries are
  // merged in here.
  std::string list = "localhost,127.0.0.1,::1";
  for (const char* var : {"no_proxy", "NO_PROXY"})
    if (const char* v = std::getenv(var); v && *v) {
      list += ",";
      list += v;
    }
  return list;
}

// Curl reads 0 as its default rather than "at once", so zero and negative times become 1 ms.
// Others round to the nearest: 2.5 s gives 2500.
long millis(double seconds) { return seconds <= 0 ? 1L : long(seconds * 1000.0 + 0.5); }
}  // namespace

Http::Http(Engine& engine) : Service(engine) {
  globalInit();
  _multi = curl_multi_init();
  if (!_multi) logError("http: could not start the HTTP client; every request will fail");
}

Http::~Http() {
  // A transfer with a failure text never entered the multi handle, so there is nothing to remove.
  // Curl wants easy handles removed, then freed, and the multi handle cleaned up last. Callbacks
  // still pending are dropped uncalled.
  for (auto& [id, t] : _transfers)
    if (t->easy && t->failure.empty()) curl_multi_remove_handle(_multi, t->easy);
  _transfers.clear();
  if (_multi) curl_multi_cleanup(_multi);
}

std::string Http::encodeFields(const HttpFields& fields) {
  std::string out;
  for (auto& [k, v] : fields) {
    if (!out.empty()) out += '&';
    char* ek = curl_easy_escape(nullptr, k.data(), int(k.size()));
    char* ev = curl_easy_escape(nullptr, v.data(), int(v.size()));
    if (ek) out += ek;
    out += '=';
    if (ev) out += ev;
    curl_free(ek);
    curl_free(ev);
  }
  return out;
}

HttpRequestId Http::send(HttpRequest request, HttpCallback done) { return start(std::move(request), std::move(done), {}, false); }

HttpRequestId Http::send(HttpRequest request, const Object& owner, HttpCallback done) {
  return start(std::move(request), std::move(done), owner.lifeToken(), true);
}

HttpRequest Http::request(std::string url, HttpMethod method, HttpFields fields) const {
  HttpRequest r = _defaults;
  r.url = std::move(url);
  r.method = method;
  r.fields = std::move(fields);
  return r;
}

HttpRequestId Http::get(std::string url, HttpCallback done) { return send(request(std::move(url)), std::move(done)); }

HttpRequestId Http::post(std::string url, HttpFields form, HttpCallback done) {
  return send(request(std::move(url), HttpMethod::Post, std::move(form)), std::move(done));
}

HttpRequestId Http::start(HttpRequest req, HttpCallback done, std::weak_ptr<void> owner, bool owned) {
  auto t = std::make_unique<Transfer>();
  // Ids start at 1, so 0 names no request.
  t->id = ++_next;
  t->done = std::move(done);
  t->owner = std::move(owner);
  t->owned = owned;
  t->maxBody = req.maxBodyBytes;
  t->url = req.url;
  if (req.method == HttpMethod::Get && !req.fields.empty())
    t->url += (t->url.find('?') == std::string::npos ? "?" : "&") + encodeFields(req.fields);

  // The first reason that applies wins, and the easy handle is made only once the address has
  // passed. The character check matters because c_str() below would end the address at a NUL.
  if (!httpScheme(req.url)) t->failure = "only http and https addresses are allowed";
  else if (t->url.find_first_of(std::string("\0\r\n", 3)) != std::string::npos) t->failure = "malformed address";
  else if (!_multi) t->failure = "the HTTP client is not running";
  else if (!(t->easy = curl_easy_init())) t->failure = "could not start a request";

  if (t->failure.empty()) {
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, t->url.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, millis(req.timeoutSeconds));
    // Connecting gets no more time than the whole request: limits of 10 s to connect and 5 s in
    // total give 5 s for both.
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, millis(std::min(req.connectTimeoutSeconds, req.timeoutSeconds)));
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    // This lets curl refuse a reply by its announced length, before the body arrives; onData
    // catches replies that announce none or grow when decompressed.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(req.maxBodyBytes));
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_USERAGENT, "tenpin-tilt");
    static const std::string noProxy = noProxyList();
    curl_easy_setopt(e, CURLOPT_NOPROXY, noProxy.c_str());
    if (req.method == HttpMethod::Post) {
      // Curl does not copy CURLOPT_POSTFIELDS, so the form text has to live in the Transfer until
      // the request ends.
      t->postFields = encodeFields(req.fields);
      curl_easy_setopt(e, CURLOPT_POST, 1L);
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(t->postFields.size()));
      curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->postFields.c_str());
    }
    if (CURLMcode mc = curl_multi_add_handle(_multi, e); mc != CURLM_OK) t->failure = curl_multi_strerror(mc);
  }
  HttpRequestId id = t->id;
  _transfers.emplace(id, std::move(t));
  return id;
}

// An id that is not in the map is ignored. The handle must leave the multi handle before erase
// frees it.
void Http::cancel(HttpRequestId id) {
  auto it = _transfers.find(id);
  if (it == _transfers.end()) return;
  if (it->second->easy && it->second->failure.empty()) curl_multi_remove_handle(_multi, it->second->easy);
  _transfers.erase(it);
}

void Http::waitForActivity(int ms) {
  if (_multi) curl_multi_poll(_multi, nullptr, 0, ms, nullptr);
}

void Http::finish(std::unique_ptr<Transfer> t, HttpResponse r) {
  if (!t->done) return;
  // Checked just before the call, so a callback that destroys the owner of a later reply in the
  // same frame silences that one too.
  if (t->owned && t->owner.expired()) return;
  t->done(r);
}

void Http::frameBegin() {
  std::vector<std::pair<std::unique_ptr<Transfer>, HttpResponse>> finished;

  // Requests refused before they started report now, like any other.
  for (auto it = _transfers.begin(); it != _transfers.end();) {
    if (!it->second->failure.empty()) {
      HttpResponse r;
      r.error = it->second->failure;
      r.url = it->second->url;
      finished.emplace_back(std::move(it->second), std::move(r));
      it = _transfers.erase(it);
    } else {
      ++it;
    }
  }

  if (_multi && !_transfers.empty()) {
    int running = 0;
    curl_multi_perform(_multi, &running);
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(_multi, &left)) {
      if (m->msg != CURLMSG_DONE) continue;
      Transfer* raw = nullptr;
      curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&raw));
      // Copied now because removing the handle below invalidates the message m points to.
      CURLcode code = m->data.result;
      auto it = raw ? _transfers.find(raw->id) : _transfers.end();
      curl_multi_remove_handle(_multi, m->easy_handle);
      if (it == _transfers.end()) continue;
      Transfer& t = *it->second;
      HttpResponse r;
      long status = 0;
      curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
      char* effective = nullptr;
      curl_easy_getinfo(t.easy, CURLINFO_EFFECTIVE_URL, &effective);
      r.url = effective ? effective : t.url;
      // Tested first, since stopping in onData also gives a curl error, whose text would not
      // mention the cap.
      if (t.oversize || code == CURLE_FILESIZE_EXCEEDED) {
        r.error = fmt::format("reply larger than {} bytes", t.maxBody);
      } else if (code != CURLE_OK) {
        r.error = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(code);
      } else {
        r.status = int(status);
        r.body = std::move(t.body);
        if (status < 200 || status >= 300) r.error = fmt::format("HTTP status {}", status);
      }
      // A transfer can break after its headers came: a time-out halfway through a 200 reply
      // reports status 200 with an error and no body.
      if (code != CURLE_OK) r.status = int(status);
      finished.emplace_back(std::move(it->second), std::move(r));
      _transfers.erase(it);
    }
  }

  // Callbacks run last: they may send or cancel requests.
  for (auto& [t, r] : finished) finish(std::move(t), std::move(r));
}

}  // namespace eng
