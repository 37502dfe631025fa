/*
 * Small helpers for text, colours and numbers, each of which gives a usable result for awkward
 * input instead of failing. FormatOrRaw uses RuntimeClassName to say in its log entry which
 * component holds the bad pattern; the others stand alone and keep no state.
 */
#include "binding/binding_detail.h"

#include <cmath>
#include <limits>
#include <typeinfo>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/lang/errors.h"
#include "engine/lang/type_id.h"
#include "engine/reflect/type.h"
#include "utility/scene/transform_utils.h"

namespace Corvel::Binding::Detail {

std::string RuntimeClassName(const Engine::Object& object) {
    if (const Engine::TypeIdentity* identity = Engine::TypeIdentity::Find(typeid(object))) {
        const auto* type = static_cast<const Engine::Reflect::Type*>(identity->descriptor);
        if (type != nullptr && type->IsRegistered()) return std::string(type->Name());
    }
    // The engine's own text of an object is "name (Class)".
    const std::string text = object.Engine::Object::ToString();
    // The last " (" counts, since the name may hold one too: "Door (2) (Lamp)" has it at 8 and a
    // length of 15, which leaves the 4 characters "Lamp".
    const size_t open = text.rfind(" (");
    if (open == std::string::npos || text.size() < open + 3) return text;
    return text.substr(open + 2, text.size() - open - 3);
}

std::string FormatOrRaw(const Engine::Component& owner, std::string_view pattern,
                        std::span<const Engine::FormatArg> args, std::string& reported) {
    try {
        std::string text = Engine::FormatList(pattern, args);
        // A success forgets the failed pattern, so the same one is logged again if it fails later.
        reported.clear();
        return text;
    } catch (const Engine::FormatException& error) {
        if (reported != pattern) {
            reported = std::string(pattern);
            Engine::Log::Error("Invalid format \"" + reported + "\" in " + RuntimeClassName(owner) + " at " +
                                   Utils::TransformUtils::GetPath(owner.transform()) + ": " + error.what(),
                               Engine::Ref<Engine::Object>(const_cast<Engine::Component*>(&owner)));
        }
        return std::string(pattern);
    }
}

bool ColorDiffers(const Engine::Color& a, const Engine::Color& b) {
    const float r = a.r - b.r;
    const float g = a.g - b.g;
    const float bl = a.b - b.b;
    const float al = a.a - b.a;
    // A difference of 0.001 in one channel gives about 1e-6 and counts; 0.000001 gives about 1e-12
    // and does not. A NaN channel compares false, so it counts as no difference.
    return r * r + g * g + bl * bl + al * al >= 9.9999994e-11f;
}

int32_t TruncateToInt32(double value) {
    if (std::isnan(value)) return 0;
    // The bounds come before the cast, which is undefined for values out of range: 3e9 gives
    // 2147483647, -2.9 gives -2.
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

}  // namespace Corvel::Binding::Detail
