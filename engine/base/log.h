#pragma once
// The engine's log: levelled lines to stderr, or into a capture that tests read.
#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Debug, Info, Warning, Error };

void logLine(LogLevel level, std::string_view text);
// Lines below this level are dropped (the game runs at Info; tests may lower it).
void setLogLevel(LogLevel level);
LogLevel logLevel();

template <class... A> void logDebug(fmt::format_string<A...> f, A&&... a) {
  logLine(LogLevel::Debug, fmt::format(f, std::forward<A>(a)...));
}
template <class... A> void logInfo(fmt::format_string<A...> f, A&&... a) {
  logLine(LogLevel::Info, fmt::format(f, std::forward<A>(a)...));
}
template <class... A> void logWarning(fmt::format_string<A...> f, A&&... a) {
  logLine(LogLevel::Warning, fmt::format(f, std::forward<A>(a)...));
}
template <class... A> void logError(fmt::format_string<A...> f, A&&... a) {
  logLine(LogLevel::Error, fmt::format(f, std::forward<A>(a)...));
}

// While alive, takes every line (the innermost capture wins) instead of stderr.
class LogCapture {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };
  explicit LogCapture(bool echo = false);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<Line>& lines() const { return _lines; }
  bool contains(std::string_view fragment) const;
  int count(std::string_view fragment) const;
  void clear() { _lines.clear(); }

 private:
  friend void logLine(LogLevel, std::string_view);
  std::vector<Line> _lines;
  bool _echo;
  LogCapture* _outer;
};

}  // namespace eng
