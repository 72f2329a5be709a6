/*
 * Holds the player's progress in memory and keeps it in a checksummed JSON file. One table of keys
 * drives both directions: writing walks it to fill the document, and parsing walks it to fill a
 * fresh PlayerProgress, which replaces the live one once the whole document has been accepted.
 * Setters update a field, mark the store dirty, raise a delegate where there is one, and call
 * save(), which builds the JSON at once and leaves the disk work to a later write. load() has to
 * come before the setters, because a loaded file replaces the whole progress, and a file it must
 * protect blocks saving for the run.
 */
#include "core/player_info.h"

#include "core/checksum_container.h"
#include "core/singleton.h"
#include "core/sound_manager.h"
#include "engine/platform/files.h"
#include "engine/platform/json_read.h"
#include "engine/base/log.h"
#include "engine/base/utf8.h"
#include "engine/scene/types.h"

#include <algorithm>
#include <charconv>
#include <fmt/format.h>
#include <limits>

namespace bowl {


PlayerInfo& PlayerInfo::Instance() { return Persistent<PlayerInfo>::instance("PlayerInfo"); }

// ---- the keys of the file, in the order they are written -------------------------------------

namespace {

using P = PlayerProgress;
using PI = PlayerInfo;

// How a key's value is stored and checked. Int and Bool reach their field through a member pointer
// in Key; the other kinds are tied to fixed members, so each has its own case in getJsonSaveData()
// and parseDocument().
enum class Kind { Int, Gold, Bool, Uuid, OwnedBalls, Grades, BestScores, Cooldown };

// One row of the key table. The pointer that matches the kind must be set, i for Int and b for
// Bool, since both walks go through it directly. Cooldown rows use `cooldown` as their index into
// _inappCooldown.
struct Key {
  std::string_view name;
  Kind kind;
  int32_t P::*i = nullptr;
  bool P::*b = nullptr;
  int cooldown = 0;
  // Loaded values that later serve as indices or counts are brought into range.
  int32_t lo = std::numeric_limits<int32_t>::min();
  int32_t hi = std::numeric_limits<int32_t>::max();
  bool outOfRangeIsDefault = false;  // else the nearest bound
};

constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();

Key intKey(std::string_view n, int32_t P::*m) { return {n, Kind::Int, m}; }
Key countKey(std::string_view n, int32_t P::*m) { return {n, Kind::Int, m, nullptr, 0, 0, kIntMax}; }
// For values that are stage numbers or compared with them: a loaded one beyond 0..Def::MAX_STAGE
// moves to the nearer bound.
Key levelKey(std::string_view n, int32_t P::*m) { return {n, Kind::Int, m, nullptr, 0, 0, Def::MAX_STAGE}; }
Key boolKey(std::string_view n, bool P::*m) { return {n, Kind::Bool, nullptr, m}; }
Key cooldownKey(std::string_view n, int index) { return {n, Kind::Cooldown, nullptr, nullptr, index}; }

// Built once, on the first call, and shared by the writer and the parser. A progress field needs a
// row here to be both saved and loaded; without one it starts from its default at each launch.
const std::vector<Key>& keys() {
  static const std::vector<Key> k = {
      intKey(PI::KEY_SAVE_VERSION, &P::_saveVersion),
      boolKey(PI::KEY_USER_AGREE, &P::_isAgreeInfo),
      boolKey(PI::KEY_SOUND, &P::_isSound),
      intKey(PI::KEY_DIAMOND, &P::_diamond),
      {PI::KEY_GOLD, Kind::Gold},
      // An equipped ball beyond the models would index past the ball tables; ball 0 is always owned.
      {PI::KEY_EQUIP_BALL, Kind::Int, &P::_equipBall, nullptr, 0, 0, Def::BALL_PRODUCT_COUNT - 1, true},
      {PI::KEY_OWNED_BALL, Kind::OwnedBalls},
      {PI::KEY_UUID, Kind::Uuid},
      boolKey(PI::KEY_FIRST_TIME, &P::_isFirstTime),
      intKey(PI::KEY_REVIEW_GAME_PLAY_COUNT, &P::_reviewGamePlayCount),
      intKey(PI::KEY_REVIEW_VISIBLE_COUNT, &P::_reviewVisibleCount),
      intKey(PI::KEY_ATTENDANCE_DAY, &P::_attendanceDay),
      countKey(PI::KEY_ITEM_SIZE_UP, &P::_item_sizeUp),
      countKey(PI::KEY_ITEM_BONUS_PIN, &P::_item_bonusPin),
      countKey(PI::KEY_ITEM_NOGUTTER, &P::_item_noGutter),
      countKey(PI::KEY_ITEM_TWIN_BALL, &P::_item_twinBall),
      countKey(PI::KEY_ITEM_GHOST_BALL, &P::_item_ghostBall),
      levelKey(PI::KEY_CLEAR_LEVEL, &P::_clearLevel),
      levelKey(PI::KEY_CLEAR_BONUS_LEVEL, &P::_clearBonusLevel),
      {PI::KEY_CLEAR_GRADE, Kind::Grades},
      {PI::KEY_BEST_SCORE, Kind::BestScores},
      intKey(PI::KEY_WIN, &P::_winCount),
      intKey(PI::KEY_DRAW, &P::_drawCount),
      intKey(PI::KEY_LOSE, &P::_loseCount),
      intKey(PI::KEY_MULTI_TOTAL_SCORE, &P::_multiTotalScore),
      intKey(PI::KEY_MULTI_BEST_SCORE, &P::_multiBestScore),
      intKey(PI::KEY_MULTI_STRIKE, &P::_multiStrikeCount),
      intKey(PI::KEY_MULTI_SPARE, &P::_multiSpareCount),
      intKey(PI::KEY_MULTI_PERFECT, &P::_multiPerfectCount),
      intKey(PI::KEY_STAGE_STRIKE, &P::_stageStrikeCount),
      intKey(PI::KEY_STAGE_SPARE, &P::_stageSpareCount),
      intKey(PI::KEY_STAGE_PERFECT, &P::_stagePerfectCount),
      boolKey(PI::KEY_ACHI_STAR_600, &P::_achi_star_600),
      boolKey(PI::KEY_ACHI_STAR_900, &P::_achi_star_900),
      boolKey(PI::KEY_ACHI_STAR_1200, &P::_achi_star_1200),
      boolKey(PI::KEY_ACHI_CHIP_100M, &P::_achi_chip_100m),
      boolKey(PI::KEY_ACHI_CHIP_5B, &P::_achi_chip_5b),
      boolKey(PI::KEY_ACHI_WIN_500, &P::_achi_win_500),
      boolKey(PI::KEY_ACHI_LOSE_100, &P::_achi_lose_100),
      boolKey(PI::KEY_ACHI_STRIKE_1000, &P::_achi_strike_1000),
      boolKey(PI::KEY_ACHI_SPARE_1000, &P::_achi_spare_1000),
      boolKey(PI::KEY_ACHI_PERFECT_1000, &P::_achi_perfect_1000),
      boolKey(PI::KEY_FIRST_INGAME, &P::_isFirstIngame),
      cooldownKey(PI::KEY_INAPP_COOLDOWN_3000, 0),
      cooldownKey(PI::KEY_INAPP_COOLDOWN_5000, 1),
      cooldownKey(PI::KEY_INAPP_COOLDOWN_10000, 2),
      cooldownKey(PI::KEY_INAPP_COOLDOWN_30000, 3),
      cooldownKey(PI::KEY_INAPP_COOLDOWN_50000, 4),
      cooldownKey(PI::KEY_INAPP_COOLDOWN_100000, 5),
      levelKey(PI::KEY_BONUS_REAWRD_LEVEL, &P::_bonusRewardLevel),
  };
  return k;
}

// The id as the file and the settings show it: the last 12 characters of a longer one. Counted
// in code points, so a multi-byte character is never cut in half.
std::string shortId(const std::string& id) {
  // Collects the byte offset at which each character starts. With 15 characters the result begins
  // at starts[3], the fourth; with 12 or fewer the id is returned whole.
  std::vector<size_t> starts;
  for (size_t i = 0; i < id.size(); i += eng::utf8At(id, i).size) starts.push_back(i);
  if (starts.size() < 13) return id;
  return id.substr(starts[starts.size() - 12]);
}

// The cast to int32_t makes a bool print as 0 or 1, where fmt would write true or false. Owning
// the first and third of three balls gives "1|0|1".
template <class T, size_t N> std::string joinBars(const std::array<T, N>& values) {
  std::string out;
  out.reserve(N * 4);
  for (size_t i = 0; i < N; ++i) {
    if (i) out += '|';
    fmt::format_to(std::back_inserter(out), "{}", int32_t(values[i]));
  }
  return out;
}

// Reads the first `count` entries of a "|"-joined text of integers (fewer when it has fewer);
// an entry that is read must be a whole decimal int32. Entries past `count` are not looked at.
template <class F> bool readBars(std::string_view text, size_t count, std::string_view what, std::string& error, F&& take) {
  // An empty text is valid and takes no entries, so the array keeps what its caller filled it
  // with. A key missing from the document ends up here as well.
  if (text.empty()) return true;
  size_t start = 0;
  // After the last entry start is one past the end, which stops the loop. A text that ends in '|'
  // leaves start equal to the size, so an empty entry follows and is refused if count still allows
  // one.
  for (size_t i = 0; i < count && start <= text.size(); ++i) {
    size_t end = text.find('|', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view entry = text.substr(start, end - start);
    int32_t v = 0;
    auto [p, ec] = std::from_chars(entry.data(), entry.data() + entry.size(), v);
    if (entry.empty() || ec != std::errc() || p != entry.data() + entry.size()) {
      error = fmt::format("'{}': entry {} '{}' is not an integer", what, i + 1, entry.substr(0, 24));
      return false;
    }
    // Entries are handed over as they are read. When a later one is bad, the earlier ones are
    // already stored, so a caller must discard its array on false.
    take(i, v);
    start = end + 1;
  }
  return true;
}

}  // namespace

// ---- joined texts ------------------------------------------------------------------------------

std::string PlayerInfo::getOwnedBallSaveData() const { return joinBars(_ownedBall); }
std::string PlayerInfo::getClearGradeSaveData() const { return joinBars(_clearGrade); }
std::string PlayerInfo::getBestScoreSaveData() const { return joinBars(_bestScore); }

// The value 1 means owned and any other integer means not owned. Ball 0 is set after reading,
// whatever the text says, so even an empty text leaves the player one ball.
bool PlayerInfo::parseOwnedBallSaveData(std::string_view text, std::array<bool, kBallCount>& out, std::string& error) {
  out.fill(false);
  if (!readBars(text, out.size(), KEY_OWNED_BALL, error, [&](size_t i, int32_t v) { out[i] = v == 1; })) return false;
  out[0] = true;
  return true;
}

// Takes grades of any size; the clamp to 0..4 happens afterwards in parseDocument().
bool PlayerInfo::parseClearGradeSaveData(std::string_view text, std::array<int32_t, kStageCount>& out,
                                         std::string& error) {
  out.fill(0);
  return readBars(text, out.size(), KEY_CLEAR_GRADE, error, [&](size_t i, int32_t v) { out[i] = v; });
}

// A text with three scores fills stages 1 to 3 and leaves the rest at 0, so a file that knows
// fewer stages still loads.
bool PlayerInfo::parseBestScoreSaveData(std::string_view text, std::array<int32_t, kStageCount>& out,
                                        std::string& error) {
  out.fill(0);
  return readBars(text, out.size(), KEY_BEST_SCORE, error, [&](size_t i, int32_t v) { out[i] = v; });
}

// ---- writing -----------------------------------------------------------------------------------

std::string PlayerInfo::getJsonSaveData() {
  // A counter read from a file may already be at the top; it stays there rather than wrap to a
  // negative number that the next load would refuse.
  if (_saveVersion < std::numeric_limits<int32_t>::max()) ++_saveVersion;
  const PlayerProgress& p = *this;
  for (const Key& k : keys()) {
    std::string name(k.name);
    switch (k.kind) {
      case Kind::Int: data[name] = p.*k.i; break;
      case Kind::Gold: data[name] = _gold; break;
      case Kind::Bool: data[name] = p.*k.b; break;
      // The file gets the short id. Parsing does not read it back, so the full id in memory is not
      // replaced by its own tail.
      case Kind::Uuid: data[name] = shortId(_uuid); break;
      case Kind::OwnedBalls: data[name] = getOwnedBallSaveData(); break;
      case Kind::Grades: data[name] = getClearGradeSaveData(); break;
      case Kind::BestScores: data[name] = getBestScoreSaveData(); break;
      // One fixed form on every device: "YYYY-MM-DD HH:MM:SS".
      case Kind::Cooldown: data[name] = _inappCooldown[size_t(k.cooldown)].text(); break;
    }
  }
  return eng::dumpJson(data);
}

// Does nothing while no change has been marked, or when load() has blocked saving to protect a
// file it could not use.
void PlayerInfo::save() {
  if (!_isDirty || _savesBlocked) return;
  eng::Files& files = engine().service<eng::Files>();
  if (files.readOnly()) return;  // another copy of the game saves; logged once by Files
  // Built after the checks above because it raises _saveVersion: a save that is skipped leaves the
  // number as it was.
  std::string json = getJsonSaveData();
  // Only bytes cross to the writer thread; the store is never read there.
  files.writeLater(Def::SAVE_DATA, ChecksumContainer::wrap(json), [version = _saveVersion](bool written) {
    if (!written)
      eng::logError("player file: save {} failed; the progress stays in memory and the next change saves it again",
                    version);
  });
  saveCloud(json);
}

void PlayerInfo::saveCloud(const std::string&) {}
void PlayerInfo::saveCloudForce() {}
void PlayerInfo::checkAchievements() {}
void PlayerInfo::submitAllLeaderboards() {}

// ---- reading -----------------------------------------------------------------------------------

bool PlayerInfo::parseDocument(std::string_view json, const PlayerProgress& current, PlayerProgress& out,
                               std::vector<std::string>& notes, std::string& error) {
  // Works on a local copy and assigns `out` at the very end, so a refusal at any step leaves the
  // caller's progress alone. A document that cannot be used returns false with `error` set; a
  // value that can be repaired adds a note and parsing goes on.
  if (json.empty()) {
    error = "the document is empty";
    return false;
  }
  auto doc = eng::parseJson(json);
  if (!doc) {
    error = "not JSON: " + doc.error;
    return false;
  }
  if (!doc->is_object()) {
    error = "expected a JSON object, found " + eng::jsonDescribe(*doc);
    return false;
  }
  eng::JsonObjectReader r(*doc);
  // Read ahead of the other keys because it decides whether the document is taken at all. The
  // fallback for a missing version is 0.
  int32_t version = r.get<int32_t>(KEY_SAVE_VERSION, 0);
  if (!r.ok()) {
    error = r.error();
    return false;
  }
  // Keeps an older document from rolling progress back: with the store at 12, version 11 is
  // refused and 12 is accepted.
  if (version < current._saveVersion) {
    error = fmt::format("its save_version {} is below the store's {}", version, current._saveVersion);
    return false;
  }

  // Supplies the fallback for a key the document lacks, so a file written before a key existed
  // still loads.
  static const PlayerProgress defaults{};
  PlayerProgress p;
  p._saveVersion = version;
  p._uuid = current._uuid;  // files carry only the short form; the store keeps its own
  for (const Key& k : keys()) {
    // A failed read ends the walk, and its message is picked up after the loop.
    if (!r.ok()) break;
    std::string name(k.name);
    switch (k.kind) {
      case Kind::Int: {
        // The version was read and checked above, so its row matters for writing only.
        if (k.i == &P::_saveVersion) break;
        int32_t v = r.get<int32_t>(name, defaults.*k.i);
        // Out-of-range numbers are repaired, not refused: an item count of -3 becomes 0, the
        // nearer bound, while an equipped ball beyond the models goes back to the default one.
        if (v < k.lo || v > k.hi) {
          int32_t fixed = k.outOfRangeIsDefault ? defaults.*k.i : std::clamp(v, k.lo, k.hi);
          notes.push_back(fmt::format("'{}' {} is outside {}..{}; using {}", name, v, k.lo, k.hi, fixed));
          v = fixed;
        }
        p.*k.i = v;
        break;
      }
      case Kind::Gold: p._gold = r.get<int64_t>(name, defaults._gold); break;
      case Kind::Bool: p.*k.b = r.get<bool>(name, defaults.*k.b); break;
      case Kind::Uuid: break;  // not read
      case Kind::OwnedBalls: {
        std::string text = r.get<std::string>(name, "");
        // If the read itself failed, text is no more than the fallback, so parsing is skipped and
        // the reader's own error is reported after the loop.
        if (r.ok() && !parseOwnedBallSaveData(text, p._ownedBall, error)) return false;
        break;
      }
      case Kind::Grades: {
        std::string text = r.get<std::string>(name, "");
        if (r.ok() && !parseClearGradeSaveData(text, p._clearGrade, error)) return false;
        // Grades pick star images: 0..3 stars, 4 perfect.
        int fixedCount = 0;
        // Clamped so that one bad grade does not cost the player the document: 7 becomes 4 and -1
        // becomes 0. Counting them gives a single note however many stages are affected.
        for (int32_t& g : p._clearGrade)
          if (g < 0 || g > 4) g = std::clamp(g, 0, 4), ++fixedCount;
        if (fixedCount) notes.push_back(fmt::format("{} grades were outside 0..4 and were brought into it", fixedCount));
        break;
      }
      case Kind::BestScores: {
        std::string text = r.get<std::string>(name, "");
        if (r.ok() && !parseBestScoreSaveData(text, p._bestScore, error)) return false;
        break;
      }
      case Kind::Cooldown: {
        // A pack that was never written keeps its initial time; without this test the empty
        // fallback would go through the date parser.
        if (!r.has(name)) break;
        std::string text = r.get<std::string>(name, "");
        if (!r.ok()) break;
        if (auto t = eng::DateTime::parse(text)) {
          p._inappCooldown[size_t(k.cooldown)] = *t;
        } else {
          // A date we cannot read only loses that pack's cool-down, never the progress.
          notes.push_back(fmt::format("'{}' '{}' is not a date; using the minimum date", name, text.substr(0, 40)));
        }
        break;
      }
    }
  }
  if (!r.ok()) {
    error = r.error();
    return false;
  }
  out = std::move(p);
  return true;
}

// Three gates in order: the container must unwrap, its stored sum must match the payload, and the
// JSON must parse. With the sum checked first, altered bytes are reported as a mismatch and not as
// some odd JSON error.
bool PlayerInfo::readPlayerFile(std::span<const uint8_t> bytes, const PlayerProgress& current, PlayerProgress& out,
                                std::vector<std::string>& notes, std::string& error) {
  auto frame = ChecksumContainer::unwrap(bytes, error);
  if (!frame) return false;
  if (!frame->sumMatches()) {
    error = fmt::format("its sum {} does not match the stored {}", frame->sum, frame->storedSum);
    return false;
  }
  std::string_view text(reinterpret_cast<const char*>(frame->payload.data()), frame->payload.size());
  return parseDocument(text, current, out, notes, error);
}

// The single assignment replaces the PlayerProgress part and leaves the other members of
// PlayerInfo alone. It comes before the delegates are raised, so a listener that reads the store
// sees the loaded values.
void PlayerInfo::apply(const PlayerProgress& loaded, const std::vector<std::string>& notes) {
  for (const auto& n : notes) eng::logWarning("player file: {}", n);
  static_cast<PlayerProgress&>(*this) = loaded;
  SoundManager::SetMute(!_isSound);
  diamondDelegate.raise(_diamond);
  goldDelegate.raise(_gold);
}

// Takes progress from bare JSON, without the checksum container. An empty text returns false with
// no log line, a refused one is logged, and in both cases the live progress stays as it was.
bool PlayerInfo::jsonParse(std::string_view json) {
  if (json.empty()) return false;
  PlayerProgress loaded;
  std::vector<std::string> notes;
  std::string error;
  if (!parseDocument(json, *this, loaded, notes, error)) {
    eng::logWarning("player data ignored: {}", error);
    return false;
  }
  apply(loaded, notes);
  return true;
}

// Once the bad file is kept under another name, saving may go on. If that fails, saving is blocked
// for the run, because the next save would overwrite the one copy there is.
void PlayerInfo::keepDamagedFile(const std::string& why) {
  eng::Files& files = engine().service<eng::Files>();
  if (auto aside = ChecksumContainer::keepAside(files, Def::SAVE_DATA)) {
    eng::logWarning("player file is damaged ({}); kept aside as '{}', starting from the defaults", why, *aside);
    return;
  }
  _savesBlocked = true;
  eng::logError("player file is damaged ({}) and could not be kept aside; it stays as it is, this run starts from "
                "the defaults and saves no progress",
                why);
}

void PlayerInfo::load() {
  eng::Files& files = engine().service<eng::Files>();
  std::error_code ec;
  auto bytes = files.read(Def::SAVE_DATA, ec, kMaxFileBytes);
  // No file is the normal first start: the defaults stand and saving stays on. This test and the
  // size test must come before the one for !bytes, which blocks saving.
  if (ec == std::errc::no_such_file_or_directory) return;
  if (ec == std::errc::file_too_large)
    return keepDamagedFile(fmt::format("it is larger than {} bytes and was not read", kMaxFileBytes));
  if (!bytes) {
    // The file may hold good progress that merely cannot be read now, so a run that began from the
    // defaults must not write over it.
    _savesBlocked = true;
    eng::logError("player file cannot be read ({}); it stays as it is and this run saves no progress", ec.message());
    return;
  }
  PlayerProgress loaded;
  std::vector<std::string> notes;
  std::string error;
  if (!readPlayerFile(*bytes, *this, loaded, notes, error)) return keepDamagedFile(error);
  apply(loaded, notes);
}

// ---- setters -----------------------------------------------------------------------------------

template <class T> bool PlayerInfo::change(T& field, const T& v) {
  // Tells the caller whether the value differed, so that a setter can notify on real changes.
  // Saving is left to the setter, which can then raise its delegate first.
  if (field == v) return false;
  field = v;
  _isDirty = true;
  return true;
}

// For values that must not go back: with 7 stored, 5 is ignored and 9 is kept. save() is called in
// either case.
void PlayerInfo::raiseOnly(int32_t& field, int32_t v) {
  if (v > field) field = v, _isDirty = true;
  save();
}

// For flags that turn on once. Passing false has no effect, so a flag that is set cannot be
// cleared this way.
void PlayerInfo::oneWayOn(bool& field, bool v) {
  if (v && !field) field = true, _isDirty = true;
  save();
}

void PlayerInfo::setIsAgreeInfo(bool v) { oneWayOn(_isAgreeInfo, v); }

void PlayerInfo::setDiamond(int32_t v) {
  change(_diamond, v);
  // Raised even when the amount is unchanged, unlike ballDelegate in setEquipBall(), so a listener
  // must accept repeats of the same value.
  diamondDelegate.raise(_diamond);
  save();
}

void PlayerInfo::setGold(int64_t v) {
  change(_gold, v);
  goldDelegate.raise(_gold);
  save();
}

void PlayerInfo::setEquipBall(int32_t v) {
  if (change(_equipBall, v)) ballDelegate.raise(_equipBall);
  save();
}

bool PlayerInfo::isOwnedBall(int32_t index) const {
  // Ball 0 counts as owned whatever the array holds. For the rest the range is tested before the
  // array is read, so an index outside it gives false.
  if (index == 0) return true;
  return index > 0 && index < kBallCount && _ownedBall[size_t(index)];
}

// A ball can be gained here but not taken away. An index outside the table returns before the
// array is touched, and nothing is saved.
void PlayerInfo::setOwnedBall(int32_t index) {
  if (index < 0 || index >= kBallCount) return;
  change(_ownedBall[size_t(index)], true);
  save();
}

// Callers get the short form while _uuid keeps the full id, so the result differs from a longer id
// passed to setUUID().
std::string PlayerInfo::UUID() const { return shortId(_uuid); }

void PlayerInfo::setUUID(const std::string& v) {
  change(_uuid, v);
  save();
}

// Item stocks move both ways, so these five use change(): going from 3 to 2 is stored, where
// raiseOnly() would ignore it.
void PlayerInfo::setItem_SizeUp(int32_t v) { change(_item_sizeUp, v), save(); }
void PlayerInfo::setItem_NoGutter(int32_t v) { change(_item_noGutter, v), save(); }
void PlayerInfo::setItem_BonusPin(int32_t v) { change(_item_bonusPin, v), save(); }
void PlayerInfo::setItem_TwinBall(int32_t v) { change(_item_twinBall, v), save(); }
void PlayerInfo::setItem_GhostBall(int32_t v) { change(_item_ghostBall, v), save(); }

void PlayerInfo::setIsSound(bool v) {
  // Set without comparing, so the mute state and the listeners are brought in line even when the
  // flag already had this value.
  _isSound = v;
  _isDirty = true;
  SoundManager::SetMute(!v);
  soundDelegate.raise(v);
  save();
}

// Clearing stage 3 again after stage 10 leaves the level at 10, so callers can pass the stage just
// played without checking.
void PlayerInfo::setClearLevel(int32_t v) { raiseOnly(_clearLevel, v); }
void PlayerInfo::setClearBonusLevel(int32_t v) { raiseOnly(_clearBonusLevel, v); }
void PlayerInfo::setBonusRewardLevel(int32_t v) { raiseOnly(_bonusRewardLevel, v); }

namespace {
bool validStage(int32_t stage) { return stage >= 1 && stage <= Def::MAX_STAGE; }
}  // namespace

// Stages count from 1 and the array from 0, so stage 1 reads element 0. A stage outside
// 1..Def::MAX_STAGE gives 0.
int32_t PlayerInfo::getClearGrade(int32_t stage) const {
  return validStage(stage) ? _clearGrade[size_t(stage - 1)] : 0;
}

void PlayerInfo::setClearGrade(int32_t stage, int32_t grade) {
  if (!validStage(stage)) return;
  // A weaker replay does not lower the grade: 2 after 3 is ignored.
  raiseOnly(_clearGrade[size_t(stage - 1)], grade);
}

int32_t PlayerInfo::totalStar() const {
  int32_t total = 0;
  // Grade 4 is a perfect clear and still worth three stars: grades 3, 4 and 1 add up to 7.
  for (int32_t g : _clearGrade) total += g == 4 ? 3 : g;
  return total;
}

int32_t PlayerInfo::getBestScore(int32_t stage) const {
  return validStage(stage) ? _bestScore[size_t(stage - 1)] : 0;
}

bool PlayerInfo::setBestScore(int32_t stage, int32_t score) {
  if (!validStage(stage)) return false;
  int32_t& best = _bestScore[size_t(stage - 1)];
  // Compared before raiseOnly() writes through the reference; afterwards score > best could no
  // longer be true. Equalling the best is not a record.
  bool record = score > best;
  raiseOnly(best, score);
  return record;
}

// These counters take the new total, not a step: with 4 wins stored, passing 5 adds one and
// passing 1 changes nothing.
void PlayerInfo::setWin(int32_t v) { raiseOnly(_winCount, v); }
void PlayerInfo::setDraw(int32_t v) { raiseOnly(_drawCount, v); }
void PlayerInfo::setLose(int32_t v) { raiseOnly(_loseCount, v); }
void PlayerInfo::setMultiTotalScore(int32_t v) { raiseOnly(_multiTotalScore, v); }
void PlayerInfo::setMultiBestScore(int32_t v) { raiseOnly(_multiBestScore, v); }
void PlayerInfo::setMultiStrikeCount(int32_t v) { raiseOnly(_multiStrikeCount, v); }
void PlayerInfo::setMultiSpareCount(int32_t v) { raiseOnly(_multiSpareCount, v); }
void PlayerInfo::setMultiPerfectCount(int32_t v) { raiseOnly(_multiPerfectCount, v); }
void PlayerInfo::setStageStrikeCount(int32_t v) { raiseOnly(_stageStrikeCount, v); }
void PlayerInfo::setStageSpareCount(int32_t v) { raiseOnly(_stageSpareCount, v); }
void PlayerInfo::setStagePerfectCount(int32_t v) { raiseOnly(_stagePerfectCount, v); }

void PlayerInfo::setAchi_star_600(bool v) { oneWayOn(_achi_star_600, v); }
void PlayerInfo::setAchi_star_900(bool v) { oneWayOn(_achi_star_900, v); }
void PlayerInfo::setAchi_star_1200(bool v) { oneWayOn(_achi_star_1200, v); }
void PlayerInfo::setAchi_chip_100m(bool v) { oneWayOn(_achi_chip_100m, v); }
void PlayerInfo::setAchi_chip_5b(bool v) { oneWayOn(_achi_chip_5b, v); }
void PlayerInfo::setAchi_win_500(bool v) { oneWayOn(_achi_win_500, v); }
void PlayerInfo::setAchi_lose_100(bool v) { oneWayOn(_achi_lose_100, v); }
void PlayerInfo::setAchi_strike_1000(bool v) { oneWayOn(_achi_strike_1000, v); }
void PlayerInfo::setAchi_spare_1000(bool v) { oneWayOn(_achi_spare_1000, v); }
void PlayerInfo::setAchi_perfect_1000(bool v) { oneWayOn(_achi_perfect_1000, v); }

// Answers true once and clears the flag in doing so. The next call gives false, so a caller that
// needs the answer twice must keep it.
bool PlayerInfo::isFirstIngame() {
  if (!_isFirstIngame) return false;
  _isFirstIngame = false;
  _isDirty = true;
  save();
  return true;
}

void PlayerInfo::setIsFirstTime(bool v) {
  // The reverse of oneWayOn(): the flag goes from true to false and passing true does not bring it
  // back.
  if (!v && _isFirstTime) _isFirstTime = false, _isDirty = true;
  save();
}

void PlayerInfo::setReviewGamePlayCount(int32_t v) { raiseOnly(_reviewGamePlayCount, v); }

void PlayerInfo::setReviewVisibleCount(int32_t v) {
  // This count goes down only: with 3 stored, 2 is kept and 5 is ignored. Negative input is raised
  // to 0 first, so the setter cannot store less than that.
  v = std::max(v, 0);
  if (v < _reviewVisibleCount) _reviewVisibleCount = v, _isDirty = true;
  save();
}

void PlayerInfo::setAttendanceDay(int32_t v) { raiseOnly(_attendanceDay, v); }

// index is the slot number given by the cooldownKey rows, 0 to 5. The time is stored without
// comparing, so an earlier one can replace a later one.
void PlayerInfo::setInappCooldown(int32_t index, eng::DateTime time) {
  if (index < 0 || index >= kCooldownCount) return;
  _inappCooldown[size_t(index)] = time;
  _isDirty = true;
  save();
}

eng::DateTime PlayerInfo::getInappCooldown(int32_t index) const {
  // An index without a slot gives the minimum date, so callers get a valid DateTime for any input.
  if (index < 0 || index >= kCooldownCount) return eng::DateTime::min();
  return _inappCooldown[size_t(index)];
}

ENG_REGISTER(PlayerInfo);

}  // namespace bowl
