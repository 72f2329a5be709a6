#pragma once
// The type registry: component classes register their name, the fields a scene or template file
// may set, the handlers a button may call and the methods a host message may reach.
//
//   class Spinner : public eng::Component {
//    public:
//     static void reflect(eng::TypeBuilder<Spinner>& t) {
//       t.field("speed", &Spinner::_speed).handler("reverse", &Spinner::reverse);
//     }
//     ...
//   };
//   ENG_REGISTER(Spinner)            // in the .cpp
#include "engine/scene/component.h"
#include "engine/base/json.h"
#include "engine/base/math.h"
#include "engine/base/object.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <variant>
#include <vector>

namespace eng {

class GameObject;
class LoadContext;

// Argument of a bound handler: none, an integer, a number or a text; read as the handler's type.
using HandlerArg = std::variant<std::monostate, int, float, std::string>;
int handlerArgInt(const HandlerArg& a);
float handlerArgFloat(const HandlerArg& a);
std::string handlerArgText(const HandlerArg& a);

struct FieldInfo {
  std::string name;
  std::function<bool(Component&, const Json&, LoadContext&, std::string& error)> read;
};

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::vector<std::string> bases;  // registered base type names, nearest first
  std::function<std::unique_ptr<Component>()> create;  // null for abstract types
  std::map<std::string, FieldInfo> fields;
  std::map<std::string, std::function<void(Component&, const HandlerArg&)>> handlers;
  std::map<std::string, std::function<void(Component&, const std::string&)>> messages;
  // Among components starting in the same pass, lower orders start first; equal orders keep the
  // order the components were made in. A piece that reads another's set-up in its start names a
  // later order, so the scene file's object order does not matter.
  int startOrder = 0;

  // Lookups include the registered bases.
  const FieldInfo* findField(const std::string& n) const;
  const std::function<void(Component&, const HandlerArg&)>* findHandler(const std::string& n) const;
  const std::function<void(Component&, const std::string&)>* findMessage(const std::string& n) const;
};

class TypeRegistry {
 public:
  static TypeRegistry& instance();
  const TypeInfo* find(const std::string& name) const;
  const TypeInfo* find(std::type_index t) const;
  TypeInfo& add(TypeInfo info);
  std::vector<const TypeInfo*> all() const;

 private:
  std::map<std::string, std::unique_ptr<TypeInfo>> _byName;
  std::map<std::type_index, TypeInfo*> _byType;
};

// Enum names for fields: ENG_ENUM(BallStatus, {{"STAND_BY", BallStatus::STAND_BY}, ...}).
template <class E> struct EnumNames {
  static std::vector<std::pair<std::string, E>>& table() {
    static std::vector<std::pair<std::string, E>> t;
    return t;
  }
};
#define ENG_CONCAT_(a, b) a##b
#define ENG_CONCAT(a, b) ENG_CONCAT_(a, b)
#define ENG_ENUM(E, ...)                                                                 \
  static const bool ENG_CONCAT(_eng_enum_, __LINE__) = [] {                              \
    ::eng::EnumNames<E>::table() = std::vector<std::pair<std::string, E>> __VA_ARGS__;   \
    return true;                                                                         \
  }()

// How a field type is read from a file. Specialised below for the engine's value types; object
// references resolve after the whole file is built; resources load through the Resources loaders.
template <class T, class = void> struct FieldCodec;

// Reads one field value; false with `error` set when the value does not fit.
template <class T> bool readField(T& out, const Json& j, LoadContext& ctx, std::string& error) {
  return FieldCodec<T>::read(out, j, ctx, error);
}

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : _info(info) {}

  template <class M> TypeBuilder& field(const std::string& name, M T::*member) {
    _info.fields[name] = FieldInfo{name, [member](Component& c, const Json& j, LoadContext& ctx, std::string& err) {
                                     return readField(static_cast<T&>(c).*member, j, ctx, err);
                                   }};
    return *this;
  }
  // A number field that must lie in [min, max]: a file value outside the range is an error
  // naming it, so a template cannot set what the code would have to guess around.
  template <class M>
    requires std::is_arithmetic_v<M> && (!std::is_same_v<M, bool>)
  TypeBuilder& field(const std::string& name, M T::*member, M min, M max) {
    _info.fields[name] = FieldInfo{name, [member, min, max](Component& c, const Json& j, LoadContext& ctx, std::string& err) {
                                     M v{};
                                     if (!readField(v, j, ctx, err)) return false;
                                     if (v < min || v > max) {
                                       err = j.dump() + " is out of range " + fmtNumber(min) + " to " + fmtNumber(max);
                                       return false;
                                     }
                                     static_cast<T&>(c).*member = v;
                                     return true;
                                   }};
    return *this;
  }
  TypeBuilder& handler(const std::string& name, void (T::*fn)()) {
    _info.handlers[name] = [fn](Component& c, const HandlerArg&) { (static_cast<T&>(c).*fn)(); };
    return *this;
  }
  TypeBuilder& handler(const std::string& name, void (T::*fn)(int)) {
    _info.handlers[name] = [fn](Component& c, const HandlerArg& a) { (static_cast<T&>(c).*fn)(handlerArgInt(a)); };
    return *this;
  }
  TypeBuilder& handler(const std::string& name, void (T::*fn)(float)) {
    _info.handlers[name] = [fn](Component& c, const HandlerArg& a) { (static_cast<T&>(c).*fn)(handlerArgFloat(a)); };
    return *this;
  }
  TypeBuilder& handler(const std::string& name, void (T::*fn)(const std::string&)) {
    _info.handlers[name] = [fn](Component& c, const HandlerArg& a) { (static_cast<T&>(c).*fn)(handlerArgText(a)); };
    return *this;
  }
  TypeBuilder& message(const std::string& name, void (T::*fn)(const std::string&)) {
    _info.messages[name] = [fn](Component& c, const std::string& s) { (static_cast<T&>(c).*fn)(s); };
    return *this;
  }
  TypeBuilder& message(const std::string& name, void (T::*fn)(std::string)) {
    _info.messages[name] = [fn](Component& c, const std::string& s) { (static_cast<T&>(c).*fn)(s); };
    return *this;
  }
  // See TypeInfo::startOrder.
  TypeBuilder& startOrder(int order) {
    _info.startOrder = order;
    return *this;
  }
  // Names a registered base whose fields, handlers and messages this type inherits.
  TypeBuilder& base(const std::string& baseName) {
    _info.bases.push_back(baseName);
    return *this;
  }

 private:
  template <class M> static std::string fmtNumber(M v) {
    if constexpr (std::is_integral_v<M>) return std::to_string(v);
    else return Json(v).dump();
  }
  TypeInfo& _info;
};


template <class T> const TypeInfo& registerType(const std::string& name) {
  TypeInfo info;
  info.name = name;
  info.type = typeid(T);
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
    info.create = [] { return std::unique_ptr<Component>(new T()); };
  TypeInfo& stored = TypeRegistry::instance().add(std::move(info));
  if constexpr (requires(TypeBuilder<T>& b) { T::reflect(b); }) {
    TypeBuilder<T> b(stored);
    T::reflect(b);
  }
  return stored;
}

#define ENG_REGISTER_AS(T, NAME) \
  static const ::eng::TypeInfo& ENG_CONCAT(_eng_type_, __LINE__) = ::eng::registerType<T>(NAME)
#define ENG_REGISTER(T) ENG_REGISTER_AS(T, #T)

}  // namespace eng
