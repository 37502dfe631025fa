/*
 * Holds the parts of Any that need no template: the two replaceable sources for enum names and
 * record equality, the cast errors, the reference counting of texts in an arena, and the text of
 * scalars. The operation tables in the header call into the Detail functions here. Both sources
 * are process-wide and start as null, in which case enums print as numbers and records fall back
 * to the header's other rules.
 */
#include "engine/lang/any.h"

#include <atomic>

#include "engine/lang/number_text.h"
#include "engine/lang/utf.h"

namespace Engine {

namespace {
std::atomic<Any::EnumTextSource> enumTextSource{nullptr};
std::atomic<Any::RecordEqualitySource> recordEqualitySource{nullptr};
}  // namespace

// The exchange releases what the installer set up beforehand, and the acquiring load in
// RecordEqualsFromSource makes it visible to the thread that calls the source.
Any::RecordEqualitySource Any::SetRecordEqualitySource(RecordEqualitySource source) {
    return recordEqualitySource.exchange(source, std::memory_order_acq_rel);
}

Any::EnumTextSource Any::SetEnumTextSource(EnumTextSource source) {
    return enumTextSource.exchange(source, std::memory_order_acq_rel);
}

// Only casts to shared pointers and handles name both types; value casts raise the exception with
// its default text.
void Any::ThrowCast(const TypeIdentity* target, bool reference) const {
    if (!reference) throw InvalidCastException();
    const TypeIdentity* held = Type();
    throw InvalidCastException("Unable to cast object of type '" + std::string(held ? held->name : "null") +
                               "' to type '" + std::string(target->name) + "'.");
}

namespace Detail {

bool EnumTextFromSource(const TypeIdentity& type, int64_t value, std::string_view format, std::string& out) {
    // Loaded once into a local, so a source swapped out between the null test and the call cannot
    // turn it into a null call.
    auto source = enumTextSource.load(std::memory_order_acquire);
    return source && source(type, value, format, out);
}

bool RecordEqualsFromSource(const TypeIdentity& type, const void* a, const void* b, bool& equal) {
    auto source = recordEqualitySource.load(std::memory_order_acquire);
    return source && source(type, a, b, equal);
}

void ArenaTextCopy(const AnyStorage& from, AnyStorage& to) {
    AnyArenaText* text = Slot<AnyArenaText*>(from);
    // Relaxed is enough: the Any being copied already holds a reference, so the count cannot reach
    // zero meanwhile.
    text->refs.fetch_add(1, std::memory_order_relaxed);
    ::new (to.bytes) AnyArenaText*(text);
}

void ArenaTextDestroy(AnyStorage& s) {
    auto* text = Slot<AnyArenaText*>(s);
    // As BoxDestroy: the only holder needs no atomic decrement.
    if (text->refs.load(std::memory_order_acquire) != 1 && text->refs.fetch_sub(1, std::memory_order_acq_rel) != 1) {
        return;
    }
    delete text->asString.load(std::memory_order_acquire);
    // The arena pointer is read before the header that stores it is destroyed. ReleaseBox comes
    // last because it may free the memory the text lies in.
    AnyBoxArena* arena = text->arena;
    text->~AnyArenaText();
    arena->ReleaseBox();
}

// The returned reference stays valid until the last holder of the text lets go, when
// ArenaTextDestroy deletes the string.
const std::string& ArenaTextString(const AnyStorage& s) {
    auto* text = Slot<AnyArenaText*>(s);
    if (const std::string* made = text->asString.load(std::memory_order_acquire)) return *made;
    // Holders on two threads may ask at once: the first string stored wins.
    auto* mine = new std::string(text->View());
    const std::string* expected = nullptr;
    // On failure the exchange writes the winner's pointer into expected, so the losing thread
    // deletes its own string and returns the stored one.
    if (text->asString.compare_exchange_strong(expected, mine, std::memory_order_acq_rel)) return *mine;
    delete mine;
    return *expected;
}

// ItemsEqual comes here for small inline values that no source could compare; larger boxed ones
// compare by address instead.
void ThrowNoEquality(const TypeIdentity& type) {
    throw NotSupportedException("Values of type '" + std::string(type.name) +
                                "' cannot be compared: it has no equality of its own and no registered fields.");
}

std::string ScalarText(bool value, std::string_view) { return value ? "True" : "False"; }
std::string ScalarText(char16_t value, std::string_view) {
    std::string text;
    Utf::AppendCodePoint(text, value);
    return text;
}
// The numeric overloads pass the value on in its own type. An enum whose name no source supplies
// is also printed through ScalarText, as its underlying number.
std::string ScalarText(int8_t value, std::string_view format) { return Number::ToString(value, format); }
std::string ScalarText(uint8_t value, std::string_view format) { return Number::ToString(value, format); }
std::string ScalarText(int16_t value, std::string_view format) { return Number::ToString(value, format); }
std::string ScalarText(uint16_t value, std::string_view format) { return Number::ToString(value, format); }
std::string ScalarText(int32_t value, std::string_view format) { return Number::ToString(value, format); }
std::string ScalarText(uint32_t value, std::string_view format) { return Number::ToString(value, format); }
std::string ScalarText(int64_t value, std::string_view format) { return Number::ToString(value, format); }
std::string ScalarText(uint64_t value, std::string_view format) { return Number::ToString(value, format); }
std::string ScalarText(float value, std::string_view format) { return Number::ToString(value, format); }
std::string ScalarText(double value, std::string_view format) { return Number::ToString(value, format); }

}  // namespace Detail

}  // namespace Engine
