/*
 * Tests the download code over real HTTP on the loopback interface, along with the cache names,
 * the server address and the JSON reader it relies on. A Game points a headless engine at a test
 * server and collects what HttpManager reports, while JSONLoader and ImageLoader write into its
 * data folder. The tests start requests, let settle() run frames until none is pending, then check
 * the reports, the files and the log.
 */
#include "services/content_server.h"
#include "services/download_cache.h"
#include "services/downloads.h"
#include "services/http_manager.h"
#include "services/json_parser.h"

#include "engine/platform/files.h"
#include "tests/support/loopback_server.h"

#include <gtest/gtest.h>

#include <mutex>

using bowl::HttpManager;
using bowl::ImageLoader;
using bowl::JSONLoader;

namespace {
using namespace std::chrono_literals;

// 2 x 2 pixels, and a header that claims 100000 x 100000.
const std::string kPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x02\x08\x06\x00"
    "\x00\x00\x72\xb6\x0d\x24\x00\x00\x00\x11\x49\x44\x41\x54\x78\x9c\x63\xf8\xdf\xc0\xf0\x1f\x84\x19\x60\x0c\x00"
    "\x5a\xca\x09\xf9\xef\xae\x6a\xa1\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    74);
// The explicit length keeps the zero bytes; without it the string would end at the first one. At
// four bytes a pixel the claimed size comes to 40,000,000,000 bytes, from a file of 65.
const std::string kHugePng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x01\x86\xa0\x00\x01\x86\xa0\x08\x06\x00"
    "\x00\x00\xa8\x52\x0b\xc8\x00\x00\x00\x08\x49\x44\x41\x54\x78\x9c\x03\x00\x00\x00\x00\x01\x48\x06\x89\xd2\x00"
    "\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    65);
const std::string kTopics = R"({"topics":["en","de"]})";

// What the server answers this moment: the push-topic list at its path, `image` under /img/,
// `json` anywhere else.
struct Reply {
  // The rows below fill these by position, so the order counts: {200, kTopics, kPng, 3000} is
  // status, JSON, image, stall.
  int status = 200;
  std::string json = kTopics, image = kPng;
  int stallMs = 0;
};

// The base constructor starts listening before _m and _reply are built, so no request may arrive
// until construction ends; the tests learn the port only after that. From then on the handler runs
// on a server thread while the test calls set(), which is why the lock guards _reply.
class ContentServer : public test::LoopbackServer {
 public:
  ContentServer() : LoopbackServer([this](LoopbackServer&, httplib::Server& srv) {
    srv.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
      // Works on a copy, so the lock is free again before the stall and set() need not wait for a
      // slow reply.
      Reply r = reply();
      if (r.stallMs) stall(r.stallMs);
      res.status = r.status;
      res.set_content(req.path.starts_with("/img/") ? r.image : r.json, "application/octet-stream");
    });
  }) {}
  void set(Reply r) {
    std::lock_guard lock(_m);
    _reply = std::move(r);
  }
  Reply reply() {
    std::lock_guard lock(_m);
    return _reply;
  }

 private:
  std::mutex _m;
  Reply _reply;
};

struct Report {
  int32_t id;
  bool ok;
  int status;
  std::string body;
};

// A harness whose downloads go to `address`, with a short time-out and a small cap.
struct Game {
  test::Harness h;
  eng::Files& files = h.engine().service<eng::Files>();
  std::vector<Report> reports;
  explicit Game(const std::string& address) {
    h.engine().service<bowl::ContentServer>().setAddress(address);
    eng::HttpRequest limits;
    // The stalling reply waits 3000 ms, ten times this limit, and the oversized bodies have over
    // 8000 bytes against a cap of 4096, so neither row depends on close timing or sizes.
    limits.timeoutSeconds = 0.3;
    limits.maxBodyBytes = 4096;
    h.engine().service<eng::Http>().setDefaults(limits);
    // The handler keeps a pointer to this Game, so the Game must stay where it was built while
    // reports can come.
    HttpManager::Instance().OnHttpResponse.subscribe([this](int32_t id, const eng::HttpResponse& r) {
      reports.push_back({id, r.ok(), r.status, r.body});
    });
  }
  // The marker tells a missing file from an empty one.
  std::string file(std::string_view path) { return files.readText(path).value_or("<none>"); }
  // Runs frames until every request has reported, then a few more.
  void settle() {
    auto& http = h.engine().service<eng::Http>();
    // pump() tests its condition before it runs a frame. Without this step, a request that a
    // component makes in its first frame would not be pending yet and the wait could end at once.
    h.step();
    // A failed ASSERT leaves settle() only; the calling test goes on to its own checks.
    ASSERT_TRUE(test::pump(h, [&] { return http.pending() == 0; }));
    h.step(5);
  }
};
}  // namespace

TEST(Downloads, EveryReplyReportsOnceAndOnlyGoodDownloadsReplaceTheOlderFiles) {
  ContentServer server;
  test::HeldPort closed(false);
  struct Row {
    const char* name;
    Reply reply;
    bool closedPort;
    bool reportOk;
    // 0 means no reply came in, as after a time-out or a refused connection. The row over the cap
    // still carries 200, because the status arrives before the body grows too long.
    int status;
    // True when the download replaced the older file. This is judged apart from reportOk: bad JSON
    // with status 200 is a good report, yet the older list stays.
    bool jsonKept, imageKept;
  };
  // The oversized JSON is valid, 8000 spaces between brackets, so nothing but its size can turn it
  // away.
  const Row rows[] = {
      {"ok", {}, false, true, 200, true, true},
      {"404 with a body", {404, "<html>not here</html>", "<html>not here</html>"}, false, false, 404, false, false},
      {"time-out", {200, kTopics, kPng, 3000}, false, false, 0, false, false},
      {"over the cap", {200, "[" + std::string(8000, ' ') + "]", kPng + std::string(8000, '\0')}, false, false, 200,
       false, false},
      {"empty body", {200, "", ""}, false, true, 200, false, false},
      {"bad JSON and a bad image", {200, "{\"topics\": [", "\x89PNG\r\n\x1a\n not really"}, false, true, 200, false,
       false},
      {"a header claiming a huge image", {200, kTopics, kHugePng}, false, true, 200, true, false},
      {"closed port", {}, true, false, 0, false, false},
  };
  for (auto& row : rows) {
    SCOPED_TRACE(row.name);
    server.set(row.reply);
    // The empty path is passed because url() would otherwise append "/echo".
    const std::string base = row.closedPort ? closed.url("") : server.base();
    Game g(base);
    // Both older files must be in place before any request starts, or a refused download could not
    // be told from one that never wrote.
    g.files.writeText(JSONLoader::kPushFile, "older list");
    const std::string imageUrl = base + "/img/pin.png";
    g.files.writeText(bowl::cachePath(imageUrl), "older image");

    HttpManager::Instance().Get(7, base + "/doc");
    auto* go = g.h.engine().createObject("Downloads");
    go->addComponent<JSONLoader>();
    go->addComponent<ImageLoader>()->Start_ImageLoad(imageUrl);
    g.settle();

    // Three requests went out, but just the one made through Get reports here; those of the two
    // loaders do not reach OnHttpResponse.
    ASSERT_EQ(g.reports.size(), 1u) << "once";
    EXPECT_EQ(g.reports[0].id, 7);
    EXPECT_EQ(g.reports[0].ok, row.reportOk);
    EXPECT_EQ(g.reports[0].status, row.status);
    EXPECT_EQ(g.file(JSONLoader::kPushFile), row.jsonKept ? kTopics : "older list");
    EXPECT_EQ(g.file("cache/pin.png"), row.imageKept ? kPng : "older image");
    // One log line for each file left alone: the huge image row expects 0 + 1 = 1, the closed port
    // 1 + 1 = 2.
    EXPECT_EQ(g.h.log().count("the older file stays"), int(!row.jsonKept) + int(!row.imageKept));
  }
}

TEST(Downloads, TwoGetsWithOneIdBothReportAndPostsKeepTheFieldOrder) {
  test::LoopbackServer server([](test::LoopbackServer&, httplib::Server& srv) {
    srv.Get("/a", [](const httplib::Request&, httplib::Response& res) { res.set_content("A", "text/plain"); });
    srv.Get("/b", [](const httplib::Request&, httplib::Response& res) { res.set_content("B", "text/plain"); });
    srv.Post("/form", [](const httplib::Request& req, httplib::Response& res) { res.set_content(req.body, "text/plain"); });
  });
  Game g(server.base());
  auto& http = HttpManager::Instance();
  http.Get(3, server.url("/a"));
  http.Get(3, server.url("/b"));
  http.Post(4, server.url("/form"), {{"z", "1"}, {"a", "2 3"}, {"m", ""}});
  EXPECT_TRUE(g.reports.empty()) << "reports come in a later frame";
  g.settle();
  ASSERT_EQ(g.reports.size(), 3u);
  // The replies may arrive in any order, so the bodies are compared as a multiset.
  std::multiset<std::string> bodies;
  for (auto& r : g.reports) {
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.id, r.body == "A" || r.body == "B" ? 3 : 4);
    bodies.insert(r.body);
  }
  // The server echoes the form body as it came: fields in the order given rather than sorted, the
  // space as %20, and the empty field kept as "m=".
  EXPECT_EQ(bodies, (std::multiset<std::string>{"A", "B", "z=1&a=2%203&m="}));
  EXPECT_EQ(g.h.engine().find("HttpManager"), &HttpManager::Instance().gameObject());
  g.h.engine().loadSceneNow("SampleEnd");
  EXPECT_NE(g.h.engine().find("HttpManager"), nullptr) << "kept across scenes";
}

TEST(Downloads, UnsafeNamesWriteOnlyACacheName) {
  test::LoopbackServer server([](test::LoopbackServer&, httplib::Server& srv) {
    srv.Get(".*", [](const httplib::Request&, httplib::Response& res) { res.set_content(kPng, "image/png"); });
  });
  Game g(server.base());
  g.files.writeText("player.dat", "progress");
  auto* loader = g.h.engine().createObject("Images")->addComponent<ImageLoader>();
  // Last segments that are empty, dotted, escaped or a file name of the game's own. In
  // "/img/x?name=../../player.dat" the text after the last slash is player.dat, so cutting there
  // without minding the query would pick the progress file.
  for (const char* path : {"/img/a/", "/img/..", "/player.dat", "/img/%2e%2e", "/img/x?name=../../player.dat",
                           "/img/.hidden", "/img/settings.json"})
    loader->Start_ImageLoad(server.url(path));
  g.settle();
  EXPECT_EQ(g.file("player.dat"), "progress");
  EXPECT_EQ(g.files.list(""), (std::vector<std::string>{"player.dat"}));
  auto cached = g.files.list("cache");
  // Without this check the loop below would pass on an empty folder.
  EXPECT_FALSE(cached.empty());
  for (auto& name : cached) EXPECT_TRUE(name.starts_with("url-")) << name;
}

TEST(Downloads, AFailedWriteIsLoggedAndSkipped) {
  ContentServer server;
  Game g(server.base());
  // A plain file of this name makes creating anything below it fail. The two log lines expected
  // are one for the push list and one for the image.
  g.files.writeText("cache", "a file where the cache folder should be");
  auto* go = g.h.engine().createObject("Downloads");
  go->addComponent<JSONLoader>();
  go->addComponent<ImageLoader>()->Start_ImageLoad(server.url("/img/pin.png"));
  g.settle();
  EXPECT_EQ(g.h.log().count("was not written; skipped"), 2);
  EXPECT_EQ(g.file("cache"), "a file where the cache folder should be");
  g.h.step(3);  // and the game goes on
}

TEST(Downloads, CacheNamesKeepOnlyPlainShortLastSegments) {
  const std::pair<const char*, bool> rows[] = {
      {"https://cdn.example/more/icon_01.png", true},
      {"https://cdn.example/a/b/Title-2.JPG", true},
      {"https://cdn.example/a/", false},
      {"https://cdn.example", false},
      {"https://cdn.example/..", false},
      {"https://cdn.example/a..b.png", false},
      {"https://cdn.example/.png", false},
      {"https://cdn.example/a.png?v=2", false},
      {"https://cdn.example/a.png#top", false},
      {"https://cdn.example/a%2Fb.png", false},
      {"https://cdn.example/a\\b.png", false},
      {"https://cdn.example/a\nb.png", false},
      {"https://cdn.example/player.dat", false},
      {"https://cdn.example/PLAYER.DAT", false},
      {"https://cdn.example/temp_stage.dat", false},
      {"https://cdn.example/settings.json.bad", false},
      {"https://cdn.example/topic_push.json", false},
      {"https://cdn.example/url-0123456789abcdef", false},
      {"https://cdn.example/" "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.png", false},
      {"", false},
  };
  for (auto [url, kept] : rows) {
    SCOPED_TRACE(url);
    std::string name = bowl::cacheName(url);
    std::string_view u(url);
    if (kept) EXPECT_EQ(name, u.substr(u.rfind('/') + 1));
    else EXPECT_TRUE(name.starts_with("url-") && name.size() == 20) << name;
    // The path must already be in normal form, with nothing left for Files to resolve.
    EXPECT_EQ(eng::Files::normalize(bowl::cachePath(url)), bowl::cachePath(url));
  }
  // Both last segments are empty, so the generated name has to depend on the rest of the URL.
  EXPECT_NE(bowl::cacheName("https://a.example/x/"), bowl::cacheName("https://b.example/x/"));
}

TEST(Downloads, WithoutAContentServerThePushListLogsOnceAndSendsNothing) {
  Game g("");
  auto* go = g.h.engine().createObject("Push");
  auto* loader = go->addComponent<JSONLoader>();
  g.h.step();
  loader->Push_Start();
  // Checked with no frame in between, so a request just queued would still count.
  EXPECT_EQ(g.h.engine().service<eng::Http>().pending(), 0u);
  EXPECT_EQ(g.h.log().count("no address is set"), 1);
  // The shipped setting is empty; a bad one is refused.
  EXPECT_EQ(g.h.engine().service<bowl::ContentServer>().address(), "");
  g.h.engine().service<bowl::ContentServer>().setAddress("file:///etc");
  // The address was empty before as well, so this shows that the bad value is not taken, not
  // whether a refusal keeps an earlier one.
  EXPECT_EQ(g.h.engine().service<bowl::ContentServer>().address(), "");
  g.h.engine().service<bowl::ContentServer>().setAddress("https://cdn.example/");
  // The closing slash is dropped, so adding "/img/pin.png" gives a single slash.
  EXPECT_EQ(g.h.engine().service<bowl::ContentServer>().address(), "https://cdn.example");
}

TEST(JSONParser, ReadsOrSaysWhyAndWritesScalarsAsText) {
  auto doc = bowl::JSONParser::Read(R"({"b":1,"a":[true,"x",5000000000,1.5]})");
  // Must stop the test on failure, since doc is dereferenced below.
  ASSERT_TRUE(doc) << doc.error;
  EXPECT_FALSE(bowl::JSONParser::Read("{\"a\":").error.empty());
  EXPECT_FALSE(bowl::JSONParser::Read("").error.empty());
  const auto& a = (*doc)["a"];
  // A string on its own is written bare, while inside a document it keeps its quotes, as the last
  // check shows.
  EXPECT_EQ(bowl::JSONParser::Write(a[1]), "x");
  EXPECT_EQ(bowl::JSONParser::Write(a[0]), "true");
  // Too large for 32 bits, so it fails if the number is narrowed or written with an exponent.
  EXPECT_EQ(bowl::JSONParser::Write(a[2]), "5000000000");
  EXPECT_EQ(bowl::JSONParser::Write(a[3]), "1.5");
  // "b" stays before "a": the key order of the text is kept, not sorted.
  EXPECT_EQ(bowl::JSONParser::Write(*doc), R"({"b":1,"a":[true,"x",5000000000,1.5]})");
}
