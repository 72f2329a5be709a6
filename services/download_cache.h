#pragma once
// Where downloads are kept. A downloaded name never becomes a path by itself: every writer and
// reader of a download goes through cacheName(), and the files land in one folder of the data
// folder, so that no download can replace the player file, a match file or the settings.
#include <string>
#include <string_view>

namespace bowl {

// The folder of the data folder that holds downloads (also the temporary cache of the Parts).
inline constexpr std::string_view kCacheFolder = "cache";

// The file name a download of `url` is kept under: the URL's last path segment when it is a plain
// short name (letters, digits, '-', '_' and '.', no leading dot, no "..", no query or fragment)
// and not one of the game's own files; otherwise "url-" and a hash of the whole URL.
std::string cacheName(std::string_view url);
// kCacheFolder + "/" + cacheName(url).
std::string cachePath(std::string_view url);

}  // namespace bowl
