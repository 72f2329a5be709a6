/*
 * Hands out increasing ids from 1 and creates life tokens.
 */
#include "engine/base/object.h"

namespace eng {
namespace {
uint64_t g_nextId = 1;
}
Object::Object() : _life(std::make_shared<char>(0)), _id(g_nextId++) {}
Object::~Object() = default;
}  // namespace eng
