// The slots of the shell's tables of operations, where the text and the
// graphics shells differ.
//
// A table is a struct of Slot and Setting members with no defaults. A set
// fills it with designated initialisers in a constant:
//
//     constinit const MenuOps MENU_TEXT{.menuInit = &menuInitText, ...};
//
// A slot left out, or given nullptr, does not compile, so every set is
// complete by construction and the code above a table calls its slots
// without checking them. A lambda goes in with a leading + (a plain
// function pointer).
#pragma once
#include <cstddef>
#include <type_traits>
#include <utility>

namespace qrx::screen {

template <class Signature>
struct Slot;

template <class R, class... Args>
struct Slot<R(Args...)> {
    using Fn = R (*)(Args...);
    Fn fn;
    constexpr Slot(Fn f) : fn(f) {}
    // An empty slot is refused where it is written. (A compile-time test of
    // the address itself is not a constant expression under the sanitizers.)
    Slot(std::nullptr_t) = delete;
    R operator()(Args... args) const { return fn(std::forward<Args>(args)...); }
    // As a plain function pointer, for callers that take one.
    constexpr operator Fn() const { return fn; }
};

// A per-set constant (a width, a character): it too must be given.
template <class T>
struct Setting {
    T value;
    consteval Setting(T v) : value(v) {}
    constexpr operator T() const { return value; }
};

static_assert(!std::is_default_constructible_v<Slot<void()>> && !std::is_default_constructible_v<Setting<int>>,
              "a table's slots and settings must be given");

}  // namespace qrx::screen
