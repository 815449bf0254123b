#include "engine/core/ObjectBuilder.h"

#include "engine/base/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"

#include <fstream>
#include <sstream>

namespace korveld {

using nlohmann::json;

namespace {
constexpr int kMaxNesting = 32;

const char* const kNodeKeys[] = {"name",  "tag",        "layer",    "active",   "position", "rotation",
                                 "scale", "components", "children", "instance", "comment"};

bool IsNodeKey(const std::string& key) {
    for (const char* k : kNodeKeys)
        if (key == k) return true;
    return false;
}
}  // namespace

bool ReadJsonFile(const std::string& file, json& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file + ": cannot be read (missing or not permitted)";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
        out = json::parse(text.str());
    } catch (const json::parse_error& e) {
        error = file + ": malformed JSON: " + e.what();
        return false;
    }
    return true;
}

void ObjectBuilder::ApplyComponent(GameObject& object, const json& entry, LoadContext& ctx) {
    if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
        ctx.component.clear();
        ctx.field.clear();
        ctx.Error("a component entry needs a \"type\": " + entry.dump());
        return;
    }
    std::string typeName = entry["type"].get<std::string>();
    ctx.component = typeName;
    ctx.field.clear();
    const TypeInfo* type = Registry::Global().Find(typeName);
    if (!type) {
        ctx.Error("unknown component type");
        ctx.component.clear();
        return;
    }
    Component* component = nullptr;
    for (auto& c : object.components())
        if (type->isInstance(*c)) {
            component = c.get();
            break;
        }
    if (!component) component = object.AddComponent(type->create());
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        const std::string& key = it.key();
        if (key == "type" || key == "comment") continue;
        ctx.field = key;
        if (key == "enabled") {
            bool enabled = true;
            if (FieldIO<bool>::Read(it.value(), enabled, ctx)) component->SetEnabled(enabled);
            continue;
        }
        auto setter = type->fields.find(key);
        if (setter == type->fields.end()) {
            ctx.Warning("unknown field");
            continue;
        }
        setter->second(*component, it.value(), ctx);
    }
    ctx.field.clear();
    ctx.component.clear();
}

GameObject* ObjectBuilder::BuildNode(const json& node, LoadContext& ctx, const std::string& path, int depth) {
    World& world = World::Current();
    ctx.object = path;
    ctx.component.clear();
    ctx.field.clear();
    if (!node.is_object()) {
        ctx.Error("an object must be a JSON object, got " + node.dump().substr(0, 80));
        return nullptr;
    }
    if (depth > kMaxNesting) {
        ctx.Error("objects nested too deeply (a resource that contains itself?)");
        return nullptr;
    }
    GameObject* object = nullptr;
    if (node.contains("instance")) {
        if (!node["instance"].is_string()) {
            ctx.Error("\"instance\" must name a resource");
        } else {
            std::string resource = node["instance"].get<std::string>();
            if (PrefabRef prefab = Resources::LoadPrefab(resource)) {
                object = BuildPrefab(*prefab);
            } else {
                ctx.Error("nested resource \"" + resource + "\" could not be loaded");
            }
            if (!object) object = world.NewObject(resource);  // keeps paths into it resolvable
        }
    }
    if (!object) object = world.NewObject("GameObject");
    ctx.current = object;
    ctx.object = path;

    for (auto it = node.begin(); it != node.end(); ++it)
        if (!IsNodeKey(it.key())) ctx.Warning("unknown object key \"" + it.key() + "\"");

    if (node.contains("name")) {
        ctx.field = "name";
        FieldIO<std::string>::Read(node["name"], object->name, ctx);
    }
    if (node.contains("tag")) {
        ctx.field = "tag";
        FieldIO<std::string>::Read(node["tag"], object->tag, ctx);
    }
    if (node.contains("layer")) {
        ctx.field = "layer";
        int layer = object->layer;
        if (FieldIO<int>::Read(node["layer"], layer, ctx)) {
            if (layer < 0 || layer > 31)
                ctx.Error("layer must be 0 to 31");
            else
                object->layer = layer;
        }
    }
    if (node.contains("active")) {
        ctx.field = "active";
        FieldIO<bool>::Read(node["active"], object->activeSelf_, ctx);
    }
    Transform& t = object->transform();
    if (node.contains("position")) {
        ctx.field = "position";
        FieldIO<Vector3>::Read(node["position"], t.localPosition, ctx);
    }
    if (node.contains("rotation")) {
        ctx.field = "rotation";
        FieldIO<Quaternion>::Read(node["rotation"], t.localRotation, ctx);
    }
    if (node.contains("scale")) {
        ctx.field = "scale";
        if (node["scale"].is_number())
            t.localScale = Vector3(node["scale"].get<float>());
        else
            FieldIO<Vector3>::Read(node["scale"], t.localScale, ctx);
    }
    ctx.field.clear();

    if (node.contains("components")) {
        if (!node["components"].is_array()) {
            ctx.Error("\"components\" must be a list");
        } else {
            for (const json& entry : node["components"]) {
                ctx.current = object;
                ctx.object = path;
                ApplyComponent(*object, entry, ctx);
            }
        }
    }
    if (node.contains("children")) {
        if (!node["children"].is_array()) {
            ctx.Error("\"children\" must be a list");
        } else {
            for (const json& childNode : node["children"]) {
                std::string childName =
                    childNode.is_object() && childNode.contains("name") && childNode["name"].is_string()
                        ? childNode["name"].get<std::string>()
                        : std::string("?");
                std::string childPath = path.empty() ? childName : path + "/" + childName;
                GameObject* child = BuildNode(childNode, ctx, childPath, depth + 1);
                if (!child) continue;
                child->transform_.parent_ = &object->transform_;
                object->transform_.children_.push_back(&child->transform_);
            }
        }
    }
    ctx.current = object;
    ctx.object = path;
    return object;
}

GameObject* ObjectBuilder::BuildPrefab(const Prefab& prefab) {
    LoadContext ctx;
    ctx.file = prefab.file;
    static thread_local int depth = 0;
    if (depth > kMaxNesting) {
        Log::Error(prefab.file + ": resources nested too deeply (a resource that contains itself?)");
        return nullptr;
    }
    ++depth;
    GameObject* root = BuildNode(prefab.document, ctx, "", 0);
    --depth;
    if (!root) return nullptr;
    ctx.roots = {root};
    ctx.RunDeferred();
    return root;
}

std::vector<GameObject*> ObjectBuilder::BuildScene(const json& document, const std::string& file) {
    LoadContext ctx;
    ctx.file = file;
    ctx.rootsAreScene = true;
    std::vector<GameObject*> roots;
    if (!document.is_object() || !document.contains("objects") || !document["objects"].is_array()) {
        ctx.Error("a scene file needs an \"objects\" list");
        return roots;
    }
    for (const json& node : document["objects"]) {
        std::string name = node.is_object() && node.contains("name") && node["name"].is_string()
                               ? node["name"].get<std::string>()
                               : std::string("?");
        if (GameObject* root = BuildNode(node, ctx, name, 0)) roots.push_back(root);
    }
    ctx.roots = roots;
    ctx.RunDeferred();
    return roots;
}

bool FieldIO<PrefabRef>::Read(const json& j, PrefabRef& out, LoadContext& ctx) {
    if (j.is_null()) {
        out.reset();
        return true;
    }
    std::string path;
    if (j.is_string())
        path = j.get<std::string>();
    else if (j.is_object() && j.contains("resource") && j["resource"].is_string())
        path = j["resource"].get<std::string>();
    else {
        ctx.Error("expected a resource {\"resource\": \"Path\"}, got " + j.dump());
        return false;
    }
    out = Resources::LoadPrefab(path);
    if (!out) {
        ctx.Error("resource \"" + path + "\" could not be loaded");
        return false;
    }
    return true;
}

}  // namespace korveld
