#include "services/http_manager.h"

#include "core/singleton.h"
#include "engine/scene/types.h"

namespace bowl {

HttpManager& HttpManager::Instance() { return Persistent<HttpManager>::instance("HttpManager"); }

void HttpManager::Get(int32_t nID, std::string strUrl) {
  WaitForRequest(nID, engine().service<eng::Http>().request(std::move(strUrl)));
}

void HttpManager::Post(int32_t nID, std::string strUrl, eng::HttpFields data) {
  WaitForRequest(nID, engine().service<eng::Http>().request(std::move(strUrl), eng::HttpMethod::Post, std::move(data)));
}

void HttpManager::WaitForRequest(int32_t nID, eng::HttpRequest request) {
  // The client reports on the main thread in a later frame; a reply that comes after this object
  // is gone is dropped.
  engine().service<eng::Http>().send(std::move(request), *this,
                                     [this, nID](const eng::HttpResponse& r) { OnHttpResponse.raise(nID, r); });
}

ENG_REGISTER(HttpManager);

}  // namespace bowl
