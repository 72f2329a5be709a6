/*
 * Both components send a GET through the engine's HTTP client and handle the reply in a callback:
 * keepable() decides whether the body is worth keeping, then keep() writes it through Files. Each
 * passes itself as the request's owner, so a reply that comes after the component is gone is
 * dropped and the captured pointer is not used.
 */
#include "services/downloads.h"

#include "services/content_server.h"
#include "services/download_cache.h"
#include "engine/platform/files.h"
#include "engine/platform/image_decoder.h"
#include "engine/platform/json_read.h"
#include "engine/scene/types.h"
#include "engine/base/log.h"

namespace bowl {

namespace {

// Whether a reply may be kept; else one log line says why not.
template <class Check>
bool keepable(const eng::HttpResponse& r, std::string_view what, std::string_view url, Check&& check) {
  // An empty reason means the reply is accepted. The content check runs last, so it only sees a
  // successful reply with a body.
  std::string why;
  if (!r.ok()) why = r.error;
  else if (r.body.empty()) why = "the reply is empty";
  else why = check(r);
  if (why.empty()) return true;
  eng::logWarning("{}: {} was not kept ({}); the older file stays", what, url, why);
  return false;
}

void keep(eng::Engine& e, std::string_view what, std::string_view path, const eng::HttpResponse& r) {
  // Files logs why a write failed; the download is then skipped.
  if (!e.service<eng::Files>().write(path, r.bytes())) eng::logWarning("{}: '{}' was not written; skipped", what, path);
}

}  // namespace

void JSONLoader::reflect(eng::TypeBuilder<JSONLoader>& t) { t.field("strJSONUrl", &JSONLoader::strJSONUrl); }

void JSONLoader::Push_Start() {
  auto url = engine().service<ContentServer>().url(kPushPath);
  if (!url) return;
  auto& http = engine().service<eng::Http>();
  http.send(http.request(*url), *this, [this, u = *url](const eng::HttpResponse& r) {
    // Only the syntax is tested: any JSON value passes, whatever its shape.
    auto isJson = [](const eng::HttpResponse& r) {
      auto doc = eng::parseJson(r.text());
      return doc ? std::string() : "not JSON: " + doc.error;
    };
    if (keepable(r, "push topics", u, isJson)) keep(engine(), "push topics", kPushFile, r);
  });
}

void ImageLoader::Start_ImageLoad(std::string strUrl) {
  auto& http = engine().service<eng::Http>();
  http.send(http.request(strUrl), *this, [this, strUrl](const eng::HttpResponse& r) {
    auto isImage = [this](const eng::HttpResponse& r) {
      // The decoded picture serves as a test only and is thrown away; the bytes are stored as they
      // came.
      auto image = engine().service<eng::ImageDecoder>().decode(r.bytes());
      return image ? std::string() : "not an image we take: " + image.error;
    };
    if (keepable(r, "image download", strUrl, isImage)) keep(engine(), "image download", cachePath(strUrl), r);
  });
}

ENG_REGISTER(JSONLoader);
ENG_REGISTER(ImageLoader);

}  // namespace bowl
