/*
 * Reads JSON into engine values and reports problems with the location kept in the LoadContext.
 * The number, rotation and colour readers write their output only once the whole value has passed,
 * so a failed read leaves it as it was. References take two steps: the path is read at once, and a
 * deferred step looks the object up when RunDeferred is called. The context and the fields being
 * filled must therefore stay in place until then. Event calls read here run later through
 * PersistentCall::Invoke and the Registry.
 */
#include "engine/core/FieldIO.h"

#include "engine/base/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

#include <cmath>
#include <cstdio>

namespace korveld {

using nlohmann::json;

std::string LoadContext::Where() const {
    std::string w = file;
    if (!object.empty()) w += ": object \"" + object + "\"";
    if (!component.empty()) w += " component " + component;
    if (!field.empty()) w += " field " + field;
    return w;
}

void LoadContext::Error(const std::string& problem) {
    ++errors;
    // Deferred steps pass a full location of their own.
    if (problem.rfind(file, 0) == 0 && !file.empty())
        Log::Error(problem);
    else
        Log::Error(Where() + ": " + problem);
}

void LoadContext::Warning(const std::string& problem) { Log::Warning(Where() + ": " + problem); }

GameObject* LoadContext::Resolve(const std::string& path) const {
    if (roots.empty()) return nullptr;
    if (!rootsAreScene) {
        if (path.empty() || path == ".") return roots.front();
        Transform* t = roots.front()->transform().Find(path);
        return t ? &t->gameObject() : nullptr;
    }
    // In a scene "Truck/Cab/Door" splits into the root name "Truck" and the rest "Cab/Door".
    std::string first = path.substr(0, path.find('/'));
    std::string rest = first.size() < path.size() ? path.substr(first.size() + 1) : "";
    // Roots may share a name: when one does not hold the rest of the path, the next of that name
    // is tried, and the first hit wins.
    for (GameObject* root : roots) {
        if (root->name != first) continue;
        if (rest.empty()) return root;
        if (Transform* t = root->transform().Find(rest)) return &t->gameObject();
    }
    return nullptr;
}

void LoadContext::RunDeferred() {
    // The steps are moved out first, so one that defers another does not grow the list being
    // walked; the new step waits for the next RunDeferred.
    auto steps = std::move(deferred_);
    deferred_.clear();
    for (auto& step : steps) step();
}

namespace {

std::string Number(double v) {
    char text[32];
    // %g keeps six significant digits: 10000 prints as "10000", 1000000 as "1e+06".
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

}  // namespace

bool ReadFiniteNumber(const json& j, double limit, double& out, LoadContext& ctx) {
    if (!j.is_number()) {
        ctx.Error("expected a number, got " + JsonExcerpt(j));
        return false;
    }
    const double v = j.get<double>();
    // The finite test is needed beside the limit, since a NaN compares false with any limit and
    // would pass.
    if (!std::isfinite(v) || std::fabs(v) > limit) {
        ctx.Error("value " + JsonExcerpt(j) + " is out of range");
        return false;
    }
    out = v;
    return true;
}

// Returns false in every case, so that CheckBounds can end its test with "|| ReportOutside(...)".
// The unit may be empty but not null, as its first character is read.
bool ReportOutside(double value, const FieldBounds& bounds, LoadContext& ctx) {
    std::string unit = *bounds.unit ? std::string(" ") + bounds.unit : std::string();
    ctx.Error(Number(value) + unit + " is outside " + Number(bounds.min) + " to " + Number(bounds.max) + unit +
              "; the value is left out");
    return false;
}

bool ReadFloats(const json& j, float* out, int count, LoadContext& ctx) {
    if (!j.is_array() || static_cast<int>(j.size()) != count) {
        ctx.Error("expected a list of " + std::to_string(count) + " numbers, got " + JsonExcerpt(j));
        return false;
    }
    // Types are checked before any number is read, so this error quotes the whole list.
    for (int i = 0; i < count; ++i) {
        if (!j[i].is_number()) {
            ctx.Error("expected numbers, got " + JsonExcerpt(j));
            return false;
        }
    }
    // Numbers are gathered here first, so a bad third number does not leave two new ones in out.
    // The array limits count to 4.
    double values[4] = {};
    for (int i = 0; i < count; ++i)
        if (!ReadFiniteNumber(j[i], std::numeric_limits<float>::max(), values[i], ctx)) return false;
    for (int i = 0; i < count; ++i) out[i] = static_cast<float>(values[i]);
    return true;
}

bool FieldIO<Quaternion>::Read(const json& j, Quaternion& q, LoadContext& ctx) {
    if (j.is_array() && j.size() == 3) {
        Vector3 e;
        if (!ReadFloats(j, &e.x, 3, ctx)) return false;
        q = math::Euler(e);
        return true;
    }
    if (j.is_array() && j.size() == 4) {
        float v[4];
        if (!ReadFloats(j, v, 4, ctx)) return false;
        // The constructor takes w first while the file writes it last: [0, 0, 0, 1] becomes w 1
        // and x, y, z 0.
        Quaternion r(v[3], v[0], v[1], v[2]);
        float len = glm::length(r);
        // The division below needs a length above zero; [0, 0, 0, 2] has length 2 and ends as w 1.
        if (len < 1e-6f) {
            ctx.Error("a rotation of length zero");
            return false;
        }
        q = r / len;
        return true;
    }
    ctx.Error("expected Euler degrees [x, y, z] or a quaternion [x, y, z, w], got " + JsonExcerpt(j));
    return false;
}

bool FieldIO<Color>::Read(const json& j, Color& c, LoadContext& ctx) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (!s.empty() && s[0] == '#' && (s.size() == 7 || s.size() == 9)) {
            try {
                unsigned long v = std::stoul(s.substr(1), nullptr, 16);
                // Six digits get a full alpha byte: "#FF8000" becomes 0xFF8000FF, that is red 1,
                // green 128/255, blue 0, alpha 1.
                if (s.size() == 7) v = (v << 8) | 0xFF;
                c = {((v >> 24) & 0xFF) / 255.0f, ((v >> 16) & 0xFF) / 255.0f, ((v >> 8) & 0xFF) / 255.0f,
                     (v & 0xFF) / 255.0f};
                return true;
            } catch (const std::exception&) {}
        }
        ctx.Error("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got " + JsonExcerpt(j));
        return false;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // The defaults leave alpha at 1 when only three numbers are given.
        float v[4] = {1, 1, 1, 1};
        if (!ReadFloats(j, v, static_cast<int>(j.size()), ctx)) return false;
        c = {v[0], v[1], v[2], v[3]};
        return true;
    }
    ctx.Error("expected a colour [r, g, b, a], got " + JsonExcerpt(j));
    return false;
}

bool ReadRefPath(const json& j, std::string& path, bool& isNull, LoadContext& ctx) {
    isNull = false;
    if (j.is_null()) {
        isNull = true;
        return true;
    }
    if (j.is_string()) {
        path = j.get<std::string>();
        return true;
    }
    if (j.is_object() && j.contains("ref") && j["ref"].is_string()) {
        path = j["ref"].get<std::string>();
        return true;
    }
    ctx.Error("expected a reference {\"ref\": \"Path\"}, got " + JsonExcerpt(j));
    return false;
}

bool FieldIO<Ref<GameObject>>::Read(const json& j, Ref<GameObject>& out, LoadContext& ctx) {
    std::string path;
    bool isNull = false;
    if (!ReadRefPath(j, path, isNull, ctx)) return false;
    // The old target is dropped as soon as the path reads well, so both null and a path that finds
    // no object leave the reference empty.
    out.Reset();
    if (isNull) return true;
    // The step keeps the field's address, so the field must not move before RunDeferred. The list
    // reader sizes its vector before it reads the elements for this to hold.
    Ref<GameObject>* target = &out;
    LoadContext* context = &ctx;
    // The location is taken now because the context will have moved on when the step runs. Error
    // sees the file name at its front and does not add a second location.
    std::string where = ctx.Where();
    ctx.Defer([target, context, path, where] {
        GameObject* object = context->Resolve(path);
        if (!object)
            context->Error(where + ": no object at \"" + path + "\"");
        else
            target->Reset(object);
    });
    return true;
}

void PersistentCall::Invoke(const json* dynamicArgument) const {
    GameObject* object = target.Get();
    if (!object) {
        Log::Warning("event call " + call + " skipped: its target object is gone");
        return;
    }
    // An argument from the file wins over the event's own value; with neither, the operation is
    // called with null.
    const json* arg = hasArgument ? &argument : dynamicArgument;
    Registry::Global().Call(*object, call, arg);
}

bool ReadPersistentCalls(const json& j, std::vector<std::shared_ptr<PersistentCall>>& out, LoadContext& ctx) {
    if (!j.is_array()) {
        ctx.Error("expected a list of calls, got " + JsonExcerpt(j));
        return false;
    }
    std::string field = ctx.field;
    for (size_t i = 0; i < j.size(); ++i) {
        // Messages name the entry, such as "field[2]"; the plain name is put back after the loop.
        ctx.field = field + "[" + std::to_string(i) + "]";
        const json& item = j[i];
        if (!item.is_object() || !item.contains("call") || !item["call"].is_string()) {
            ctx.Error("expected {\"target\": {\"ref\": ...}, \"call\": \"Type.Operation\"}, got " + JsonExcerpt(item));
            // A bad entry is skipped and the rest are still read, so the result can be true with
            // errors counted in ctx.
            continue;
        }
        auto call = std::make_shared<PersistentCall>();
        CallName parsed;
        std::string error;
        if (!CallName::Parse(item["call"].get<std::string>(), parsed, error)) {
            ctx.Error(error);
            continue;
        }
        call->call = parsed.type + "." + parsed.operation;
        if (parsed.hasArgument) {
            call->hasArgument = true;
            call->argument = parsed.argument;
        }
        // Read after the argument inside the call text, so "arg" wins when both are given.
        if (item.contains("arg")) {
            call->hasArgument = true;
            call->argument = item["arg"];
        }
        // "GameObject" is let through without a lookup among the registered types. Other unknown
        // types are reported at load, not when the event fires.
        if (parsed.type != "GameObject" && !Registry::Global().Find(parsed.type)) {
            ctx.Error("unknown component type " + parsed.type + " in call " + call->call);
            continue;
        }
        std::string path = ".";
        bool isNull = false;
        if (item.contains("target") && !ReadRefPath(item["target"], path, isNull, ctx)) continue;
        LoadContext* context = &ctx;
        std::string where = ctx.Where();
        bool targetsSelf = !item.contains("target");
        // Captured now, since ctx.current may be another object by the time the step runs.
        GameObject* selfObject = ctx.current;
        ctx.Defer([call, context, path, where, targetsSelf, selfObject] {
            GameObject* object = targetsSelf ? selfObject : context->Resolve(path);
            if (!object)
                context->Error(where + ": no object at \"" + path + "\" for " + call->call);
            else
                call->target.Reset(object);
        });
        // The list and the deferred step share one call, so the target set later reaches the
        // listeners made from it. Until then the target is empty and Invoke only warns.
        out.push_back(call);
    }
    ctx.field = field;
    return true;
}

}  // namespace korveld
