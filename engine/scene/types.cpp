/*
 * Holds the process-wide table of component types and finds them by name or by C++ type. A type is
 * stored first, and its fields, handlers and messages are filled in through the reference that add
 * returns. Member lookups search the type itself and then climb its bases.
 */
#include "engine/scene/types.h"

#include "engine/base/log.h"

namespace eng {

// Built on first use, so registrations run by static initialisers in other source files find it
// ready in whatever order they run.
TypeRegistry& TypeRegistry::instance() {
  static TypeRegistry r;
  return r;
}

// Each TypeInfo sits behind its own pointer, so the returned reference stays good while other
// names are added.
TypeInfo& TypeRegistry::add(TypeInfo info) {
  auto name = info.name;
  auto type = info.type;
  auto& slot = _byName[name];
  if (slot) logWarning("component type '{}' registered twice", name);
  slot = std::make_unique<TypeInfo>(std::move(info));
  _byType[type] = slot.get();
  return *slot;
}

const TypeInfo* TypeRegistry::find(const std::string& name) const {
  auto it = _byName.find(name);
  return it == _byName.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::find(std::type_index t) const {
  auto it = _byType.find(t);
  return it == _byType.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
  std::vector<const TypeInfo*> out;
  for (auto& [n, t] : _byName) out.push_back(t.get());
  return out;
}

// Searches depth first, so a type's own entry hides one of the same name in a base. Bases are
// looked up by name at search time: they may register later than the derived type, and an unknown
// name is skipped.
template <class M, class Get>
static auto findInChain(const TypeInfo* t, const std::string& n, Get get, int depth = 0) -> decltype(get(*t, n)) {
  // The depth limit ends a search through bases that name each other in a circle.
  if (!t || depth > 16) return nullptr;
  if (auto* f = get(*t, n)) return f;
  for (auto& b : t->bases)
    if (auto* f = findInChain<M>(TypeRegistry::instance().find(b), n, get, depth + 1)) return f;
  return nullptr;
}

const FieldInfo* TypeInfo::findField(const std::string& n) const {
  return findInChain<FieldInfo>(this, n, [](const TypeInfo& t, const std::string& k) -> const FieldInfo* {
    auto it = t.fields.find(k);
    return it == t.fields.end() ? nullptr : &it->second;
  });
}

const std::function<void(Component&, const HandlerArg&)>* TypeInfo::findHandler(const std::string& n) const {
  using F = std::function<void(Component&, const HandlerArg&)>;
  return findInChain<F>(this, n, [](const TypeInfo& t, const std::string& k) -> const F* {
    auto it = t.handlers.find(k);
    return it == t.handlers.end() ? nullptr : &it->second;
  });
}

const std::function<void(Component&, const std::string&)>* TypeInfo::findMessage(const std::string& n) const {
  using F = std::function<void(Component&, const std::string&)>;
  return findInChain<F>(this, n, [](const TypeInfo& t, const std::string& k) -> const F* {
    auto it = t.messages.find(k);
    return it == t.messages.end() ? nullptr : &it->second;
  });
}

// A float is cut toward zero, so 2.9 gives 2. The text "12px" gives 12, and text that does not
// parse or overflows gives 0.
int handlerArgInt(const HandlerArg& a) {
  if (auto* i = std::get_if<int>(&a)) return *i;
  if (auto* f = std::get_if<float>(&a)) return int(*f);
  if (auto* s = std::get_if<std::string>(&a)) {
    try {
      return std::stoi(*s);
    } catch (...) {
      return 0;
    }
  }
  return 0;
}
float handlerArgFloat(const HandlerArg& a) {
  if (auto* f = std::get_if<float>(&a)) return *f;
  if (auto* i = std::get_if<int>(&a)) return float(*i);
  if (auto* s = std::get_if<std::string>(&a)) {
    try {
      return std::stof(*s);
    } catch (...) {
      return 0;
    }
  }
  return 0;
}
std::string handlerArgText(const HandlerArg& a) {
  if (auto* s = std::get_if<std::string>(&a)) return *s;
  if (auto* i = std::get_if<int>(&a)) return std::to_string(*i);
  if (auto* f = std::get_if<float>(&a)) return fmt::format("{}", *f);
  return {};
}

}  // namespace eng
