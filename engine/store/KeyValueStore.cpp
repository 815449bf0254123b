/*
 * Converts value kinds to the names the SQLite store keeps in its kind column, and back.
 */
#include "engine/store/KeyValueStore.h"

namespace korveld {

const char* KindName(ValueKind kind) {
    switch (kind) {
        case ValueKind::Int: return "int";
        case ValueKind::Float: return "float";
        case ValueKind::String: return "string";
    }
    return "int";
}

// Matching is case-sensitive: "Int" gives nullopt, and the SQLite store's Load then skips the row.
std::optional<ValueKind> KindFromName(const std::string& name) {
    if (name == "int") return ValueKind::Int;
    if (name == "float") return ValueKind::Float;
    if (name == "string") return ValueKind::String;
    return std::nullopt;
}

}  // namespace korveld
