/*
 * Turns JSON nodes into live object trees in two passes. buildNode walks depth first: it creates
 * the object, or builds the template it names, applies the common keys, then components, then
 * children, and queues path references in the LoadContext. Once the trees exist, resolve() binds
 * the queued references, since a path may point to an object further down the file. Hooks are held
 * back through the engine's _deferHooks count until the references are bound, and an error
 * destroys what was built. cloneObject replays the node an object came from through the same
 * steps.
 */
#include "engine/scene/loader.h"

#include "engine/scene/engine.h"
#include "engine/scene/layers.h"
#include "engine/base/log.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene.h"

namespace eng {

Resources& LoadContext::resources() const { return _engine.resources(); }

void LoadContext::defer(std::string objectPath, std::function<bool(GameObject*, std::string&)> bind, std::string w) {
  _pending.push_back({std::move(objectPath), std::move(bind), std::move(w)});
}

void LoadContext::error(const std::string& w, const std::string& what) {
  _errors.push_back(fmt::format("{}: {}: {}", _file, w, what));
}

// "Canvas/Panel" is split at the first slash: roots named Canvas are tried in turn and asked for
// "Panel", so a second root of the same name is searched when the first lacks the rest. A leading
// slash is dropped.
GameObject* LoadContext::findByPath(const std::vector<GameObject*>& roots, std::string_view p) {
  if (!p.empty() && p.front() == '/') p.remove_prefix(1);
  size_t slash = p.find('/');
  std::string_view head = p.substr(0, slash);
  for (GameObject* r : roots)
    if (r->name() == head) {
      if (slash == std::string_view::npos) return r;
      if (GameObject* g = r->find(p.substr(slash + 1))) return g;
    }
  return nullptr;
}

bool LoadContext::resolve(const std::vector<GameObject*>& roots) {
  for (auto& p : _pending) {
    GameObject* go = resolver ? resolver(p.path) : findByPath(roots, p.path);
    if (!go) {
      error(p.where, "no object at path '" + p.path + "'");
      continue;
    }
    std::string err;
    if (!p.bind(go, err)) error(p.where, err + " ('" + p.path + "')");
  }
  _pending.clear();
  return !failed();
}

namespace {

// The comma form used in these readers records the error and then yields false. Absent keys leave
// the value as it is, which lets a template instance override only what it names.
bool readTransform(GameObject& go, const Json& node, LoadContext& ctx, const std::string& where) {
  vec3 v;
  std::string err;
  if (node.contains("position")) {
    if (!readField(v, node["position"], ctx, err)) return ctx.error(where, "position: " + err), false;
    go.transform().setLocalPosition(v);
  }
  if (node.contains("rotation")) {
    if (!readField(v, node["rotation"], ctx, err)) return ctx.error(where, "rotation: " + err), false;
    go.transform().setLocalEulerAngles(v);
  }
  if (node.contains("scale")) {
    if (!readField(v, node["scale"], ctx, err)) return ctx.error(where, "scale: " + err), false;
    go.transform().setLocalScale(v);
  }
  return true;
}

bool readCommon(GameObject& go, const Json& node, LoadContext& ctx, const std::string& where) {
  Engine& e = ctx.engine();
  if (node.contains("name")) {
    if (!node["name"].is_string()) return ctx.error(where, "name must be a text"), false;
    go.setName(node["name"].get<std::string>());
  }
  if (node.contains("tag")) {
    if (!node["tag"].is_string() || !e.layers().isTag(node["tag"].get<std::string>()))
      return ctx.error(where, "unknown tag " + node["tag"].dump()), false;
    go.setTag(node["tag"].get<std::string>());
  }
  if (node.contains("layer")) {
    const Json& l = node["layer"];
    int layer = -1;
    // The range is checked on 64 bits before the cast to int; 4294967296 cast first would become
    // layer 0.
    if (l.is_string()) layer = e.layers().nameToLayer(l.get<std::string>());
    else if (l.is_number_integer() && l.get<int64_t>() >= 0 && l.get<int64_t>() < Layers::kCount)
      layer = int(l.get<int64_t>());
    if (layer < 0 || layer >= Layers::kCount) return ctx.error(where, "unknown layer " + l.dump()), false;
    go.setLayer(layer);
  }
  if (node.contains("active")) {
    if (!node["active"].is_boolean()) return ctx.error(where, "active must be true or false"), false;
    go.setActive(node["active"].get<bool>());
  }
  return readTransform(go, node, ctx, where);
}

GameObject* buildNode(Engine& e, const Json& node, GameObject* parent, LoadContext& ctx, const std::string& parentPath);

bool buildChildren(Engine& e, const Json& node, GameObject& go, LoadContext& ctx, const std::string& where) {
  if (!node.contains("children")) return true;
  if (!node["children"].is_array()) return ctx.error(where, "children must be an array"), false;
  for (auto& ch : node["children"])
    if (!buildNode(e, ch, &go, ctx, where)) return false;
  return true;
}

bool readComponents(GameObject& go, const Json& node, LoadContext& ctx, const std::string& where) {
  if (!node.contains("components")) return true;
  if (!node["components"].is_array()) return ctx.error(where, "components must be an array"), false;
  for (auto& cj : node["components"]) {
    if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
      return ctx.error(where, "a component needs a \"type\""), false;
    std::string type = cj["type"].get<std::string>();
    const TypeInfo* ti = TypeRegistry::instance().find(type);
    if (!ti) return ctx.error(where, "unknown component type '" + type + "'"), false;
    if (!ti->create) return ctx.error(where, "component type '" + type + "' cannot be created"), false;
    Component* c = go.addComponent(ti->create());
    for (auto& [key, value] : cj.items()) {
      if (key == "type") continue;
      std::string w = where + ": " + type + "." + key;
      if (key == "enabled") {
        if (!value.is_boolean()) return ctx.error(w, "expected true or false"), false;
        c->setEnabled(value.get<bool>());
        continue;
      }
      const FieldInfo* f = ti->findField(key);
      if (!f) return ctx.error(where, "unknown field '" + key + "' of type '" + type + "'"), false;
      std::string err;
      // The reference codecs pass this on to defer(), so a path that fails later in resolve() is
      // still reported with its component and field.
      ctx.where = w;
      if (!f->read(*c, value, ctx, err)) return ctx.error(w, err), false;
    }
  }
  return true;
}

const char* kNodeKeys[] = {"name", "tag", "layer", "active", "position", "rotation", "scale", "components",
                           "children", "template"};

// Builds one node and its subtree, or returns null with the error in ctx. For a template node the
// template's object is built first; the node's keys are then applied over it, so its components
// and children are added to the template's, while name, tag, layer, active state and transform
// replace them. `where`, such as "Canvas/Panel", is the path used in messages and for cloning.
GameObject* buildNode(Engine& e, const Json& node, GameObject* parent, LoadContext& ctx, const std::string& parentPath) {
  if (!node.is_object()) return ctx.error(parentPath.empty() ? "/" : parentPath, "an object must be a JSON object"), nullptr;
  std::string name = node.contains("name") && node["name"].is_string() ? node["name"].get<std::string>() : "GameObject";
  std::string where = parentPath.empty() ? name : parentPath + "/" + name;
  for (auto& [k, v] : node.items()) {
    bool known = false;
    for (auto* nk : kNodeKeys) known |= (k == nk);
    if (!known) return ctx.error(where, "unknown key '" + k + "'"), nullptr;
  }

  GameObject* go = nullptr;
  if (node.contains("template")) {
    if (!node["template"].is_string()) return ctx.error(where, "template must be a path"), nullptr;
    std::string tpath = node["template"].get<std::string>();
    // Stops a template that contains itself. A node at depth 15 may still open a template, whose
    // own nodes run at 16 and may not.
    if (ctx.depth >= 16) return ctx.error(where, "templates nested too deep at '" + tpath + "'"), nullptr;
    auto key = normalizeResourcePath(tpath);
    auto tj = key ? e.resources().readJson(*key) : std::nullopt;
    if (!tj || !tj->is_object() || !tj->contains("object"))
      return ctx.error(where, "missing template '" + tpath + "'"), nullptr;
    // A context of its own makes the template's paths resolve from the template's root, so two
    // instances in one scene do not bind to each other's objects.
    LoadContext inner(e, *key);
    inner.depth = ctx.depth + 1;
    inner.doc = std::make_shared<const Json>(std::move(*tj));
    GameObject* built = buildNode(e, (*inner.doc)["object"], parent, inner, "");
    std::vector<GameObject*> roots;
    if (built) roots.push_back(built);
    if (built) inner.resolve(roots);
    for (auto& er : inner.errors()) ctx.error(where, er);
    if (!built || inner.failed()) {
      if (built) e.destroyImmediate(built);  // not shown yet: no hook runs
      return nullptr;
    }
    go = built;
  } else {
    go = e.createObject(name, parent);
  }
  if (!readCommon(*go, node, ctx, where) || !readComponents(*go, node, ctx, where) ||
      !buildChildren(e, node, *go, ctx, where)) {
    e.destroyImmediate(go);  // nothing was shown yet, so no hook runs
    return nullptr;
  }
  // &node points into ctx.doc, so the shared doc stored beside it keeps the node alive. On a
  // template instance this replaces the source set by the inner build, so a clone replays the
  // instance's own keys too.
  if (ctx.doc) go->setSource(std::make_shared<GameObject::Source>(GameObject::Source{ctx.doc, &node, ctx.file(), where}));
  return go;
}

}  // namespace

std::optional<std::vector<GameObject*>> buildObjects(Engine& engine, const Json& nodes, GameObject* parent,
                                                     const std::string& file, LoadContext* outer) {
  LoadContext ctx(engine, file);
  if (outer) ctx.depth = outer->depth + 1;
  // Object sources keep pointers to nodes, so the build runs over this shared copy and not over
  // the caller's `nodes`.
  ctx.doc = std::make_shared<const Json>(nodes);
  std::vector<GameObject*> roots;
  std::vector<Ref<GameObject>> built;
  ++engine._deferHooks;
  if (!nodes.is_array()) {
    ctx.error("/", "expected an array of objects");
  } else {
    for (auto& n : *ctx.doc) {
      GameObject* go = buildNode(engine, n, parent, ctx, "");
      if (go) {
        roots.push_back(go);
        built.emplace_back(go);
      }
      if (ctx.failed()) break;
    }
  }
  // Skipped after an error: queued bindings hold raw addresses of fields in components that
  // buildNode may already have destroyed.
  if (!ctx.failed()) ctx.resolve(roots);
  --engine._deferHooks;
  if (ctx.failed()) {
    for (auto& er : ctx.errors()) logError("{}", er);
    // Nothing was shown yet, so no hook runs while the built objects go away.
    for (auto& r : built)
      if (r) engine.destroyImmediate(r.get());
    return std::nullopt;
  }
  // With an outer context, or while hooks are still deferred, the new objects are returned without
  // being activated.
  if (!outer && !engine.hooksDeferred())
    for (auto& r : built)
      if (r) engine.activateTree(*r);
  return roots;
}

static GameObject* findAnyByPath(Engine& e, std::string_view p) {
  std::vector<GameObject*> roots;
  for (Scene* s : e.loadedScenes())
    for (auto& r : s->roots()) roots.push_back(r.get());
  return LoadContext::findByPath(roots, p);
}

GameObject* cloneObject(Engine& e, const GameObject& original, GameObject* parent) {
  auto src = original.source();
  if (!src || !src->node) {
    logError("object '{}' cannot be cloned: it was not built from a file", original.name());
    return nullptr;
  }
  LoadContext ctx(e, src->file);
  ctx.doc = src->doc;
  GameObject* copy = nullptr;
  const std::string base = src->path;
  // Sends paths inside the original's subtree to the copy. With base "Canvas/Panel",
  // "Canvas/Panel/Title" becomes copy->find("Title"), while "Canvas/Panel2" fails the slash test
  // and is looked up in the loaded scenes. `copy` is captured by reference because it is assigned
  // only after this lambda is made.
  ctx.resolver = [&](const std::string& p) -> GameObject* {
    if (p == base) return copy;
    if (p.size() > base.size() && p.compare(0, base.size(), base) == 0 && p[base.size()] == '/')
      return copy ? copy->find(std::string_view(p).substr(base.size() + 1)) : nullptr;
    return findAnyByPath(e, p);
  };
  size_t slash = base.find_last_of('/');
  std::string parentPath = slash == std::string::npos ? "" : base.substr(0, slash);
  ++e._deferHooks;
  copy = buildNode(e, *src->node, parent, ctx, parentPath);
  if (copy) {
    ctx.resolve({});
    // Name, active state and local transform of the top object follow the live original. Component
    // fields and children come from the file node, so values changed on them at run time are not
    // carried over.
    copy->setName(original.name() + "(Clone)");
    copy->setActive(original.activeSelf());
    copy->transform().setLocalPosition(original.transform().localPosition());
    copy->transform().setLocalRotation(original.transform().localRotation());
    copy->transform().setLocalScale(original.transform().localScale());
  }
  --e._deferHooks;
  if (!copy || ctx.failed()) {
    for (auto& er : ctx.errors()) logError("{}", er);
    if (copy) e.destroyImmediate(copy);
    return nullptr;
  }
  if (!e.hooksDeferred()) e.activateTree(*copy);
  return copy;
}

// Components are asked in order and the first whose type has the handler gets the call. Returning
// right after it means the component list is not walked further, even if the handler changed it.
bool HandlerBinding::invoke() const {
  GameObject* go = target.get();
  if (!go) {
    logWarning("handler '{}': its target is gone", handler);
    return false;
  }
  for (auto& c : go->components()) {
    const TypeInfo* ti = c->typeInfo();
    if (!ti) continue;
    if (auto* h = ti->findHandler(handler)) {
      (*h)(*c, arg);
      return true;
    }
  }
  logWarning("object '{}' has no handler '{}'", go->name(), handler);
  return false;
}

bool FieldCodec<HandlerBinding>::read(HandlerBinding& o, const Json& j, LoadContext& ctx, std::string& e) {
  if (!j.is_object() || !j.contains("target") || !j["target"].is_string() || !j.contains("handler") ||
      !j["handler"].is_string())
    return e = "a handler needs \"target\" and \"handler\"", false;
  o.handler = j["handler"].get<std::string>();
  o.arg = std::monostate{};
  if (j.contains("arg")) {
    const Json& a = j["arg"];
    // Integers are tested first because is_number() accepts them too: 2 is passed as an int, 2.5
    // and 2.0 as a float.
    if (a.is_number_integer()) {
      int n;
      if (!readNumber(n, a, e)) return e = "handler argument: " + e, false;
      o.arg = n;
    } else if (a.is_number()) {
      float f;
      if (!readNumber(f, a, e)) return e = "handler argument: " + e, false;
      o.arg = f;
    } else if (a.is_string()) o.arg = a.get<std::string>();
    else return e = "handler argument must be a number or a text", false;
  }
  // This address is used again in resolve(), so the binding must not move before then. The vector
  // codec resizes before it reads its elements, which keeps theirs in place.
  HandlerBinding* slot = &o;
  ctx.defer(j["target"].get<std::string>(), [slot](GameObject* go, std::string& err) {
    slot->target = go;
    for (auto& c : go->components())
      if (const TypeInfo* ti = c->typeInfo(); ti && ti->findHandler(slot->handler)) return true;
    err = "no component on the target has the handler '" + slot->handler + "'";
    return false;
  }, ctx.where);
  return true;
}

}  // namespace eng
