#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/core/FieldCodec.h"

namespace engine {

// The keys of a keyboard, and the mouse buttons as Mouse0 (left), Mouse1 (right), Mouse2
// (middle). Each key's name is the one scenes and scenario scripts use ("LeftShift", "E",
// "Alpha1", "F5"); the list below gives both, in one place.
// clang-format off
#define GRAVELIGHT_KEYS(KEY)                                                                      \
    KEY(A) KEY(B) KEY(C) KEY(D) KEY(E) KEY(F) KEY(G) KEY(H) KEY(I) KEY(J) KEY(K) KEY(L) KEY(M)    \
    KEY(N) KEY(O) KEY(P) KEY(Q) KEY(R) KEY(S) KEY(T) KEY(U) KEY(V) KEY(W) KEY(X) KEY(Y) KEY(Z)    \
    KEY(Alpha0) KEY(Alpha1) KEY(Alpha2) KEY(Alpha3) KEY(Alpha4) KEY(Alpha5) KEY(Alpha6)           \
    KEY(Alpha7) KEY(Alpha8) KEY(Alpha9) KEY(Escape) KEY(Space) KEY(Return) KEY(Backspace)         \
    KEY(Tab) KEY(CapsLock) KEY(LeftShift) KEY(RightShift) KEY(LeftControl) KEY(RightControl)      \
    KEY(LeftAlt) KEY(RightAlt) KEY(UpArrow) KEY(DownArrow) KEY(LeftArrow) KEY(RightArrow)         \
    KEY(Insert) KEY(Delete) KEY(Home) KEY(End) KEY(PageUp) KEY(PageDown) KEY(F1) KEY(F2)          \
    KEY(F3) KEY(F4) KEY(F5) KEY(F6) KEY(F7) KEY(F8) KEY(F9) KEY(F10) KEY(F11) KEY(F12)            \
    KEY(Minus) KEY(Equals) KEY(LeftBracket) KEY(RightBracket) KEY(Backslash) KEY(Semicolon)       \
    KEY(Quote) KEY(BackQuote) KEY(Comma) KEY(Period) KEY(Slash) KEY(Mouse0) KEY(Mouse1)           \
    KEY(Mouse2)
// clang-format on

#define GRAVELIGHT_KEY_ENUMERATOR(name) name,
enum class Key { None, GRAVELIGHT_KEYS(GRAVELIGHT_KEY_ENUMERATOR) };
#undef GRAVELIGHT_KEY_ENUMERATOR

// "LeftShift" -> Key::LeftShift; empty for a name that is no key.
std::optional<Key> keyFromName(std::string_view name);
std::string_view keyName(Key key);

#define GRAVELIGHT_KEY_NAME_ENTRY(name) std::pair<const char*, Key>{#name, Key::name},
template <>
struct EnumNames<Key> {
    static constexpr std::array names{std::pair<const char*, Key>{"None", Key::None},
                                      GRAVELIGHT_KEYS(GRAVELIGHT_KEY_NAME_ENTRY)};
};
#undef GRAVELIGHT_KEY_NAME_ENTRY

}  // namespace engine
