#pragma once
// The one JSON type of the engine: keeps key order, writes compact text.
#include <nlohmann/json.hpp>

namespace eng {
using Json = nlohmann::ordered_json;
}
