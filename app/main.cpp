// The game's desktop entry point: command line, window, engine, first scene, main loop.
#include "app/autoplay.h"
#include "engine/backend/desktop.h"
#include "engine/backend/window.h"
#include "engine/audio/audio.h"
#include "engine/platform/app_services.h"
#include "engine/platform/data_dir.h"
#include "core/game_manager.h"
#include "core/player_info.h"
#include "core/ui/ui_manager.h"
#include "engine/scene/engine.h"
#include "engine/base/log.h"
#include "engine/platform/random.h"
#include "play/referee/game.h"
#include "play/referee/match_services.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace {

// Goes to the standard output for --help and to the error output after an unknown option or a
// missing value. It is plain text, so a change to the options in parse has to be repeated here by
// hand.
const char* kUsage =
    "usage: bowling [options]\n"
    "  --data-dir DIR         the game's private data folder (saves, settings, caches)\n"
    "  --headless             no window and no audio device; game time runs as fast as it can\n"
    "  --quit-after SECONDS   quit cleanly after that much game time (exit code 0)\n"
    "  --screenshot FILE      write the last rendered frame as PNG when quitting\n"
    "  --size WxH             window size in pixels (default 720x1280)\n"
    "  --scene NAME           start in this scene instead of the game's first one\n"
    "  --gles                 draw with OpenGL ES 3.0, the phone's graphics API, instead of desktop GL\n"
    "  --dev-multi computer|loopback\n"
    "                         (developers) an online match in GameScene, without matchmaking: against\n"
    "                         the computer, or against our own balls played back as the opponent's\n"
    "  --dev-stage N          (developers) stage N of the ladder in GameScene, as the stage select starts it\n"
    "  --dev-bonus-stage N    (developers) the bonus stage at place N in BonusScene\n"
    "  --dev-mode stage|offline\n"
    "                         (developers) a stage match (the stage of --dev-stage, else 1) or a\n"
    "                         two-player match in GameScene, as the menus start them\n"
    "  --dev-autoplay SEED    (developers) the computer throws every ball of the match that --dev-mode or\n"
    "                         --dev-multi loopback starts, its numbers drawn from SEED; at the end the\n"
    "                         score sheet goes to the standard output and the game quits. Lines:\n"
    "                         ball <player> <frame> <ball> down=<pins> standing=<pin bitmask> name=<result>,\n"
    "                         frame <player> <frame> total=<running total>,\n"
    "                         final <player> total=<total> game_seconds=<game time>\n"
    "  --help                 this text\n";

// The defaults stand for options that were not given: an empty string, or 0 for devStage, since
// parse accepts 1 to 1000. quitAfter and devAutoplay are optionals because 0 is a valid value for
// both.
struct Options {
  std::string dataDir;
  bool headless = false;
  std::optional<double> quitAfter;
  std::string screenshot;
  int width = 720, height = 1280;
  std::string scene;
  std::string devMulti;
  int devStage = 0;
  bool devBonusStage = false;
  std::string devMode;
  std::optional<uint64_t> devAutoplay;
  bool gles = false;
};

bool parseSize(const char* s, int& w, int& h) {
  int a = 0, b = 0;
  char x = 0;
  // All three fields must be read, so "720" or "720*1280" fails, as does a side outside 64 to
  // 8192. The caller's width and height are written only after every check has passed.
  if (std::sscanf(s, "%d%c%d", &a, &x, &b) != 3 || (x != 'x' && x != 'X') || a < 64 || b < 64 || a > 8192 ||
      b > 8192)
    return false;
  w = a, h = b;
  return true;
}

// 0 parsed, 1 help shown, 2 error.
int parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the following argument and moves i past it, so the loop does not read the value as an
    // option. Whatever follows is taken, even if it starts with dashes. Null means there was none
    // and the error is already printed.
    auto value = [&](const char* name) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "bowling: %s needs a value\n%s", name, kUsage);
        return nullptr;
      }
      return argv[++i];
    };
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 1;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--gles") {
      o.gles = true;
    } else if (a == "--data-dir") {
      const char* v = value("--data-dir");
      if (!v) return 2;
      o.dataDir = v;
    } else if (a == "--quit-after") {
      const char* v = value("--quit-after");
      if (!v) return 2;
      char* end = nullptr;
      double s = std::strtod(v, &end);
      // Written as !(s >= 0) because strtod also accepts "nan", which would pass a test for s < 0.
      // The upper bound turns away "inf" as well.
      if (!end || *end || !(s >= 0) || s > 1e7) {
        std::fprintf(stderr, "bowling: --quit-after needs a number of seconds, not '%s'\n", v);
        return 2;
      }
      o.quitAfter = s;
    } else if (a == "--screenshot") {
      const char* v = value("--screenshot");
      if (!v) return 2;
      o.screenshot = v;
    } else if (a == "--size") {
      const char* v = value("--size");
      if (!v) return 2;
      if (!parseSize(v, o.width, o.height)) {
        std::fprintf(stderr, "bowling: --size needs WxH, for example 720x1280, not '%s'\n", v);
        return 2;
      }
    } else if (a == "--dev-multi") {
      const char* v = value("--dev-multi");
      if (!v) return 2;
      if (std::string_view(v) != "computer" && std::string_view(v) != "loopback") {
        std::fprintf(stderr, "bowling: --dev-multi takes computer or loopback, not '%s'\n", v);
        return 2;
      }
      o.devMulti = v;
    } else if (a == "--dev-stage" || a == "--dev-bonus-stage") {
      const char* v = value(a.c_str());
      if (!v) return 2;
      char* end = nullptr;
      long n = std::strtol(v, &end, 10);
      // The whole argument has to be a number: "12a" leaves end at the 'a'. An empty value reads
      // as 0 and one too long for a long as the largest long, so the range refuses both.
      if (!end || *end || n < 1 || n > 1000) {
        std::fprintf(stderr, "bowling: %s needs a stage number from 1 to 1000, not '%s'\n", a.c_str(), v);
        return 2;
      }
      o.devStage = int(n);
      // Both options share devStage, so the later one decides number and kind: --dev-stage 5
      // --dev-bonus-stage 3 gives bonus stage 3.
      o.devBonusStage = a == "--dev-bonus-stage";
    } else if (a == "--dev-mode") {
      const char* v = value("--dev-mode");
      if (!v) return 2;
      if (std::string_view(v) != "stage" && std::string_view(v) != "offline") {
        std::fprintf(stderr, "bowling: --dev-mode takes stage or offline, not '%s'\n", v);
        return 2;
      }
      o.devMode = v;
    } else if (a == "--dev-autoplay") {
      const char* v = value("--dev-autoplay");
      if (!v) return 2;
      char* end = nullptr;
      // On overflow strtoull returns the largest value, which is also a valid seed; errno alone
      // tells the two apart, and it has to be cleared first because a success leaves it as it was.
      errno = 0;
      const unsigned long long seed = std::strtoull(v, &end, 10);
      // strtoull accepts a minus sign and wraps, so "-1" would become 18446744073709551615; the
      // sign is refused here. An empty value also needs its own test, since end then points at the
      // terminating zero.
      if (!end || *end || !*v || *v == '-' || errno) {
        std::fprintf(stderr, "bowling: --dev-autoplay needs a seed, a whole number from 0, not '%s'\n", v);
        return 2;
      }
      o.devAutoplay = seed;
    } else if (a == "--scene") {
      const char* v = value("--scene");
      if (!v) return 2;
      o.scene = v;
    } else {
      std::fprintf(stderr, "bowling: unknown option '%s'\n%s", a.c_str(), kUsage);
      return 2;
    }
  }
  // Checked after the loop, so the order of the options does not matter. A --dev-stage by itself
  // is not enough here, although without autoplay it does start a stage match.
  if (o.devAutoplay && o.devMode.empty() && o.devMulti != "loopback") {
    std::fprintf(stderr, "bowling: --dev-autoplay plays the match of --dev-mode stage|offline or --dev-multi loopback\n");
    return 2;
  }
  if (o.devAutoplay && o.devBonusStage) {
    std::fprintf(stderr, "bowling: --dev-autoplay plays no bonus stage\n");
    return 2;
  }
  return 0;
}

// Both sides of the developer's online match are ready at once: where the online start popup
// would close into the fly-over, this starts it (unless such a popup is there to do it). False
// until the referee is there.
bool startDevMulti() {
  bowl::Game* game = bowl::Game::Instance();
  if (!game) return false;
  bowl::UIManager& ui = bowl::UIManager::Instance();
  bowl::UIScreen* top = ui.topPopup();
  // The null test comes first: with no popup open, a find that also gave null would compare equal
  // and the camera move would not start.
  if (!top || top != ui.find(std::string(bowl::Def::POPUP_MULTI_START))) game->startCamMove();
  return true;
}

// The link in /proc names the running program on Linux, so the folders beside it are found
// whatever the working directory is. If it cannot be read, the working directory is used.
std::filesystem::path exeDir() {
  std::error_code ec;
  auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::current_path() : p.parent_path();
}

}  // namespace

// Exit codes: 0 for help or a normal end, 1 for a first scene that does not load, an autoplay past
// its limit or a missing screenshot, 2 for bad options or no usable data folder, 3 for no display
// or window. Otherwise the code given to requestQuit is returned.
int main(int argc, char** argv) {
  Options opt;
  if (int r = parse(argc, argv, opt)) return r == 1 ? 0 : 2;
  if (!opt.headless && !eng::displayAvailable()) {
    std::fprintf(stderr,
                 "bowling: no display found (DISPLAY and WAYLAND_DISPLAY are unset).\n"
                 "Run it on a desktop, under Xvfb, with SDL_VIDEODRIVER=offscreen, or with --headless.\n");
    return 3;
  }
  if (opt.headless && !opt.screenshot.empty()) {
    std::fprintf(stderr,
                 "bowling: --headless draws nothing, so there is no frame for --screenshot.\n"
                 "For a picture without a display, run with SDL_VIDEODRIVER=offscreen instead.\n");
    return 2;
  }

  // The window comes first: the renderer made with the engine needs its context, and the
  // context must outlive the engine (the renderer frees its GL objects when the engine goes).
  eng::BackendSession backend;
  // Stays null in a headless run, and later code tests this pointer or desktop to tell the two
  // kinds of run apart.
  std::unique_ptr<eng::Window> window;
  if (!opt.headless) {
    eng::WindowOptions wo;
    wo.width = opt.width;
    wo.height = opt.height;
    wo.api = opt.gles ? eng::GlApi::Es : eng::GlApi::Desktop;
    std::string error;
    window = eng::Window::open(wo, error);
    if (!window) {
      std::fprintf(stderr, "bowling: %s\nRun it with --headless to play without a window.\n", error.c_str());
      return 3;
    }
  }

  eng::EngineConfig cfg;
  auto dir = exeDir();
  cfg.resourceRoots = {dir / "data", dir / "gen"};
  // An option that was not given is passed as nullopt rather than as an empty path.
  auto dataDir = eng::resolveDataDir(opt.dataDir.empty() ? std::nullopt : std::optional<std::string_view>(opt.dataDir));
  if (!dataDir) {
    std::fprintf(stderr, "bowling: no data folder: give --data-dir DIR or set BOWLING_DATA_DIR\n");
    return 2;
  }
  cfg.dataDir = dataDir->path;
  std::error_code ec;
  // A folder that already exists is no error and leaves ec clear.
  std::filesystem::create_directories(cfg.dataDir, ec);
  if (ec) {
    std::fprintf(stderr, "bowling: cannot create the data folder '%s': %s\n", cfg.dataDir.c_str(),
                 ec.message().c_str());
    return 2;
  }
  cfg.headless = opt.headless;
  // The clock's ownership moves into the config, so this plain pointer is kept for the main loop
  // to advance it. It is null when there is a window.
  eng::ManualClock* manual = nullptr;
  if (opt.headless) {
    auto c = std::make_unique<eng::ManualClock>();
    manual = c.get();
    cfg.clock = std::move(c);
  }
  eng::Engine engine(std::move(cfg));
  // Declared after the engine and the window it refers to, so it is destroyed before both.
  std::unique_ptr<eng::Desktop> desktop;
  if (window) desktop = std::make_unique<eng::Desktop>(engine, *window);
  // The sound device opens now rather than stalling the first sound of the game.
  engine.service<eng::Audio>();
  auto& app = engine.service<eng::AppServices>();
  if (window) {
    // The drawable size is in pixels and can differ from the size asked for, so the window is
    // queried instead of using the options.
    glm::ivec2 s = window->drawableSize();
    app.setScreenSize({s.x, s.y});
    desktop->resized.subscribe([&app](glm::ivec2 size) { app.setScreenSize({size.x, size.y}); });
  }

  std::string first = "Sample";
  // The scene name is settled in steps, each overriding the one before: "Sample", the project's
  // firstScene, --scene, then the developer options below. The type test keeps get from throwing
  // on a value that is not a string. This app hides the services variable of the same name within
  // the if only.
  if (auto app = engine.resources().readJson("project/app"); app && app->contains("firstScene") &&
                                                             (*app)["firstScene"].is_string())
    first = (*app)["firstScene"].get<std::string>();
  if (!opt.scene.empty()) first = opt.scene;
  if (!opt.devMulti.empty()) {
    // What matchmaking would leave in the run state before the match scene.
    bowl::GameManager& gm = bowl::GameManager::Instance();
    gm.setGameMode(bowl::GameModeType::MULTI);
    gm.setStartPlayer(bowl::Def::PLAYER_1);
    gm.setMultiBGInfo(0);
    if (opt.devMulti == "computer") {
      gm.setIsComputer(true);
    } else {
      // Loopback also swaps the message service, and does so before the scene loads, so the match
      // finds the replacement from its start.
      gm.setIsReadyForStart(true);
      engine.setServiceAs<bowl::OnlineMessage>(std::make_unique<bowl::LoopbackMessage>(engine));
    }
    first = bowl::Def::SCENE_GAME;
  }
  // Offline is tested first, so a stage number given along with it has no effect. A stage number
  // without --dev-mode still leads to the stage branch.
  if (opt.devMode == "offline") {
    bowl::GameManager::Instance().setGameMode(bowl::GameModeType::OFFLINE);
    first = bowl::Def::SCENE_GAME;
  } else if (opt.devMode == "stage" || opt.devStage) {
    // What the stage select leaves in the run state before the match scene.
    bowl::GameManager& gm = bowl::GameManager::Instance();
    gm.setGameMode(bowl::GameModeType::STAGE);
    gm.setIsBonusStage(opt.devBonusStage);
    bowl::PlayerInfo::Instance().setLevel(opt.devStage ? opt.devStage : 1);
    first = opt.devBonusStage ? bowl::Def::SCENE_BONUS : bowl::Def::SCENE_GAME;
  }
  std::unique_ptr<bowl::AutoPlay> autoplay;
  if (opt.devAutoplay) {
    engine.service<eng::Random>().seed(*opt.devAutoplay);
    autoplay = std::make_unique<bowl::AutoPlay>(engine);
  }
  if (!engine.loadSceneNow(first)) {
    eng::logError("the first scene '{}' could not be loaded", first);
    return 1;
  }

  // Only the manual clock is moved by this step. Nothing waits between headless frames, so 2 s of
  // game time are 120 steps run as fast as the machine allows.
  const double frame = 1.0 / 60.0;
  // A whole match takes a few minutes of game time; one that never ends is a fault to report.
  constexpr double kAutoplayLimit = 3600;
  bool shotWritten = false;
  bool devMultiPending = !opt.devMulti.empty();
  while (!engine.quitRequested()) {
    if (manual) manual->advance(frame);
    // Window events come before the autoplay and the engine frame, so that input is there for the
    // frame about to run.
    if (desktop) desktop->pumpEvents();
    if (autoplay) autoplay->beforeFrame();
    engine.frame();
    // Tried again after each frame until a Game exists, then never again, so the camera move is
    // started at most once from here.
    if (devMultiPending && startDevMulti()) devMultiPending = false;
    // afterFrame sets over when it returns true, so the sheet is printed once even if the loop
    // were to go on.
    if (autoplay && !autoplay->over()) {
      if (autoplay->afterFrame()) {
        std::fputs(autoplay->sheet().c_str(), stdout);
        std::fflush(stdout);
        engine.requestQuit(0);
      } else if (engine.time().unscaledTime > kAutoplayLimit) {
        eng::logError("autoplay: the match is not over after {} s of game time; the sheet so far follows", kAutoplayLimit);
        std::fputs(autoplay->sheet().c_str(), stdout);
        engine.requestQuit(1);
      }
    }
    // The boot asks for a screen that never sleeps; the desktop's screen saver follows.
    if (desktop && app.sleepTimeout() == eng::AppServices::kNeverSleep) desktop->allowScreenSaver(false);
    // Checked after the frame has run, so --quit-after 0 still plays one frame, which a screenshot
    // can then show.
    if (opt.quitAfter && engine.time().unscaledTime >= *opt.quitAfter) engine.requestQuit(0);
    if (desktop) {
      // The last frame's picture is read before the swap: the back buffer is undefined after it.
      if (engine.quitRequested() && !opt.screenshot.empty()) shotWritten = desktop->writeScreenshot(opt.screenshot);
      desktop->present();  // vsync paces the loop
    }
  }
  // Called while the engine, the desktop and the window are all still alive; they are destroyed
  // only when main returns.
  engine.applicationQuit();
  // A picture that was asked for but not written makes a successful run end with 1; an error code
  // the engine already has is kept.
  if (!opt.screenshot.empty() && !shotWritten) {
    eng::logError("no screenshot was written to {}", opt.screenshot);
    return engine.exitCode() ? engine.exitCode() : 1;
  }
  return engine.exitCode();
}
