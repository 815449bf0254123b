/*
 * Stores one TypeInfo per component type, found by name or by C++ type, and runs component
 * operations from text. Register obtains an entry through Add and fills it; Call then parses the
 * text, looks up type and operation, picks the component on the target and hands it the argument.
 * A lookup that fails logs an error and makes Call return false. TypeNameOf gives messages a
 * readable name for registered and unregistered types alike.
 */
#include "engine/core/Registry.h"

#include "engine/base/JsonFile.h"
#include "engine/base/Log.h"
#include "engine/core/GameObject.h"

#include <cxxabi.h>

#include <cstdlib>

namespace korveld {

using nlohmann::json;

Registry& Registry::Global() {
    static Registry registry;
    return registry;
}

TypeInfo& Registry::Add(const std::string& name, const std::type_info& type) {
    auto& slot = byName_[name];
    // Adding a name again reuses its entry, so TypeInfo pointers and references handed out earlier
    // stay valid.
    if (!slot) slot = std::make_unique<TypeInfo>();
    slot->name = name;
    byType_[std::type_index(type)] = slot.get();
    return *slot;
}

const TypeInfo* Registry::Find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* Registry::Find(const std::type_info& type) const {
    auto it = byType_.find(std::type_index(type));
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> Registry::TypeNames() const {
    std::vector<std::string> names;
    for (auto& [name, info] : byName_) names.push_back(name);
    return names;
}

const std::string& TypeNameOf(const std::type_info& type) {
    if (const TypeInfo* info = Registry::Global().Find(type)) return info->name;
    // Unregistered types (test helpers) go by their unqualified class name.
    static std::map<std::type_index, std::string> demangled;
    // The name is worked out on the first request and kept; map elements do not move, so the
    // returned reference outlives later insertions.
    auto& name = demangled[std::type_index(type)];
    if (name.empty()) {
        int status = 0;
        char* text = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
        name = status == 0 && text ? text : type.name();
        // The demangler allocates its result with malloc, so it is released with free, which also
        // accepts the null of a failed call.
        std::free(text);
        auto colon = name.rfind("::");
        // Template names stay whole, because the last "::" may lie inside the arguments:
        // "a::Box<b::Item>" would be cut to "Item>".
        if (colon != std::string::npos && name.find('<') == std::string::npos) name = name.substr(colon + 2);
    }
    return name;
}

bool CallName::Parse(const std::string& text, CallName& out, std::string& error) {
    out = {};
    std::string head = text;
    auto open = text.find('(');
    if (open != std::string::npos) {
        if (text.back() != ')') {
            error = "call " + JsonExcerpt(text) + " has no closing parenthesis";
            return false;
        }
        head = text.substr(0, open);
        // For "ModeSelection.SelectMode(1)" the parenthesis is at 24 and the size is 27, so one
        // character from 25 is taken: "1". Empty parentheses leave hasArgument false, as if there
        // were none.
        std::string arg = text.substr(open + 1, text.size() - open - 2);
        if (!arg.empty()) {
            out.hasArgument = true;
            std::string parseError;
            JsonProblem problem = JsonProblem::None;
            if (!ParseJson(arg, "the argument of call \"" + head + "\"", out.argument, parseError, &problem)) {
                if (problem == JsonProblem::TooDeep) {
                    error = parseError;
                    return false;
                }
                out.argument = arg;  // a bare word: a text argument
            }
        }
    }
    // The split is at the last dot, so a type name may itself contain dots; an empty type or
    // operation is refused below.
    auto dot = head.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == head.size()) {
        error = "call " + JsonExcerpt(text) + " is not of the form Type.Operation";
        return false;
    }
    out.type = head.substr(0, dot);
    out.operation = head.substr(dot + 1);
    return true;
}

bool Registry::Call(GameObject& target, const std::string& call, const json* arg) {
    CallName parsed;
    std::string error;
    if (!CallName::Parse(call, parsed, error)) {
        Log::Error(error);
        return false;
    }
    // An argument written in the call text takes precedence over the one passed in.
    if (parsed.hasArgument) arg = &parsed.argument;
    LoadContext ctx;
    ctx.file = "call " + call + " on \"" + target.name + "\"";

    if (parsed.type == "GameObject") {
        if (parsed.operation == "SetActive" && arg) {
            bool value = false;
            if (!FieldIO<bool>::Read(*arg, value, ctx)) return false;
            target.SetActive(value);
            return true;
        }
        Log::Error(ctx.file + ": GameObject offers only SetActive(bool)");
        return false;
    }

    const TypeInfo* type = Find(parsed.type);
    if (!type) {
        Log::Error(ctx.file + ": unknown component type " + parsed.type);
        return false;
    }
    auto op = type->operations.find(parsed.operation);
    if (op == type->operations.end()) {
        Log::Error(ctx.file + ": " + parsed.type + " has no operation " + parsed.operation);
        return false;
    }
    Component* component = nullptr;
    for (auto& c : target.components())
        if (!c->destroyed() && type->isInstance(*c)) {
            component = c.get();
            break;
        }
    if (!component) {
        Log::Error(ctx.file + ": the object has no " + parsed.type);
        return false;
    }
    if (op->second.arity == 0) arg = nullptr;
    op->second.call(*component, arg, ctx);
    // The operation's wrapper returns nothing, so a missing or unreadable argument shows up only
    // in the context's error count.
    return ctx.errors == 0;
}

}  // namespace korveld
