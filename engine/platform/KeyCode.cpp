/*
 * Finds a key by its exact, case-sensitive name, searching the name table in order.
 */
#include "engine/platform/KeyCode.h"

namespace korveld {

KeyCode KeyCodeFromName(std::string_view name) {
    for (auto& [code, text] : KorveldEnumNames(KeyCode{}))
        if (name == text) return code;
    return KeyCode::None;
}

}  // namespace korveld
