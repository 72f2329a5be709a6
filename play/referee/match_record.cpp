/*
 * Writes a match record as a padded, checksummed file and reads one back only if its fields pass
 * their checks. Both directions walk the fields in the same fixed order, with nothing in the bytes
 * to name them, so encode and Reader::read must change together, along with kFixedBytes. Writing
 * goes through encode into encodeFile; reading goes from decodeFile through the sum check to
 * decode and a Reader used once. A refusal travels back as an empty optional with its reason in
 * the error string.
 */
#include "play/referee/match_record.h"

#include "core/checksum_container.h"
#include "core/def.h"
#include "engine/platform/binary.h"

#include <fmt/format.h>

#include <limits>

namespace bowl::match_record {

// The fixed 89 bytes are 22 int32 values, the two ball counts among them, and one bool byte: 22 *
// 4 + 1. Ten balls over both sides make 249 bytes, eleven make 265.
size_t recordBytes(const MatchRecord& r) {
  size_t n = kFixedBytes + kBallBytes * (r.myScore.size() + r.enemyScore.size());
  if (r.isBonusStage) n += 4 + 4 * r.bonusField.size();
  return n;
}

// Doubles from 256 until the record fits: 249 bytes stay at 256, 265 go to 512, and an exact fit
// is not enlarged.
size_t capacityFor(size_t bytes) {
  size_t capacity = kFirstCapacity;
  while (capacity < bytes) capacity *= 2;
  return capacity;
}

namespace {

void writeBalls(eng::BinaryWriter& w, const std::vector<Score>& balls) {
  w.writeInt32(int32_t(balls.size()));
  for (const Score& s : balls) {
    w.writeInt32(s.frame());
    w.writeInt32(s.round());
    w.writeInt32(s.pinCount());
    w.writeInt32(s.bonusScore());
  }
}

// Reads the record field by field; the first field refused stops it and says why.
class Reader {
 public:
  Reader(std::span<const uint8_t> payload, Kind kind) : _r(payload), _kind(kind) {}

  std::optional<MatchRecord> read(std::string& error) {
    MatchRecord m;
    // The && chain runs left to right and stops at the first failure, so this order is the file's
    // order and _error keeps the first reason. A stage file needs a level of at least 1, while a
    // two-player file may hold 0. frames comes after the plain fields because it compares them
    // with each other, and field reads on only for a bonus stage.
    bool ok = int32In("level", m.level, _kind == Kind::Stage ? 1 : 0, Def::MAX_STAGE) &&
              boolField("isBonusStage", m.isBonusStage) && int32In("background", m.background, 0, 5) &&
              int32In("lane", m.lane, 0, 5) && balls("my", m.myScore) && count("myBonusScore", m.myBonusScore) &&
              balls("enemy", m.enemyScore) && count("enemyBonusScore", m.enemyBonusScore) &&
              int32In("items", m.items, 0, 31) && count("continueCount", m.continueCount) &&
              int32("currentFrame", m.currentFrame) && int32("defaultMaxFrame", m.defaultMaxFrame) &&
              int32("currentMaxFrame", m.currentMaxFrame) && int32In("currentTurn", m.currentTurn, 0, 1) &&
              int32In("currentRound", m.currentRound, 0, 2) && count("mySpareChains", m.mySpareChains) &&
              count("myStrikeChains", m.myStrikeChains) && count("myStrikeCount", m.myStrikeCount) &&
              count("enemySpareChains", m.enemySpareChains) && count("enemyStrikeChains", m.enemyStrikeChains) &&
              count("enemyStrikeCount", m.enemyStrikeCount) && int32In("currentPlayer", m.currentPlayer, 1, 2) &&
              int32In("enemyBallType", m.enemyBallType, 0, 9) && frames(m) && (!m.isBonusStage || field(m));
    if (!ok) {
      error = _error;
      return std::nullopt;
    }
    return m;
  }

 private:
  // Returns false so that a check can store its reason and fail in one return statement.
  bool refuse(std::string why) {
    _error = std::move(why);
    return false;
  }
  bool int32(const char* name, int32_t& out) {
    auto v = _r.readInt32();
    if (!v) return refuse(fmt::format("ends before {} (byte {})", name, _r.position()));
    out = *v;
    return true;
  }
  // The value lands in `out` even when it is refused; read then discards the whole record.
  bool int32In(const char* name, int32_t& out, int32_t lo, int32_t hi) {
    if (!int32(name, out)) return false;
    if (out < lo || out > hi) return refuse(fmt::format("{} {} is not within {} to {}", name, out, lo, hi));
    return true;
  }
  // The upper limit is the type's own, so beyond a short payload only negative values are refused.
  bool count(const char* name, int32_t& out) {
    return int32In(name, out, 0, std::numeric_limits<int32_t>::max());
  }
  bool boolField(const char* name, bool& out) {
    // Taken before the read moves on, so that the message about a bad value names the flag's own
    // byte.
    const size_t at = _r.position();
    auto b = _r.readU8();
    if (!b) return refuse(fmt::format("ends before {} (byte {})", name, at));
    if (*b > 1) return refuse(fmt::format("{} is the byte {}, not 0 or 1 (byte {})", name, *b, at));
    out = *b == 1;
    return true;
  }
  // A count and its balls; the count is held against the bytes left before any ball is read.
  bool balls(const char* side, std::vector<Score>& out) {
    const std::string countName = fmt::format("{}Count", side);
    int32_t n = 0;
    if (!count(countName.c_str(), n)) return false;
    // Widened to 64 bits because a claimed count near 2^31 times 16 does not fit in 32. Refusing
    // here also keeps resize from allocating for balls the payload cannot hold, and lets the loop
    // dereference its reads without a test.
    if (uint64_t(n) * kBallBytes > _r.remaining())
      return refuse(fmt::format("{} {} needs {} bytes of balls, {} are left", countName, n, uint64_t(n) * kBallBytes,
                                _r.remaining()));
    out.resize(size_t(n));
    for (int32_t i = 0; i < n; ++i) {
      // Each declarator is finished before the next begins, so the four reads follow the file's
      // order. As arguments of a single function call they would have no fixed order.
      int32_t frame = *_r.readInt32(), round = *_r.readInt32(), pins = *_r.readInt32(), bonus = *_r.readInt32();
      if (round < 0 || round > 2) return refuse(fmt::format("{} ball {}: round {} is not within 0 to 2", side, i, round));
      if (pins < 0 || pins > 100)
        return refuse(fmt::format("{} ball {}: pin count {} is not within 0 to 100", side, i, pins));
      if (bonus < 0) return refuse(fmt::format("{} ball {}: bonus score {} is negative", side, i, bonus));
      if (frame < 0) return refuse(fmt::format("{} ball {}: frame {} is negative", side, i, frame));
      Score& s = out[size_t(i)];
      s.setFrame(frame), s.setRound(round), s.setPinCount(pins), s.setBonusScore(bonus);
    }
    return true;
  }
  // The frames are checked together once all are read: they depend on currentMaxFrame.
  bool frames(const MatchRecord& m) {
    // Past this test currentMaxFrame is within 1 to 99, and the checks below measure against it:
    // with 5 frames, currentFrame and each ball's frame may be 0 to 4.
    if (m.defaultMaxFrame < 1 || m.defaultMaxFrame > m.currentMaxFrame || m.currentMaxFrame > kMaxFrames)
      return refuse(fmt::format("frame counts {} and {} do not keep 1 <= defaultMaxFrame <= currentMaxFrame <= {}",
                                m.defaultMaxFrame, m.currentMaxFrame, kMaxFrames));
    if (m.currentFrame < 0 || m.currentFrame >= m.currentMaxFrame)
      return refuse(fmt::format("currentFrame {} is not below currentMaxFrame {}", m.currentFrame, m.currentMaxFrame));
    for (const auto* side : {&m.myScore, &m.enemyScore})
      for (const Score& s : *side)
        if (s.frame() >= m.currentMaxFrame)
          return refuse(fmt::format("a ball of frame {} is not below currentMaxFrame {}", s.frame(), m.currentMaxFrame));
    return true;
  }
  bool field(MatchRecord& m) {
    if (_r.remaining() < 4) return true;  // an older writer's file, ending at the record
    int32_t k = 0;
    if (!int32In("the bonus field's word count", k, 0, kBonusFieldWords)) return false;
    if (size_t(k) * 4 > _r.remaining())
      return refuse(fmt::format("the bonus field's {} words need {} bytes, {} are left", k, k * 4, _r.remaining()));
    m.bonusField.resize(size_t(k));
    for (int32_t& word : m.bonusField) {
      word = *_r.readInt32();
      // A word uses bits 0 to 24, so 1 << 25 = 33554432 is the first value refused; a set top bit
      // shows up as a negative number.
      if (word < 0 || word >= (1 << kPinsPerWord))
        return refuse(fmt::format("bonus field word {:#x} holds more than {} pins", uint32_t(word), kPinsPerWord));
    }
    return true;
  }

  static constexpr int32_t kMaxFrames = 99;
  eng::BinaryReader _r;
  Kind _kind;
  std::string _error;
};

}  // namespace

std::vector<uint8_t> encode(const MatchRecord& r) {
  eng::BinaryWriter w(capacityFor(recordBytes(r)));
  w.writeInt32(r.level);
  w.writeBool(r.isBonusStage);
  w.writeInt32(r.background);
  w.writeInt32(r.lane);
  writeBalls(w, r.myScore);
  w.writeInt32(r.myBonusScore);
  writeBalls(w, r.enemyScore);
  w.writeInt32(r.enemyBonusScore);
  for (int32_t v : {r.items, r.continueCount, r.currentFrame, r.defaultMaxFrame, r.currentMaxFrame, r.currentTurn,
                    r.currentRound, r.mySpareChains, r.myStrikeChains, r.myStrikeCount, r.enemySpareChains,
                    r.enemyStrikeChains, r.enemyStrikeCount, r.currentPlayer, r.enemyBallType})
    w.writeInt32(v);
  if (r.isBonusStage) {
    w.writeInt32(int32_t(r.bonusField.size()));
    for (int32_t word : r.bonusField) w.writeInt32(word);
  }
  // The zeros go after the last field, and the reader ignores whatever follows a complete record.
  w.padTo(capacityFor(w.size()));
  return w.take();
}

std::vector<uint8_t> encodeFile(const MatchRecord& r) { return ChecksumContainer::wrap(encode(r)); }

std::optional<MatchRecord> decode(std::span<const uint8_t> payload, Kind kind, std::string& error) {
  return Reader(payload, kind).read(error);
}

std::optional<MatchRecord> decodeFile(std::span<const uint8_t> file, Kind kind, std::string& error) {
  auto frame = ChecksumContainer::unwrap(file, error);
  if (!frame) return std::nullopt;
  // The sum is compared before any field is parsed, so a damaged file is reported as a mismatch
  // and not as some odd field value.
  if (!frame->sumMatches()) {
    error = fmt::format("the sum {} does not match the stored {}", frame->sum, frame->storedSum);
    return std::nullopt;
  }
  return decode(frame->payload, kind, error);
}

std::optional<StageHead> readStageHead(std::span<const uint8_t> file, std::string& error) {
  // Kind::Stage makes a level of 0 a refusal here too. The balls and counters are parsed for their
  // checks and then dropped.
  auto record = decodeFile(file, Kind::Stage, error);
  if (!record) return std::nullopt;
  return StageHead{record->level, record->isBonusStage};
}

}  // namespace bowl::match_record
