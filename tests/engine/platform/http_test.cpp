#include "engine/platform/http.h"

#include "tests/support/loopback_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using eng::Http;
using eng::HttpRequest;
using eng::HttpResponse;
using namespace std::chrono_literals;

namespace {
using test::HeldPort;
using test::pump;

// The routes of these tests.
class TestServer : public test::LoopbackServer {
 public:
  TestServer() : LoopbackServer(routes) {}

 private:
  static void routes(LoopbackServer& self, httplib::Server& srv) {
    srv.Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
      std::string out = req.method;
      for (auto& [k, v] : req.params) out += "|" + k + "=" + v;
      res.set_content(out, "text/plain");
    });
    srv.Post("/form", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
    });
    srv.Get("/bytes", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string("\x89PNG\0\x01\xFF", 7), "image/png");
    });
    srv.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no such page", "text/plain");
    });
    srv.Get("/slow", [&self](const httplib::Request& req, httplib::Response& res) {
      self.stall(std::stoi(req.get_param_value("ms")));
      res.set_content("finally", "text/plain");
    });
    srv.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(64 * 1024, 'x'), "application/octet-stream");
    });
    srv.Get("/chunked", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
        std::string block(4096, 'c');
        if (offset >= 64 * 1024) {
          sink.done();
          return true;
        }
        return sink.write(block.data(), block.size());
      });
    });
    srv.Get("/hop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/echo?hopped=1"); });
    srv.Get("/to-ftp", [&self](const httplib::Request&, httplib::Response& res) { res.set_redirect(self.base("ftp") + "/x"); });
    srv.Get("/to-file", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/passwd"); });
  }
};

struct Replies {
  std::vector<HttpResponse> got;
  std::vector<std::thread::id> threads;
  eng::HttpCallback add() {
    return [this](const HttpResponse& r) {
      got.push_back(r);
      threads.push_back(std::this_thread::get_id());
    };
  }
};
}  // namespace

TEST(Http, GetWithQueryFieldsAndFormPost) {
  TestServer server;
  test::Harness h;
  auto& http = h.engine().service<Http>();
  Replies a, b, c;
  HttpRequest get;
  get.url = server.url("/echo?fixed=1");
  get.fields = {{"country", "KR"}, {"name", "a b&c=d"}};
  http.send(get, a.add());
  http.post(server.url("/form"), {{"id", "7"}, {"msg", "héllo wörld"}}, b.add());
  http.get(server.url("/bytes"), c.add());
  ASSERT_TRUE(pump(h, [&] { return a.got.size() + b.got.size() + c.got.size() == 3; }));

  ASSERT_TRUE(a.got[0].ok()) << a.got[0].error;
  EXPECT_EQ(a.got[0].status, 200);
  EXPECT_EQ(a.got[0].text(), "GET|country=KR|fixed=1|name=a b&c=d");
  EXPECT_EQ(b.got[0].text(), "application/x-www-form-urlencoded|id=7&msg=h%C3%A9llo%20w%C3%B6rld");
  EXPECT_EQ(c.got[0].bytes().size(), 7u);
  EXPECT_EQ(c.got[0].bytes()[4], 0);
  EXPECT_EQ(c.got[0].url, server.url("/bytes"));
}

TEST(Http, EachRequestReportsOnceOnTheMainThreadInALaterFrame) {
  TestServer server;
  test::Harness h;
  auto& http = h.engine().service<Http>();
  Replies ok, refused;
  http.get(server.url("/echo"), ok.add());
  http.get("ftp://127.0.0.1/x", refused.add());
  EXPECT_TRUE(ok.got.empty());
  EXPECT_TRUE(refused.got.empty()) << "not even a refusal reports inside the call";
  ASSERT_TRUE(pump(h, [&] { return ok.got.size() == 1; }));
  h.step(30);
  EXPECT_EQ(ok.got.size(), 1u);
  EXPECT_EQ(refused.got.size(), 1u);
  EXPECT_EQ(ok.threads[0], std::this_thread::get_id());
  EXPECT_EQ(http.pending(), 0u);
}

TEST(Http, AnErrorStatusIsAFailureThatKeepsTheBody) {
  TestServer server;
  test::Harness h;
  Replies r;
  h.engine().service<Http>().get(server.url("/missing"), r.add());
  ASSERT_TRUE(pump(h, [&] { return !r.got.empty(); }));
  EXPECT_FALSE(r.got[0].ok());
  EXPECT_EQ(r.got[0].status, 404);
  EXPECT_EQ(r.got[0].error, "HTTP status 404");
  EXPECT_EQ(r.got[0].text(), "no such page");
}

TEST(Http, ASlowReplyLetsFramesRunUntilItComes) {
  TestServer server;
  test::Harness h;
  Replies r;
  h.engine().service<Http>().get(server.url("/slow?ms=300"), r.add());
  uint64_t before = h.engine().time().frameCount;
  ASSERT_TRUE(pump(h, [&] { return !r.got.empty(); }));
  EXPECT_GT(h.engine().time().frameCount - before, 5u) << "frames waited for the reply";
  EXPECT_TRUE(r.got[0].ok()) << r.got[0].error;
  EXPECT_EQ(r.got[0].text(), "finally");
}

TEST(Http, ATimeOutEndsTheRequestOnce) {
  TestServer server;
  test::Harness h;
  Replies r;
  HttpRequest req;
  req.url = server.url("/slow?ms=5000");
  req.timeoutSeconds = 0.2;
  auto start = std::chrono::steady_clock::now();
  h.engine().service<Http>().send(req, r.add());
  ASSERT_TRUE(pump(h, [&] { return !r.got.empty(); }, 4s));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
  EXPECT_FALSE(r.got[0].ok());
  EXPECT_EQ(r.got[0].status, 0);
  EXPECT_NE(r.got[0].error.find("timed out"), std::string::npos) << r.got[0].error;
  EXPECT_TRUE(r.got[0].body.empty());
  pump(h, [] { return false; }, 300ms);
  EXPECT_EQ(r.got.size(), 1u);
}

TEST(Http, ABodyOverTheCapIsRefused) {
  TestServer server;
  test::Harness h;
  auto& http = h.engine().service<Http>();
  Replies sized, chunked, fits;
  for (auto [path, replies, cap] : {std::tuple{"/big", &sized, size_t(1000)}, std::tuple{"/chunked", &chunked, size_t(1000)},
                                    std::tuple{"/big", &fits, size_t(64 * 1024)}}) {
    HttpRequest req;
    req.url = server.url(path);
    req.maxBodyBytes = cap;
    http.send(req, replies->add());
  }
  ASSERT_TRUE(pump(h, [&] { return sized.got.size() + chunked.got.size() + fits.got.size() == 3; }));
  for (Replies* r : {&sized, &chunked}) {
    EXPECT_EQ(r->got[0].error, "reply larger than 1000 bytes");
    EXPECT_TRUE(r->got[0].body.empty());
  }
  EXPECT_TRUE(fits.got[0].ok()) << fits.got[0].error;
  EXPECT_EQ(fits.got[0].body.size(), 64u * 1024);
}


// Nobody listens any more, or the server takes the request and dies without answering.
TEST(Http, AServerThatIsGoneIsAnError) {
  HeldPort closed(false), dying(true);
  std::thread killer([&] {
    int c = ::accept(dying.fd, nullptr, nullptr);
    char buf[256];
    (void)::recv(c, buf, sizeof buf, 0);
    ::close(c);
  });
  test::Harness h;
  Replies refused, dropped;
  h.engine().service<Http>().get(closed.url(), refused.add());
  h.engine().service<Http>().get(dying.url(), dropped.add());
  ASSERT_TRUE(pump(h, [&] { return refused.got.size() + dropped.got.size() == 2; }));
  killer.join();
  for (Replies* r : {&refused, &dropped}) {
    EXPECT_FALSE(r->got[0].ok());
    EXPECT_EQ(r->got[0].status, 0);
    EXPECT_FALSE(r->got[0].error.empty());
    EXPECT_TRUE(r->got[0].body.empty());
  }
}

TEST(Http, RedirectsAreFollowedOnlyToHttp) {
  TestServer server;
  test::Harness h;
  auto& http = h.engine().service<Http>();
  Replies hop, ftp, file;
  http.get(server.url("/hop"), hop.add());
  http.get(server.url("/to-ftp"), ftp.add());
  http.get(server.url("/to-file"), file.add());
  ASSERT_TRUE(pump(h, [&] { return hop.got.size() + ftp.got.size() + file.got.size() == 3; }));
  ASSERT_TRUE(hop.got[0].ok()) << hop.got[0].error;
  EXPECT_EQ(hop.got[0].text(), "GET|hopped=1");
  EXPECT_EQ(hop.got[0].url, server.url("/echo?hopped=1"));
  for (auto [r, scheme] : {std::pair{&ftp, "ftp"}, std::pair{&file, "file"}}) {
    EXPECT_FALSE(r->got[0].ok());
    EXPECT_NE(r->got[0].error.find(scheme), std::string::npos) << r->got[0].error;
    EXPECT_EQ(r->got[0].body.find("root:"), std::string::npos);
  }
}

TEST(Http, OnlyHttpAddressesAreSent) {
  test::Harness h;
  auto& http = h.engine().service<Http>();
  std::vector<Replies> r(6);
  const char* urls[] = {"ftp://127.0.0.1/x", "file:///etc/passwd", "javascript:alert(1)", "", "http:/no-host",
                        "http://127.0.0.1/\r\nX-Injected: 1"};
  for (size_t i = 0; i < r.size(); ++i) http.get(urls[i], r[i].add());
  h.step();
  for (size_t i = 0; i < r.size(); ++i) {
    SCOPED_TRACE(urls[i]);
    ASSERT_EQ(r[i].got.size(), 1u);
    EXPECT_FALSE(r[i].got[0].ok());
  }
  EXPECT_EQ(r[0].got[0].error, "only http and https addresses are allowed");
  EXPECT_EQ(r[5].got[0].error, "malformed address");
}

TEST(Http, CancelledRequestsAndGoneOwnersGetNoCallback) {
  TestServer server;
  test::Harness h;
  auto& http = h.engine().service<Http>();
  int calls = 0;
  auto id = http.get(server.url("/slow?ms=100"), [&](const HttpResponse&) { ++calls; });
  http.cancel(id);
  eng::GameObject* owner = h.engine().createObject("Downloader");
  http.send(HttpRequest{server.url("/slow?ms=100")}, *owner, [&](const HttpResponse&) { ++calls; });
  h.engine().destroyImmediate(owner);
  ASSERT_TRUE(pump(h, [&] { return http.pending() == 0; }));
  EXPECT_EQ(calls, 0);
}

TEST(Http, ACallbackMaySendTheNextRequest) {
  TestServer server;
  test::Harness h;
  auto& http = h.engine().service<Http>();
  std::vector<std::string> texts;
  http.get(server.url("/echo?step=1"), [&](const HttpResponse& r) {
    texts.push_back(r.text());
    http.get(server.url("/echo?step=2"), [&](const HttpResponse& r2) { texts.push_back(r2.text()); });
  });
  ASSERT_TRUE(pump(h, [&] { return texts.size() == 2; }));
  EXPECT_EQ(texts, (std::vector<std::string>{"GET|step=1", "GET|step=2"}));
}
