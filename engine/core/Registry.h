// The component registry: type name -> factory, the fields a scene file may set
// (the "editor values") and the public operations that buttons, event lists,
// scenarios and tests call by name ("GameManager.StartEngine",
// "ModeSelection.SelectMode(1)"). Types register once with KORVELD_COMPONENT.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/FieldIO.h"
#include "engine/core/WatchedValue.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace korveld {

class GameObject;

struct TypeInfo {
    using Setter = std::function<void(Component&, const nlohmann::json&, LoadContext&)>;
    // arg is null for a call without argument.
    using Call = std::function<void(Component&, const nlohmann::json* arg, LoadContext& ctx)>;
    // Reads an argument into a throw-away value: false when `call` would refuse it.
    using ArgumentCheck = std::function<bool(const nlohmann::json& arg, LoadContext& ctx)>;
    struct Operation {
        int arity = 0;
        Call call;
        ArgumentCheck accepts;  // set for operations that take an argument
    };

    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::function<bool(const Component&)> isInstance;
    std::map<std::string, Setter> fields;
    std::map<std::string, Operation> operations;
};

class Registry {
public:
    static Registry& Global();

    const TypeInfo* Find(const std::string& name) const;
    const TypeInfo* Find(const std::type_info& type) const;
    std::vector<std::string> TypeNames() const;

    template <class T>
    bool Register(const char* name);

    // Calls "Type.Operation" or "Type.Operation(arg)" on the first component of
    // that type on `target`. Returns false, with an error in the log, when the
    // type, the operation or the component is missing or the argument is wrong.
    bool Call(GameObject& target, const std::string& call, const nlohmann::json* arg = nullptr);

    // Whether Call would accept the name and the argument, judged without an
    // object: the form, the type, the operation, whether it takes an argument
    // and that argument's kind. False with the problem in `problem`; nothing
    // is logged.
    bool CheckCall(const std::string& call, const nlohmann::json* arg, std::string& problem) const;

    TypeInfo& Add(const std::string& name, const std::type_info& type);

private:
    std::map<std::string, std::unique_ptr<TypeInfo>> byName_;
    std::map<std::type_index, TypeInfo*> byType_;
};

// Splits "Type.Op(arg)" into its parts; the argument text is read as JSON
// (1, 2.5, true, "text") or else taken as a bare string. An argument nested
// past kMaxJsonDepth is refused, not taken as a string.
struct CallName {
    std::string type, operation;
    bool hasArgument = false;
    nlohmann::json argument;
    static bool Parse(const std::string& text, CallName& out, std::string& error);
};

// The fluent description a component type gives of itself in Describe().
template <class T>
class ComponentType {
public:
    explicit ComponentType(TypeInfo& info) : info_(info) {}

    template <class B, class M>
    ComponentType& Field(const std::string& name, M B::*member) {
        static_assert(std::is_base_of_v<B, T>, "field of another type");
        std::string fieldName = name;
        info_.fields[name] = [member, fieldName](Component& c, const nlohmann::json& j, LoadContext& ctx) {
            T& self = static_cast<T&>(c);
            ctx.field = fieldName;
            using Plain = typename PlainValue<M>::type;
            if constexpr (std::is_same_v<Plain, M>) {
                FieldIO<M>::Read(j, self.*member, ctx);
            } else {
                // A watched value is read whole and written once.
                Plain value = self.*member;
                if (FieldIO<Plain>::Read(j, value, ctx)) self.*member = std::move(value);
            }
        };
        return *this;
    }

    // A field whose numbers must keep within bounds (positions, sizes, masses):
    // a value outside is left out with an error, and the field keeps its default.
    template <class B, class M>
    ComponentType& Field(const std::string& name, M B::*member, FieldBounds bounds) {
        static_assert(std::is_base_of_v<B, T>, "field of another type");
        std::string fieldName = name;
        info_.fields[name] = [member, fieldName, bounds](Component& c, const nlohmann::json& j, LoadContext& ctx) {
            T& self = static_cast<T&>(c);
            ctx.field = fieldName;
            typename PlainValue<M>::type value = self.*member;
            if (FieldIO<decltype(value)>::Read(j, value, ctx) && CheckBounds(value, bounds, ctx))
                self.*member = std::move(value);
        };
        return *this;
    }

    template <class B>
    ComponentType& Operation(const std::string& name, void (B::*fn)()) {
        info_.operations[name] = {
            0, [fn](Component& c, const nlohmann::json*, LoadContext&) { (static_cast<T&>(c).*fn)(); }, {}};
        return *this;
    }
    template <class B, class R, class A>
    ComponentType& Operation(const std::string& name, R (B::*fn)(A)) {
        using Arg = std::remove_cvref_t<A>;
        std::string opName = name;
        info_.operations[name] = {1,
                                  [fn, opName](Component& c, const nlohmann::json* arg, LoadContext& ctx) {
                                      Arg value{};
                                      if (!arg) {
                                          ctx.Error("operation " + opName + " needs an argument");
                                          return;
                                      }
                                      if (!FieldIO<Arg>::Read(*arg, value, ctx)) return;
                                      (static_cast<T&>(c).*fn)(value);
                                  },
                                  [](const nlohmann::json& arg, LoadContext& ctx) {
                                      Arg value{};
                                      return FieldIO<Arg>::Read(arg, value, ctx) && ctx.errors == 0;
                                  }};
        return *this;
    }
    template <class B, class R>
    ComponentType& Operation(const std::string& name, R (B::*fn)()) {
        info_.operations[name] = {
            0, [fn](Component& c, const nlohmann::json*, LoadContext&) { (static_cast<T&>(c).*fn)(); }, {}};
        return *this;
    }

private:
    TypeInfo& info_;
};

template <class T>
bool Registry::Register(const char* name) {
    TypeInfo& info = Add(name, typeid(T));
    info.create = [] { return std::unique_ptr<Component>(MakeComponent<T>().release()); };
    info.isInstance = [](const Component& c) { return c.Is<T>(); };
    ComponentType<T> type(info);
    // Fields that a generic base gives every type derived from it.
    if constexpr (requires(ComponentType<T> & t) { T::DescribeInherited(t); }) T::DescribeInherited(type);
    if constexpr (requires(ComponentType<T> & t) { T::Describe(t); }) T::Describe(type);
    return true;
}

}  // namespace korveld

// Registers a component type under its class name; place once in its .cpp.
#define KORVELD_COMPONENT(T) \
    [[maybe_unused]] static const bool korveld_registered_##T = ::korveld::Registry::Global().Register<T>(#T)

#include "engine/core/GameObject.h"

namespace korveld {

template <class C>
bool FieldIO<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>>::Read(const nlohmann::json& j, Ref<C>& out,
                                                                              LoadContext& ctx) {
    std::string path;
    bool isNull = false;
    if (!ReadRefPath(j, path, isNull, ctx)) return false;
    out.Reset();
    if (isNull) return true;
    Ref<C>* target = &out;
    LoadContext* context = &ctx;
    std::string where = ctx.Where();
    ctx.Defer([target, context, path, where] {
        GameObject* object = context->Resolve(path);
        if (!object) {
            context->Error(where + ": no object at \"" + path + "\"");
            return;
        }
        C* component = object->GetComponent<C>();
        if (!component) {
            context->Error(where + ": object \"" + path + "\" has no " + TypeNameOf(typeid(C)));
            return;
        }
        target->Reset(component);
    });
    return true;
}

}  // namespace korveld
