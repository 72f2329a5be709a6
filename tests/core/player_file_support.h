#pragma once
// Helpers of the progress-store tests: player files built by hand (not by the game's writer), and
// a look at the file the store wrote.
#include "core/def.h"
#include "core/player_info.h"
#include "engine/platform/file_system.h"
#include "engine/platform/files.h"
#include "engine/platform/json_read.h"
#include "tests/support/harness.h"
#include "tests/support/memory_disk.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace coretest {

// The container spelled out byte by byte: int32 length, the text, int64 sum of its bytes.
inline std::vector<uint8_t> container(std::string_view text, std::optional<int32_t> length = std::nullopt,
                                      std::optional<int64_t> sum = std::nullopt) {
  int64_t s = 0;
  for (char c : text) s += static_cast<unsigned char>(c);
  uint32_t n = uint32_t(length.value_or(int32_t(text.size())));
  uint64_t total = uint64_t(sum.value_or(s));
  std::vector<uint8_t> out;
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(n >> (8 * i)));
  out.insert(out.end(), text.begin(), text.end());
  for (int i = 0; i < 8; ++i) out.push_back(uint8_t(total >> (8 * i)));
  return out;
}

inline std::string joined(const std::string& value, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += (i ? "|" : "") + value;
  return s;
}

using test::MemoryDisk;

inline eng::Files& files() { return eng::engine().service<eng::Files>(); }

inline std::optional<std::vector<uint8_t>> playerFileBytes() { return files().read(bowl::Def::SAVE_DATA); }

// The JSON document in the player file, or null when there is none.
inline eng::Json playerFileJson() {
  auto bytes = playerFileBytes();
  if (!bytes || bytes->size() < 12) return nullptr;
  std::string text(bytes->begin() + 4, bytes->end() - 8);
  auto doc = eng::parseJson(text);
  return doc ? *doc : eng::Json(nullptr);
}

inline int fileVersion() {
  auto j = playerFileJson();
  return j.is_object() ? j["save_version"].get<int>() : -1;
}

inline void putPlayerFile(const std::vector<uint8_t>& bytes) { ASSERT_TRUE(files().write(bowl::Def::SAVE_DATA, bytes)); }
inline void putPlayerDocument(std::string_view json) { putPlayerFile(container(json)); }

}  // namespace coretest
