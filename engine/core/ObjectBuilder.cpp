/*
 * Turns the JSON of scenes and resources into trees of game objects with their components.
 * BuildScene and BuildPrefab each set up a load context and hand nodes to BuildNode, which fills
 * in an object, applies its components and recurses into its children; an "instance" key leads
 * back into BuildPrefab. Nested builds on a thread share the run of the outermost one, which holds
 * the object count and the chain of resources being built. A context's deferred work runs only
 * once its tree is complete.
 */
#include "engine/core/ObjectBuilder.h"

#include "engine/base/Log.h"
#include "engine/base/WorldBounds.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"

#include <algorithm>

namespace korveld {

using nlohmann::json;

namespace {
// Objects inside one another in one file, and resources instanced inside one another.
constexpr int kMaxNesting = 32;

// One build: a scene or a resource with everything it instances, from the
// outermost BuildScene or BuildPrefab to its return. Lives on that call's stack.
struct BuildRun {
    std::string file;  // where the build started, for the message
    // Resources being built, outermost first. Compared by file, which has its
    // links followed, so two names for one file are one link of the chain.
    std::vector<const Prefab*> chain;
    // Counts over the whole run, nested resources included, so the limit holds for the sum and not
    // per file.
    size_t objects = 0;
    std::string fullIn;  // the file that would have passed the object limit; empty below it
    bool full() const { return !fullIn.empty(); }
};
// Points into the outermost RunScope and is null between builds. Being per thread, it keeps builds
// on different threads from sharing a count or a chain.
thread_local BuildRun* currentRun = nullptr;

// Opens the run for the outermost build; builds below it join that run.
class RunScope {
public:
    explicit RunScope(const std::string& file) : outermost_(currentRun == nullptr) {
        if (!outermost_) return;
        own_.file = file;
        currentRun = &own_;
    }
    ~RunScope() {
        // own_ dies with this scope, so the pointer must be cleared here or the next build would
        // join a dead run.
        if (outermost_) currentRun = nullptr;
    }
    // A copy of an outermost scope would clear currentRun when it died, while the original was
    // still building.
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

    BuildRun& run() const { return *currentRun; }
    // At the end of the outermost build: when the limit was reached, everything
    // made is destroyed again and the problem logged once. True when so.
    bool DiscardIfFull(std::vector<GameObject*>& roots) const {
        // A nested build gets false even when the run is full. Its partial tree goes up to the
        // caller and is destroyed with the outermost roots.
        if (!outermost_ || !own_.full()) return false;
        std::string where = own_.fullIn == own_.file ? "" : " (reached while building " + own_.fullIn + ")";
        Log::Error(own_.file + ": refused: building it would make more than " +
                   std::to_string(ObjectBuilder::kMaxObjectsPerBuild) + " objects" + where +
                   "; resources that instance others several times multiply");
        for (auto it = roots.rbegin(); it != roots.rend(); ++it) World::Current().DestroyNow(**it);
        // The pointers are dead now, and BuildScene returns this list to its caller.
        roots.clear();
        return true;
    }

private:
    bool outermost_;
    BuildRun own_;
};

// A new object counted against the run's limit; null once the limit is reached.
GameObject* MakeObject(BuildRun& run, const std::string& name, const LoadContext& ctx) {
    if (run.full()) return nullptr;
    // Tested before counting, so a build of exactly the limit passes and the first request beyond
    // it marks the run as full.
    if (run.objects >= ObjectBuilder::kMaxObjectsPerBuild) {
        run.fullIn = ctx.file;
        return nullptr;
    }
    ++run.objects;
    return World::Current().NewObject(name);
}

// With a chain of A and B and a last link A, the text is "A -> B -> A".
std::string ChainText(const std::vector<const Prefab*>& chain, const std::string& last) {
    std::string text;
    for (const Prefab* link : chain) text += link->path + " -> ";
    return text + last;
}

bool InChain(const std::vector<const Prefab*>& chain, const Prefab& prefab) {
    return std::any_of(chain.begin(), chain.end(), [&](const Prefab* link) { return link->file == prefab.file; });
}

// A child's position is relative to its parent, so a tree may reach a little
// past the bound; the physics world refuses a body beyond it.
const FieldBounds kPositionBounds = FieldBounds::Magnitude(bounds::kMaxCoordinate, "m");
const FieldBounds kScaleBounds = FieldBounds::Magnitude(bounds::kMaxScale, "");

// A key that BuildNode learns to read must be added here too, or files using it get a warning.
// "comment" is accepted and otherwise ignored.
const char* const kNodeKeys[] = {"name",  "tag",        "layer",    "active",   "position", "rotation",
                                 "scale", "components", "children", "instance", "comment"};

bool IsNodeKey(const std::string& key) {
    for (const char* k : kNodeKeys)
        if (key == k) return true;
    return false;
}
}  // namespace

void ObjectBuilder::ApplyComponent(GameObject& object, const json& entry, LoadContext& ctx) {
    if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
        ctx.component.clear();
        ctx.field.clear();
        ctx.Error("a component entry needs a \"type\": " + JsonExcerpt(entry));
        return;
    }
    std::string typeName = entry["type"].get<std::string>();
    // Set before the look-up, so that the message about an unknown type carries its name.
    ctx.component = typeName;
    ctx.field.clear();
    const TypeInfo* type = Registry::Global().Find(typeName);
    if (!type) {
        ctx.Error("unknown component type");
        ctx.component.clear();
        return;
    }
    // A component of this type already on the object is reused. That lets a node override fields
    // of the resource it instances, and it also means that two entries of one type in a list write
    // to the same component.
    Component* component = nullptr;
    for (auto& c : object.components())
        if (type->isInstance(*c)) {
            component = c.get();
            break;
        }
    if (!component) component = object.AddComponent(type->create());
    if (!component) {
        ctx.Error("component not added: the object is being destroyed");
        ctx.component.clear();
        return;
    }
    // nlohmann::json keeps object keys sorted, so fields are applied in key order and not as
    // written in the file. A setter cannot rely on the file's order to have another field set
    // first.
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
            // An unknown field is skipped and the remaining ones are still applied.
            ctx.Warning("unknown field");
            continue;
        }
        setter->second(*component, it.value(), ctx);
    }
    ctx.field.clear();
    ctx.component.clear();
}

// Returns an object without a parent; the caller links it. Null means that no object was made for
// the node, and the caller goes on with the next one.
GameObject* ObjectBuilder::BuildNode(const json& node, LoadContext& ctx, const std::string& path, int depth) {
    ctx.object = path;
    ctx.component.clear();
    ctx.field.clear();
    if (!node.is_object()) {
        ctx.Error("an object must be a JSON object, got " + JsonExcerpt(node));
        return nullptr;
    }
    // A root has depth 0, so depth 32 still passes and 33 is refused. The count starts again in
    // each instanced resource, whose own nesting is limited in BuildPrefab.
    if (depth > kMaxNesting) {
        ctx.Error("objects nested more than " + std::to_string(kMaxNesting) + " deep");
        return nullptr;
    }
    RunScope scope(ctx.file);
    BuildRun& run = scope.run();
    // Once the limit is reached nothing more is made; the outermost build
    // discards what was.
    if (run.full()) return nullptr;
    GameObject* object = nullptr;
    // The instance is built first and becomes this node's object, so the keys read below override
    // what the resource set.
    if (node.contains("instance")) {
        if (!node["instance"].is_string()) {
            ctx.Error("\"instance\" must name a resource");
        } else {
            std::string resource = node["instance"].get<std::string>();
            if (PrefabRef prefab = Resources::LoadPrefab(resource)) {
                // Checked before the recursion, which would otherwise not end by itself: if A
                // instances B and B instances A, the chain holds A and B when A turns up again.
                if (InChain(run.chain, *prefab)) {
                    ctx.Error("instance chain comes back to a resource being built: " +
                              ChainText(run.chain, prefab->path) + "; the instance is left out");
                } else {
                    object = BuildPrefab(*prefab);
                }
            } else {
                ctx.Error("nested resource \"" + resource + "\" could not be loaded");
            }
            ctx.object = path;
            if (!object) object = MakeObject(run, resource, ctx);  // keeps paths into it resolvable
        }
    }
    // Also reached when the run has filled up; MakeObject then gives null again and the node is
    // dropped.
    if (!object) object = MakeObject(run, "GameObject", ctx);
    if (!object) return nullptr;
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
        // Read into a local first, so that a value out of range, such as 32, leaves the layer as
        // it was.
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
        // Writes the flag directly, as SetActive would start an activation refresh on a half-built
        // tree.
        FieldIO<bool>::Read(node["active"], object->activeSelf_, ctx);
    }
    Transform& t = object->transform();
    if (node.contains("position")) {
        ctx.field = "position";
        // Starts from the present value and is assigned once, after the read and the bounds check,
        // so a refused position leaves the transform alone and an accepted one counts as a single
        // write.
        Vector3 position = t.localPosition;
        if (FieldIO<Vector3>::Read(node["position"], position, ctx) && CheckBounds(position, kPositionBounds, ctx))
            t.localPosition = position;
    }
    if (node.contains("rotation")) {
        ctx.field = "rotation";
        Quaternion rotation = t.localRotation;
        if (FieldIO<Quaternion>::Read(node["rotation"], rotation, ctx)) t.localRotation = rotation;
    }
    if (node.contains("scale")) {
        ctx.field = "scale";
        Vector3 scale = t.localScale;
        float uniform = 1;
        // Scale may be one number or a vector: 2 becomes (2, 2, 2). If the read fails, the scale
        // is left as it was, whatever the locals hold.
        const bool read = node["scale"].is_number() ? FieldIO<float>::Read(node["scale"], uniform, ctx)
                                                    : FieldIO<Vector3>::Read(node["scale"], scale, ctx);
        if (node["scale"].is_number()) scale = Vector3(uniform);
        if (read && CheckBounds(scale, kScaleBounds, ctx)) t.localScale = scale;
    }
    ctx.field.clear();

    if (node.contains("components")) {
        if (!node["components"].is_array()) {
            ctx.Error("\"components\" must be a list");
        } else {
            for (const json& entry : node["components"]) {
                // The context is handed to every setter, so it is pointed at this object again
                // before each entry.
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
                // The name is taken from the raw JSON, so messages can name the child even when
                // building it fails.
                std::string childName =
                    childNode.is_object() && childNode.contains("name") && childNode["name"].is_string()
                        ? childNode["name"].get<std::string>()
                        : std::string("?");
                // Below "Tank" a child "Turret" gets the path "Tank/Turret". A resource's root has
                // an empty path, so there the child is just "Turret".
                std::string childPath = path.empty() ? childName : path + "/" + childName;
                GameObject* child = BuildNode(childNode, ctx, childPath, depth + 1);
                if (!child) continue;
                // Linked by hand: both directions must be set, the child's parent_ and the
                // parent's children_. The local values stay as read and now count relative to the
                // parent, so cached world values are dropped after the parent is set. Children
                // listed here come after those an instanced resource brought along.
                child->transform_.parent_ = &object->transform_;
                child->transform_.Invalidate();
                object->transform_.children_.push_back(&child->transform_);
            }
        }
    }
    // The recursion left the context on the last child; the caller gets it back on this object.
    ctx.current = object;
    ctx.object = path;
    return object;
}

GameObject* ObjectBuilder::BuildPrefab(const Prefab& prefab) {
    // A context of its own, so messages name the resource's file and its deferred work runs
    // against its own root.
    LoadContext ctx;
    ctx.file = prefab.file;
    RunScope scope(prefab.file);
    BuildRun& run = scope.run();
    // The chain does not hold this resource yet, so 32 may be open at once and the next one is
    // refused.
    if (run.chain.size() >= static_cast<size_t>(kMaxNesting)) {
        Log::Error(prefab.file + ": resources instanced inside one another more than " + std::to_string(kMaxNesting) +
                   " deep: " + ChainText(run.chain, prefab.path));
        return nullptr;
    }
    // The chain keeps a bare pointer, so the prefab must outlive the BuildNode call. Popped right
    // after it, so the same resource may be instanced again beside this one, just not inside
    // itself.
    run.chain.push_back(&prefab);
    GameObject* root = BuildNode(prefab.document, ctx, "", 0);
    run.chain.pop_back();
    std::vector<GameObject*> roots;
    if (root) roots.push_back(root);
    // Comes before the deferred work, which must not run on objects that were just destroyed.
    if (scope.DiscardIfFull(roots) || !root) return nullptr;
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
    RunScope scope(file);
    for (const json& node : document["objects"]) {
        std::string name = node.is_object() && node.contains("name") && node["name"].is_string()
                               ? node["name"].get<std::string>()
                               : std::string("?");
        // A node that fails is left out, so the list can be shorter than "objects" and its
        // positions need not match.
        if (GameObject* root = BuildNode(node, ctx, name, 0)) roots.push_back(root);
    }
    if (scope.DiscardIfFull(roots)) return roots;
    ctx.roots = roots;
    ctx.RunDeferred();
    return roots;
}

bool FieldIO<PrefabRef>::Read(const json& j, PrefabRef& out, LoadContext& ctx) {
    // JSON null is a valid value that clears the reference.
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
        ctx.Error("expected a resource {\"resource\": \"Path\"}, got " + JsonExcerpt(j));
        return false;
    }
    // A failed load leaves the reference empty, whereas a value of the wrong shape returned
    // earlier and left it unchanged.
    out = Resources::LoadPrefab(path);
    if (!out) {
        ctx.Error("resource \"" + path + "\" could not be loaded");
        return false;
    }
    return true;
}

}  // namespace korveld
