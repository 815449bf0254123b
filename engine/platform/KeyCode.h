// Keyboard keys by name, as scene files, scenarios and the window name them
// ("W", "UpArrow", "Tab").
#pragma once

#include "engine/core/FieldIO.h"

#include <string_view>

namespace korveld {

// The one list of keys, expanded once into the enum and once into the name table, so that the two
// cannot drift apart. None must stay first to have the value 0, and inserting a key shifts the
// numbers of those after it.
#define KORVELD_KEY_CODES(KEY)                                                                                         \
    KEY(None)                                                                                                          \
    KEY(A) KEY(B) KEY(C) KEY(D) KEY(E) KEY(F) KEY(G) KEY(H) KEY(I) KEY(J) KEY(K) KEY(L) KEY(M) KEY(N) KEY(O) KEY(P)    \
        KEY(Q) KEY(R) KEY(S) KEY(T) KEY(U) KEY(V) KEY(W) KEY(X) KEY(Y) KEY(Z) KEY(Alpha0) KEY(Alpha1) KEY(Alpha2)      \
            KEY(Alpha3) KEY(Alpha4) KEY(Alpha5) KEY(Alpha6) KEY(Alpha7) KEY(Alpha8) KEY(Alpha9) KEY(Tab) KEY(Space)    \
                KEY(Return) KEY(Escape) KEY(Backspace) KEY(Delete) KEY(UpArrow) KEY(DownArrow) KEY(LeftArrow)          \
                    KEY(RightArrow) KEY(LeftShift) KEY(RightShift) KEY(LeftControl) KEY(RightControl) KEY(LeftAlt)     \
                        KEY(RightAlt) KEY(F1) KEY(F2) KEY(F3) KEY(F4) KEY(F5) KEY(F6) KEY(F7) KEY(F8) KEY(F9) KEY(F10) \
                            KEY(F11) KEY(F12)

// Numbers follow the list: None is 0, A is 1, Z is 26. Count comes last and so equals the number
// of entries, None included.
enum class KeyCode {
#define KORVELD_KEY_ENUM(name) name,
    KORVELD_KEY_CODES(KORVELD_KEY_ENUM)
#undef KORVELD_KEY_ENUM
        Count
};

// The unnamed argument just selects the overload for KeyCode. KEY(W) in the list becomes the pair
// KeyCode::W and "W"; Count gets no name.
inline const EnumNameTable<KeyCode>& KorveldEnumNames(KeyCode) {
    static const EnumNameTable<KeyCode> table{
#define KORVELD_KEY_NAME(name) {KeyCode::name, #name},
        KORVELD_KEY_CODES(KORVELD_KEY_NAME)
#undef KORVELD_KEY_NAME
    };
    return table;
}

// KeyCode::None for a name that is not a key.
KeyCode KeyCodeFromName(std::string_view name);

}  // namespace korveld
