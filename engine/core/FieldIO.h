// Reading editor values from scene and resource files. FieldIO<T>::Read turns
// a JSON value into a T, reporting problems through the LoadContext (which
// names the file, object, component and field) and leaving the field at its
// default when the value is bad. Modules add specialisations for their own
// value types (clips, sprites, prefabs).
#pragma once

#include "engine/base/Event.h"
#include "engine/base/JsonFile.h"
#include "engine/base/Math.h"
#include "engine/base/Ref.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace korveld {

class GameObject;
class Component;

// What is being loaded, for messages and for references by path.
class LoadContext {
public:
    std::string file;       // the file being read, as named in messages
    std::string object;     // current object path
    std::string component;  // current component type
    std::string field;      // current field
    // Roots against which "ref" paths resolve: a resource's single root (paths
    // are relative to it, "" or "." is the root itself) or a scene's roots
    // (the first name picks the root).
    std::vector<GameObject*> roots;
    bool rootsAreScene = false;
    GameObject* current = nullptr;  // the object whose values are being read
    int errors = 0;

    void Error(const std::string& problem);
    void Warning(const std::string& problem);
    std::string Where() const;

    GameObject* Resolve(const std::string& path) const;
    // References are resolved once the whole file is built.
    void Defer(std::function<void()> step) { deferred_.push_back(std::move(step)); }
    void RunDeferred();

private:
    std::vector<std::function<void()>> deferred_;
};

template <class T, class Enable = void>
struct FieldIO;  // no reader: a compile error names the type

// [SECTION] enumerations
// Give an enumeration names by declaring, in its namespace,
//   inline const EnumNameTable<City>& KorveldEnumNames(City) { static EnumNameTable<City> t{{City::PRAGUE, "PRAGUE"},
//   ...}; return t; }
// (KORVELD_ENUM_NAMES does this). Files may then write the name or the number.
template <class E>
using EnumNameTable = std::vector<std::pair<E, const char*>>;

#define KORVELD_ENUM_NAMES(E, ...)                                   \
    inline const ::korveld::EnumNameTable<E>& KorveldEnumNames(E) {  \
        static const ::korveld::EnumNameTable<E> table{__VA_ARGS__}; \
        return table;                                                \
    }

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    KorveldEnumNames(e);
};

template <class E>
const char* EnumName(E value) {
    if constexpr (NamedEnum<E>) {
        for (auto& [v, n] : KorveldEnumNames(E{}))
            if (v == value) return n;
    }
    return "?";
}

template <class E>
struct FieldIO<E, std::enable_if_t<std::is_enum_v<E>>> {
    static bool Read(const nlohmann::json& j, E& out, LoadContext& ctx) {
        if (j.is_number_integer()) {
            out = static_cast<E>(j.get<int64_t>());
            return true;
        }
        if constexpr (NamedEnum<E>) {
            if (j.is_string()) {
                for (auto& [v, n] : KorveldEnumNames(E{}))
                    if (j.get<std::string>() == n) {
                        out = v;
                        return true;
                    }
                ctx.Error("unknown value " + JsonExcerpt(j));
                return false;
            }
        }
        ctx.Error("expected an enumeration value, got " + JsonExcerpt(j));
        return false;
    }
};

// [SECTION] scalars

template <>
struct FieldIO<bool> {
    static bool Read(const nlohmann::json& j, bool& out, LoadContext& ctx) {
        if (j.is_boolean()) {
            out = j.get<bool>();
            return true;
        }
        if (j.is_number_integer() && (j.get<int64_t>() == 0 || j.get<int64_t>() == 1)) {
            out = j.get<int64_t>() == 1;
            return true;
        }
        ctx.Error("expected true or false, got " + JsonExcerpt(j));
        return false;
    }
};

template <class N>
struct FieldIO<N, std::enable_if_t<std::is_integral_v<N> && !std::is_same_v<N, bool>>> {
    static bool Read(const nlohmann::json& j, N& out, LoadContext& ctx) {
        if (j.is_number_integer()) {
            auto v = j.get<int64_t>();
            if (v < static_cast<int64_t>(std::numeric_limits<N>::min()) ||
                (v > 0 && static_cast<uint64_t>(v) > static_cast<uint64_t>(std::numeric_limits<N>::max()))) {
                ctx.Error("value " + JsonExcerpt(j) + " is out of range");
                return false;
            }
            out = static_cast<N>(v);
            return true;
        }
        ctx.Error("expected a whole number, got " + JsonExcerpt(j));
        return false;
    }
};

// A number that a float or double can hold: JSON numbers are doubles, and a
// double beyond the float range would become infinity.
bool ReadFiniteNumber(const nlohmann::json& j, double limit, double& out, LoadContext& ctx);

template <class N>
struct FieldIO<N, std::enable_if_t<std::is_floating_point_v<N>>> {
    static bool Read(const nlohmann::json& j, N& out, LoadContext& ctx) {
        double v = 0;
        if (!ReadFiniteNumber(j, static_cast<double>(std::numeric_limits<N>::max()), v, ctx)) return false;
        out = static_cast<N>(v);
        return true;
    }
};

template <>
struct FieldIO<std::string> {
    static bool Read(const nlohmann::json& j, std::string& out, LoadContext& ctx) {
        if (j.is_string()) {
            out = j.get<std::string>();
            return true;
        }
        ctx.Error("expected a text, got " + JsonExcerpt(j));
        return false;
    }
};

// [SECTION] vectors, rotations, colours

bool ReadFloats(const nlohmann::json& j, float* out, int count, LoadContext& ctx);

template <>
struct FieldIO<Vector2> {
    static bool Read(const nlohmann::json& j, Vector2& v, LoadContext& ctx) { return ReadFloats(j, &v.x, 2, ctx); }
};
template <>
struct FieldIO<Vector3> {
    static bool Read(const nlohmann::json& j, Vector3& v, LoadContext& ctx) { return ReadFloats(j, &v.x, 3, ctx); }
};
template <>
struct FieldIO<Vector4> {
    static bool Read(const nlohmann::json& j, Vector4& v, LoadContext& ctx) { return ReadFloats(j, &v.x, 4, ctx); }
};
// Three numbers are Euler degrees; four are x, y, z, w.
template <>
struct FieldIO<Quaternion> {
    static bool Read(const nlohmann::json& j, Quaternion& q, LoadContext& ctx);
};
// [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldIO<Color> {
    static bool Read(const nlohmann::json& j, Color& c, LoadContext& ctx);
};

// [SECTION] arrays

template <class T>
struct FieldIO<std::vector<T>> {
    static bool Read(const nlohmann::json& j, std::vector<T>& out, LoadContext& ctx) {
        if (!j.is_array()) {
            ctx.Error("expected a list, got " + JsonExcerpt(j));
            return false;
        }
        out.clear();
        out.resize(j.size());
        std::string field = ctx.field;
        bool ok = true;
        for (size_t i = 0; i < j.size(); ++i) {
            ctx.field = field + "[" + std::to_string(i) + "]";
            ok &= FieldIO<T>::Read(j[i], out[i], ctx);
        }
        ctx.field = field;
        return ok;
    }
};

// [SECTION] bounds on numbers
// A field's allowed range, checked once the value is read: every number in it
// (each coordinate of a vector, each element of a list) lies within
// [min, max]. A value outside is left out with one error naming the field, so
// the field keeps what it had. Bounds of the world are in engine/base/WorldBounds.h.

struct FieldBounds {
    double min = 0;
    double max = 0;
    const char* unit = "";  // for the message: "m", "kg"

    // -limit to limit.
    static FieldBounds Magnitude(double limit, const char* unit) { return {-limit, limit, unit}; }
};

// False, with the error in ctx, when a number of the value lies outside.
bool ReportOutside(double value, const FieldBounds& bounds, LoadContext& ctx);

template <class T>
bool CheckBounds(const T& value, const FieldBounds& bounds, LoadContext& ctx) {
    if constexpr (std::is_arithmetic_v<T>) {
        const double v = static_cast<double>(value);
        return (v >= bounds.min && v <= bounds.max) || ReportOutside(v, bounds, ctx);
    } else if constexpr (std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> || std::is_same_v<T, Vector4>) {
        for (int i = 0; i < T::length(); ++i)
            if (!CheckBounds(value[i], bounds, ctx)) return false;
        return true;
    } else {
        for (const auto& item : value)
            if (!CheckBounds(item, bounds, ctx)) return false;
        return true;
    }
}

// [SECTION] plain structs with a Describe

template <class S>
class StructType {
public:
    using Setter = std::function<void(S&, const nlohmann::json&, LoadContext&)>;
    template <class M>
    StructType& Field(const std::string& name, M S::*member) {
        setters[name] = [member](S& s, const nlohmann::json& j, LoadContext& ctx) {
            FieldIO<M>::Read(j, s.*member, ctx);
        };
        return *this;
    }
    std::map<std::string, Setter> setters;
};

template <class S>
concept DescribedStruct = std::is_class_v<S> && requires(StructType<S>& t) {
    S::Describe(t);
};

template <class S>
struct FieldIO<S, std::enable_if_t<DescribedStruct<S>>> {
    static bool Read(const nlohmann::json& j, S& out, LoadContext& ctx) {
        static const StructType<S> type = [] {
            StructType<S> t;
            S::Describe(t);
            return t;
        }();
        if (!j.is_object()) {
            ctx.Error("expected an object, got " + JsonExcerpt(j));
            return false;
        }
        std::string field = ctx.field;
        for (auto it = j.begin(); it != j.end(); ++it) {
            auto setter = type.setters.find(it.key());
            ctx.field = field + "." + it.key();
            if (setter == type.setters.end())
                ctx.Warning("unknown field");
            else
                setter->second(out, it.value(), ctx);
        }
        ctx.field = field;
        return true;
    }
};

// [SECTION] references
// {"ref": "Path/In/File"} (or a bare "Path/In/File"); null for none.

bool ReadRefPath(const nlohmann::json& j, std::string& path, bool& isNull, LoadContext& ctx);
Component* FindComponentOn(GameObject& object, const std::type_info& type,
                           const std::function<Component*(GameObject&)>& find);

template <>
struct FieldIO<Ref<GameObject>> {
    static bool Read(const nlohmann::json& j, Ref<GameObject>& out, LoadContext& ctx);
};

template <class C>
struct FieldIO<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static bool Read(const nlohmann::json& j, Ref<C>& out, LoadContext& ctx);
};

// [SECTION] event lists wired to operations
// [ {"target": {"ref": "Path"}, "call": "Type.Op", "arg": 1}, ... ]; the target
// defaults to the object being loaded; the argument may also be written in the
// call, "Type.Op(1)". A one-argument operation without an argument receives the
// event's own value.

struct PersistentCall {
    Ref<GameObject> target;
    std::string call;
    bool hasArgument = false;
    nlohmann::json argument;
    void Invoke(const nlohmann::json* dynamicArgument) const;
};
bool ReadPersistentCalls(const nlohmann::json& j, std::vector<std::shared_ptr<PersistentCall>>& out, LoadContext& ctx);

template <class T>
nlohmann::json ToJsonArgument(const T& value) {
    if constexpr (std::is_enum_v<T>)
        return static_cast<int64_t>(value);
    else if constexpr (std::is_same_v<T, std::string> || std::is_arithmetic_v<T>)
        return value;
    else
        return nullptr;
}

template <class... Args>
struct FieldIO<Event<Args...>> {
    static bool Read(const nlohmann::json& j, Event<Args...>& out, LoadContext& ctx) {
        std::vector<std::shared_ptr<PersistentCall>> calls;
        if (!ReadPersistentCalls(j, calls, ctx)) return false;
        for (auto& call : calls) {
            out.AddListener([call](Args... args) {
                if constexpr (sizeof...(Args) == 1) {
                    nlohmann::json dynamic = ToJsonArgument(args...);
                    call->Invoke(dynamic.is_null() ? nullptr : &dynamic);
                } else {
                    call->Invoke(nullptr);
                }
            });
        }
        return true;
    }
};

}  // namespace korveld
