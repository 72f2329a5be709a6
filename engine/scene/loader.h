#pragma once
// Building object trees from scene and template files, and the field codecs for the engine's
// value types. File format (JSON):
//   scene:    {"objects": [ node, ... ]}
//   template: {"object": node}
//   node:     {"name": "Ball", "tag": "Untagged", "layer": "Ball", "active": true,
//              "position": [x,y,z], "rotation": [ex,ey,ez], "scale": [x,y,z],
//              "components": [{"type": "MoveBall", "enabled": true, "field": value, ...}],
//              "children": [ node, ... ]}
//   or an instance of another template: {"template": "path/of/template", "name": ..., ...}
// Object references are paths from the file's roots ("Canvas/Panel/Title"); a reference to a
// component is the object path, its component is found by type.
#include "engine/scene/game_object.h"
#include "engine/base/json.h"
#include "engine/base/rect.h"
#include "engine/scene/types.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class Engine;
class Resources;

class LoadContext {
 public:
  LoadContext(Engine& engine, std::string file) : _engine(engine), _file(std::move(file)) {}
  Engine& engine() const { return _engine; }
  Resources& resources() const;
  const std::string& file() const { return _file; }
  int depth = 0;  // nesting of template instances, bounded against cycles

  // Object references resolve once the whole file exists.
  void defer(std::string objectPath, std::function<bool(GameObject*, std::string& error)> bind,
             std::string where);
  bool resolve(const std::vector<GameObject*>& roots);
  // The object at "Root/child/..." among `roots` (inactive ones too), or null.
  static GameObject* findByPath(const std::vector<GameObject*>& roots, std::string_view path);

  void error(const std::string& where, const std::string& what);
  bool failed() const { return !_errors.empty(); }
  const std::vector<std::string>& errors() const { return _errors; }
  std::string where;  // path of the object being read, for messages
  std::shared_ptr<const Json> doc;  // the file being read; objects keep it to be cloned later
  // Replaces the path lookup among the file's roots (used when cloning).
  std::function<GameObject*(const std::string&)> resolver;

 private:
  struct Pending {
    std::string path;
    std::function<bool(GameObject*, std::string&)> bind;
    std::string where;
  };
  Engine& _engine;
  std::string _file;
  std::vector<Pending> _pending;
  std::vector<std::string> _errors;
};

// Builds the nodes of a file under `parent` (null: roots of the engine's active scene) without
// running any hook; returns the roots, or nothing with every error logged and all built objects
// destroyed.
std::optional<std::vector<GameObject*>> buildObjects(Engine& engine, const Json& nodes, GameObject* parent,
                                                     const std::string& file, LoadContext* outer = nullptr);

// A fresh instance of the definition `original` was built from (its file node), named
// "<name>(Clone)", with references into its own subtree mapped to the copy. Null, logged, for
// objects made in code.
GameObject* cloneObject(Engine& engine, const GameObject& original, GameObject* parent);

// ---- field codecs --------------------------------------------------------------------------

template <> struct FieldCodec<bool> {
  static bool read(bool& o, const Json& j, LoadContext&, std::string& e) {
    if (!j.is_boolean()) return e = "expected true or false", false;
    o = j.get<bool>();
    return true;
  }
};
// A number into T, refused when it does not fit: a fraction into an integer, 300 into 8 bits,
// -1 into an unsigned field, 1e39 into a float. Nothing is rounded or wrapped.
template <class T> bool readNumber(T& o, const Json& j, std::string& e) {
  using L = std::numeric_limits<T>;
  if (!j.is_number()) return e = "expected a number, found " + j.dump(), false;
  if constexpr (std::is_integral_v<T>) {
    auto kind = [] {
      return (sizeof(T) == 1 ? "an " : "a ") + std::to_string(sizeof(T) * 8) + "-bit " + (L::is_signed ? "" : "unsigned ") + "integer (" +
             std::to_string(L::min()) + " to " + std::to_string(L::max()) + ")";
    };
    if (!j.is_number_integer()) return e = "expected an integer, found " + j.dump(), false;
    bool fits = j.is_number_unsigned() ? j.get<uint64_t>() <= uint64_t(L::max())
                                       : j.get<int64_t>() >= int64_t(L::min()) &&
                                             (j.get<int64_t>() < 0 || uint64_t(j.get<int64_t>()) <= uint64_t(L::max()));
    if (!fits) return e = j.dump() + " is out of range for " + kind(), false;
  } else {
    if (!(std::abs(j.get<double>()) <= double(L::max())))
      return e = j.dump() + " is out of range for a " + std::to_string(sizeof(T) * 8) + "-bit float", false;
  }
  o = j.get<T>();
  return true;
}

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
  static bool read(T& o, const Json& j, LoadContext&, std::string& e) { return readNumber(o, j, e); }
};
template <> struct FieldCodec<std::string> {
  static bool read(std::string& o, const Json& j, LoadContext&, std::string& e) {
    if (!j.is_string()) return e = "expected a text", false;
    o = j.get<std::string>();
    return true;
  }
};
// An enum by name, or by number when the number is one of its named values (any value of the
// underlying type for an enum without names).
template <class E> struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static bool read(E& o, const Json& j, LoadContext&, std::string& e) {
    const auto& names = EnumNames<E>::table();
    if (j.is_number()) {
      std::underlying_type_t<E> n;
      if (!readNumber(n, j, e)) return false;
      if (names.empty()) return o = E(n), true;
      for (auto& [name, v] : names)
        if (v == E(n)) return o = v, true;
    } else if (j.is_string()) {
      for (auto& [name, v] : names)
        if (name == j.get<std::string>()) return o = v, true;
    }
    e = "unknown enum value " + j.dump();
    for (size_t i = 0; i < names.size(); ++i)
      e += (i ? ", " : " (one of ") + names[i].first + (i + 1 == names.size() ? ")" : "");
    return false;
  }
};
template <int N> bool readFloats(float* out, const Json& j, std::string& e) {
  if (!j.is_array() || j.size() != N) return e = "expected an array of " + std::to_string(N) + " numbers", false;
  for (int i = 0; i < N; ++i)
    if (!readNumber(out[i], j[i], e)) return e = "[" + std::to_string(i) + "] " + e, false;
  return true;
}
template <> struct FieldCodec<vec2> {
  static bool read(vec2& o, const Json& j, LoadContext&, std::string& e) { return readFloats<2>(&o.x, j, e); }
};
template <> struct FieldCodec<vec3> {
  static bool read(vec3& o, const Json& j, LoadContext&, std::string& e) { return readFloats<3>(&o.x, j, e); }
};
template <> struct FieldCodec<vec4> {
  static bool read(vec4& o, const Json& j, LoadContext&, std::string& e) { return readFloats<4>(&o.x, j, e); }
};
// [x, y, width, height].
template <> struct FieldCodec<Rect> {
  static bool read(Rect& o, const Json& j, LoadContext&, std::string& e) { return readFloats<4>(&o.x, j, e); }
};
template <> struct FieldCodec<Color> {
  static bool read(Color& o, const Json& j, LoadContext&, std::string& e) {
    auto c = Color::fromJson(j);
    if (!c) return e = "expected a colour (\"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a] in 0..1), not " + j.dump(), false;
    o = *c;
    return true;
  }
};
template <class T> struct FieldCodec<std::vector<T>> {
  static bool read(std::vector<T>& o, const Json& j, LoadContext& ctx, std::string& e) {
    if (!j.is_array()) return e = "expected an array", false;
    o.clear();
    o.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      if (!FieldCodec<T>::read(o[i], j[i], ctx, e)) return e = "[" + std::to_string(i) + "] " + e, false;
    }
    return true;
  }
};
// A reference to an object of the same file, or to a component on it; null stays null.
template <class T> struct FieldCodec<Ref<T>> {
  static bool read(Ref<T>& o, const Json& j, LoadContext& ctx, std::string& e) {
    if (j.is_null()) return o = nullptr, true;
    if (!j.is_string()) return e = "expected an object path", false;
    Ref<T>* slot = &o;
    ctx.defer(j.get<std::string>(), [slot](GameObject* go, std::string& err) {
      if constexpr (std::is_same_v<T, GameObject>) {
        *slot = go;
      } else {
        T* c = go->getComponent<T>();
        if (!c) return err = "object has no component of the referenced type", false;
        *slot = c;
      }
      return true;
    }, ctx.where);
    return true;
  }
};

// Handler binding for buttons and the like:
//   {"target": "Canvas/Menu", "handler": "onPlay", "arg": 2}   (arg optional; int, float or text)
// The handler is looked up on the target's registered components.
struct HandlerBinding {
  Ref<GameObject> target;
  std::string handler;
  HandlerArg arg;
  // Calls the handler; false (logged) when the target is gone or lacks it.
  bool invoke() const;
  bool bound() const { return !handler.empty(); }
};
template <> struct FieldCodec<HandlerBinding> {
  static bool read(HandlerBinding& o, const Json& j, LoadContext& ctx, std::string& e);
};

}  // namespace eng
