/*
 * Sends each line to the innermost live LogCapture or, past the level filter, to stderr. Captures
 * form a stack linked through _outer, so they must be destroyed in reverse order of creation;
 * otherwise g_capture would point at a dead one.
 */
#include "engine/base/log.h"

#include <cstdio>

namespace eng {
namespace {
LogLevel g_level = LogLevel::Info;
LogCapture* g_capture = nullptr;
const char* levelName(LogLevel l) {
  switch (l) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}
}  // namespace

void setLogLevel(LogLevel level) { g_level = level; }
LogLevel logLevel() { return g_level; }

void logLine(LogLevel level, std::string_view text) {
  if (g_capture) {
    // Stored before the level filter, so a capture also holds Debug lines that stderr drops at
    // Info.
    g_capture->_lines.push_back({level, std::string(text)});
    if (!g_capture->_echo) return;
  }
  if (level < g_level) return;
  std::fprintf(stderr, "[%s] %.*s\n", levelName(level), int(text.size()), text.data());
}

LogCapture::LogCapture(bool echo) : _echo(echo), _outer(g_capture) { g_capture = this; }
LogCapture::~LogCapture() { g_capture = _outer; }

bool LogCapture::contains(std::string_view fragment) const { return count(fragment) > 0; }
int LogCapture::count(std::string_view fragment) const {
  int n = 0;
  for (const auto& l : _lines)
    if (l.text.find(fragment) != std::string::npos) ++n;
  return n;
}

}  // namespace eng
