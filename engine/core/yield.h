#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <variant>

#include "engine/core/routine.h"
#include "engine/core/routine_handle.h"
#include "engine/core/wait_instruction.h"
#include "engine/lang/any.h"

namespace Engine {

namespace detail {

template <typename T>
struct IsWaitPointer : std::false_type {};
template <typename W>
struct IsWaitPointer<std::shared_ptr<W>> : std::is_base_of<WaitInstruction, W> {};

}  // namespace detail

// One step of a routine: what the frame loop waits for before resuming it.
//   nothing (nullptr, or a plain value)   the next frame
//   a wait instruction                    until its keepWaiting() answers false
//   a routine                             runs it inline, resuming when it ends (its
//                                         waits become this routine's; one that ends
//                                         at once costs no frame)
//   a routine handle                      until that routine has ended (no frame when it has)
//   WaitForSeconds(s)                     s seconds of scaled game time
//   WaitForSecondsRealtime(s)             s seconds of real time
//   WaitForEndOfFrame()                   the end of this frame, after the GUI pass
//   WaitForFixedUpdate()                  the end of the next fixed step
class Yield {
public:
    enum class Kind { Next, Instruction, Routine, Handle, Seconds, RealSeconds, EndOfFrame, FixedStep };

    Yield() = default;
    Yield(std::nullptr_t) {}  // NOLINT(google-explicit-constructor): `co_yield nullptr`
    template <typename W>
    requires std::is_base_of_v<WaitInstruction, W> Yield(
        std::shared_ptr<W> instruction)  // NOLINT(google-explicit-constructor)
        : kind_(instruction ? Kind::Instruction : Kind::Next),
          data_(std::shared_ptr<WaitInstruction>(std::move(instruction))) {}
    Yield(Routine routine) : kind_(Kind::Routine), data_(std::move(routine)) {}     // NOLINT
    Yield(RoutineHandle handle) : kind_(Kind::Handle), data_(std::move(handle)) {}  // NOLINT
    // A plain value (`co_yield 0`): the next frame; the value is kept for hand steppers.
    template <typename T>
    requires(!std::is_same_v<std::decay_t<T>, Yield> && !std::is_same_v<std::decay_t<T>, Routine> &&
             !std::is_same_v<std::decay_t<T>, RoutineHandle> && !std::is_same_v<std::decay_t<T>, std::nullptr_t> &&
             !detail::IsWaitPointer<std::decay_t<T>>::value && std::is_constructible_v<Any, T&&>) Yield(T&& value)
        : data_(Any(std::forward<T>(value))) {}  // NOLINT(google-explicit-constructor)

    static Yield Seconds(float seconds) { return Yield(Kind::Seconds, seconds); }
    static Yield RealSeconds(float seconds) { return Yield(Kind::RealSeconds, seconds); }
    static Yield EndOfFrame() { return Yield(Kind::EndOfFrame, 0.0f); }
    static Yield FixedStep() { return Yield(Kind::FixedStep, 0.0f); }

    Kind kind() const { return kind_; }
    // True for a next-frame step that carries no value (nothing, or a null value).
    bool IsNull() const { return kind_ == Kind::Next && value().IsNull(); }
    // The plain value of a next-frame step; null otherwise.
    const Any& value() const;
    float seconds() const {
        return kind_ == Kind::Seconds || kind_ == Kind::RealSeconds ? std::get<float>(data_) : 0.0f;
    }
    const std::shared_ptr<WaitInstruction>& instruction() const;
    const RoutineHandle& handle() const;
    // The yielded routine, moved out; the step then reads as a plain next-frame step.
    Routine TakeRoutine();

private:
    Yield(Kind kind, float seconds) : kind_(kind), data_(seconds) {}

    Kind kind_ = Kind::Next;
    std::variant<std::monostate, float, std::shared_ptr<WaitInstruction>, Routine, RoutineHandle, Any> data_;
};

inline Yield WaitForSeconds(float seconds) { return Yield::Seconds(seconds); }
inline Yield WaitForSecondsRealtime(float seconds) { return Yield::RealSeconds(seconds); }
inline Yield WaitForEndOfFrame() { return Yield::EndOfFrame(); }
inline Yield WaitForFixedUpdate() { return Yield::FixedStep(); }

inline const std::shared_ptr<WaitInstruction>& Yield::instruction() const {
    static const std::shared_ptr<WaitInstruction> none;
    return kind_ == Kind::Instruction ? std::get<std::shared_ptr<WaitInstruction>>(data_) : none;
}

inline const Any& Yield::value() const {
    static const Any none;
    const Any* held = std::get_if<Any>(&data_);
    return held != nullptr ? *held : none;
}

inline const RoutineHandle& Yield::handle() const {
    static const RoutineHandle none;
    return kind_ == Kind::Handle ? std::get<RoutineHandle>(data_) : none;
}

inline Yield Routine::TakeCurrent() { return body_.TakeCurrent(); }

inline Routine Yield::TakeRoutine() {
    if (kind_ != Kind::Routine) {
        return Routine();
    }
    Routine routine = std::move(std::get<Routine>(data_));
    data_ = std::monostate{};
    kind_ = Kind::Next;
    return routine;
}

}  // namespace Engine
