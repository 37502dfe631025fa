#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/lang/format.h"
#include "engine/math/color.h"

namespace Engine {
class Component;
class Object;
}  // namespace Engine

// Helpers the binding's components share.
namespace Corvel::Binding::Detail {

// The name of the object's class without its namespace: the registered name where the
// class is registered, else the C++ one.
std::string RuntimeClassName(const Engine::Object& object);

// Formats `pattern` with `args`. Patterns come from data, so a malformed one (or one
// asking for more arguments than given) gives the pattern itself as the text; the error
// is logged with `owner` as context, once for as long as the same pattern keeps failing
// (`reported` remembers it).
std::string FormatOrRaw(const Engine::Component& owner, std::string_view pattern,
                        std::span<const Engine::FormatArg> args, std::string& reported);

// Whether two colours differ by a squared distance of at least the float nearest 1e-10.
bool ColorDiffers(const Engine::Color& a, const Engine::Color& b);

// Truncates toward zero, saturating at the int32 range (NaN gives 0).
int32_t TruncateToInt32(double value);

}  // namespace Corvel::Binding::Detail
