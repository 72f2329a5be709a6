#pragma once
// An HTTP server on the loopback interface, in the test process (cpp-httplib), for the tests of
// everything that downloads. Declare it before the harness: the client must close its
// connections before the server stops, or the stop waits out the keep-alive.
//
//   test::LoopbackServer server([](test::LoopbackServer& s, httplib::Server& srv) {
//     srv.Get("/echo", [](const httplib::Request&, httplib::Response& res) { ... });
//   });
//   http.get(server.url("/echo"), ...);
//   test::pump(harness, [&] { return replied; });
#include "engine/platform/http.h"
#include "tests/support/harness.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace test {

class LoopbackServer {
 public:
  // `routes` adds the handlers before the server starts listening.
  explicit LoopbackServer(const std::function<void(LoopbackServer&, httplib::Server&)>& routes) {
    routes(*this, srv);
    port = srv.bind_to_any_port("127.0.0.1");
    _thread = std::thread([this] { srv.listen_after_bind(); });
    while (!srv.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LoopbackServer() { stop(); }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  void stop() {
    {
      std::lock_guard lock(_m);
      _closing = true;
    }
    _cv.notify_all();
    if (_thread.joinable()) {
      srv.stop();
      _thread.join();
    }
  }
  // For a handler that stalls: sleeps `ms`, or less when the server stops meanwhile.
  void stall(int ms) {
    std::unique_lock lock(_m);
    _cv.wait_for(lock, std::chrono::milliseconds(ms), [this] { return _closing; });
  }
  std::string base(const char* scheme = "http") const { return std::string(scheme) + "://127.0.0.1:" + std::to_string(port); }
  std::string url(const std::string& path) const { return base() + path; }

  httplib::Server srv;
  int port = 0;

 private:
  std::thread _thread;
  std::mutex _m;
  std::condition_variable _cv;
  bool _closing = false;
};

// A loopback port held by a socket of ours, so nothing else can take it during the test: without
// `listening` a request to it is refused; with it, the test may accept and drop connections.
struct HeldPort {
  int fd = -1;
  int port = 0;
  explicit HeldPort(bool listening) {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    if (listening) ::listen(fd, 4);
  }
  ~HeldPort() { ::close(fd); }
  HeldPort(const HeldPort&) = delete;
  HeldPort& operator=(const HeldPort&) = delete;
  std::string url(const std::string& path = "/echo") const { return "http://127.0.0.1:" + std::to_string(port) + path; }
};

// Runs frames until the condition holds, waiting for the network between frames; false when
// `limit` of real time ran out first.
template <class F> bool pump(Harness& h, F done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  auto& http = h.engine().service<eng::Http>();
  auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    http.waitForActivity(5);
    h.step();
  }
  return true;
}

}  // namespace test
