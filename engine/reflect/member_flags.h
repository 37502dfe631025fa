#pragma once

#include <cstdint>

namespace Engine::Reflect {

enum class Visibility : uint8_t { Public, Protected, Private, Internal };

// Options a registration block gives a member. Visibility is public unless one of the
// visibility marks is given; a property's accessors share the property's visibility
// unless a getter or setter mark says otherwise. `Static` is set by the registry from
// the kind of pointer registered, never by hand.
enum class MemberFlags : uint32_t {
    None = 0,
    Protected = 1u << 0,
    Private = 1u << 1,
    Internal = 1u << 2,
    ProtectedGetter = 1u << 3,
    PrivateGetter = 1u << 4,
    InternalGetter = 1u << 5,
    ProtectedSetter = 1u << 6,
    PrivateSetter = 1u << 7,
    InternalSetter = 1u << 8,
    Static = 1u << 9,
    // Never written to stored data, even when public.
    DoNotStore = 1u << 10,
    // Written to stored data even when private.
    Stored = 1u << 11,
    // Never written to a log (tokens, keys, secrets).
    DoNotLog = 1u << 12,
    // Offered to the data binding's pickers.
    Bindable = 1u << 13,
    // An instantiation of a generic method; reflective calls by name skip these.
    GenericMethod = 1u << 14,
};

constexpr MemberFlags operator|(MemberFlags a, MemberFlags b) {
    return static_cast<MemberFlags>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr MemberFlags operator&(MemberFlags a, MemberFlags b) {
    return static_cast<MemberFlags>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr MemberFlags operator~(MemberFlags a) { return static_cast<MemberFlags>(~static_cast<uint32_t>(a)); }
constexpr bool HasAny(MemberFlags flags, MemberFlags mask) { return (flags & mask) != MemberFlags::None; }

// Short names for registration blocks: `.Field("_id", &Item::_id, Reflect::Private | Reflect::Stored)`.
inline constexpr MemberFlags Protected = MemberFlags::Protected;
inline constexpr MemberFlags Private = MemberFlags::Private;
inline constexpr MemberFlags Internal = MemberFlags::Internal;
inline constexpr MemberFlags ProtectedGetter = MemberFlags::ProtectedGetter;
inline constexpr MemberFlags PrivateGetter = MemberFlags::PrivateGetter;
inline constexpr MemberFlags InternalGetter = MemberFlags::InternalGetter;
inline constexpr MemberFlags ProtectedSetter = MemberFlags::ProtectedSetter;
inline constexpr MemberFlags PrivateSetter = MemberFlags::PrivateSetter;
inline constexpr MemberFlags InternalSetter = MemberFlags::InternalSetter;
inline constexpr MemberFlags DoNotStore = MemberFlags::DoNotStore;
inline constexpr MemberFlags Stored = MemberFlags::Stored;
inline constexpr MemberFlags DoNotLog = MemberFlags::DoNotLog;
inline constexpr MemberFlags Bindable = MemberFlags::Bindable;
inline constexpr MemberFlags GenericMethod = MemberFlags::GenericMethod;

// Which members a listing or search takes, as the runtime the game code was written for
// lists them: members declared at each level of the base chain, the most derived level
// first, each level in declaration order. Inherited levels give only their instance
// members, and of those only the non-private ones (a base's private members belong to
// it alone). `DeclaredOnly` stops after the type's own level.
enum class MemberFilter : uint32_t {
    Instance = 1u << 0,
    Static = 1u << 1,
    Public = 1u << 2,
    NonPublic = 1u << 3,
    DeclaredOnly = 1u << 4,
    Default = Instance | Static | Public | NonPublic,
};

constexpr MemberFilter operator|(MemberFilter a, MemberFilter b) {
    return static_cast<MemberFilter>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool HasAny(MemberFilter filter, MemberFilter mask) {
    return (static_cast<uint32_t>(filter) & static_cast<uint32_t>(mask)) != 0;
}

}  // namespace Engine::Reflect
