/*
 * Compares two keyframes field by field, so keys whose tangentMode bits differ are unequal even
 * when all four floats match.
 */
#include "engine/math/keyframe.h"

#include "engine/math/math_detail.h"

namespace Engine {

bool Keyframe::Equals(const Keyframe& other) const {
    return MathDetail::SameFloat(time, other.time) && MathDetail::SameFloat(value, other.value) &&
           MathDetail::SameFloat(inTangent, other.inTangent) && MathDetail::SameFloat(outTangent, other.outTangent) &&
           tangentMode == other.tangentMode;
}

}  // namespace Engine
