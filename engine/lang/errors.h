#pragma once

#include <stdexcept>
#include <string>

namespace Engine {

// The error types the game code raises and catches. Each carries its message; tests
// tell them apart by type. Derivation follows the runtime the game was written for
// (argument-null and argument-out-of-range are argument errors), so a handler for the
// base kind also catches the specific one.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

#define ENGINE_DECLARE_ERROR(Name, Base, DefaultMessage)             \
    class Name : public Base {                                       \
    public:                                                          \
        Name() : Base(DefaultMessage) {}                             \
        explicit Name(const std::string& message) : Base(message) {} \
    };

ENGINE_DECLARE_ERROR(InvalidOperationException, Exception,
                     "Operation is not valid due to the current state of the object.")
ENGINE_DECLARE_ERROR(ArgumentException, Exception, "Value does not fall within the expected range.")
ENGINE_DECLARE_ERROR(ArgumentNullException, ArgumentException, "Value cannot be null.")
ENGINE_DECLARE_ERROR(ArgumentOutOfRangeException, ArgumentException,
                     "Specified argument was out of the range of valid values.")
ENGINE_DECLARE_ERROR(NullReferenceException, Exception, "Object reference not set to an instance of an object.")
ENGINE_DECLARE_ERROR(InvalidCastException, Exception, "Specified cast is not valid.")
ENGINE_DECLARE_ERROR(KeyNotFoundException, Exception, "The given key was not present in the dictionary.")
ENGINE_DECLARE_ERROR(FormatException, Exception, "Input string was not in a correct format.")
ENGINE_DECLARE_ERROR(OverflowException, Exception, "Arithmetic operation resulted in an overflow.")
ENGINE_DECLARE_ERROR(NotSupportedException, Exception, "Specified method is not supported.")
ENGINE_DECLARE_ERROR(NotImplementedException, Exception, "The method or operation is not implemented.")
ENGINE_DECLARE_ERROR(AmbiguousMatchException, Exception, "Ambiguous match found.")
// Raised by binary readers asked for more bytes than remain.
ENGINE_DECLARE_ERROR(EndOfStreamException, Exception, "Unable to read beyond the end of the stream.")
// Raised by deep copies that go deeper than their limit; callers may catch it and go on.
ENGINE_DECLARE_ERROR(DepthLimitException, Exception, "Insufficient stack to continue executing the program safely.")

#undef ENGINE_DECLARE_ERROR

}  // namespace Engine
