/*
 * Holds the non-template half of the random helpers. GetSeed, IsChance and DrawRange advance the
 * engine's shared source, whereas RandomValueBySeed and both RangeBySeed overloads depend on their
 * arguments alone.
 */
#include "utility/values/random_utils.h"

#include <limits>

#include "engine/core/random.h"
#include "utility/values/math_utils.h"

namespace Corvel::Utils {

int32_t RandomUtils::GetSeed() {
    return Engine::Random::Range(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
}

bool RandomUtils::IsChance(float chance) {
    const float draw = Engine::Random::value();
    return chance >= 1.0f || draw < chance;
}

float RandomUtils::DrawRange(float min, float max) { return Engine::Random::Range(min, max); }

float RandomUtils::RandomValueBySeed(int32_t seed) {
    constexpr int32_t kModulus = 100003621;
    const int32_t remainder = seed % kModulus;
    // The remainder's magnitude is below the modulus, so negating it cannot overflow, even for the
    // int32 minimum. A seed and its negative give the same value.
    const int32_t magnitude = remainder < 0 ? -remainder : remainder;
    // The divisor rounds to 100003624 as a float; the quotient stays below 1.
    const float value = static_cast<float>(magnitude) / static_cast<float>(kModulus);
    return MathUtils::Clamp(value, 0.0f, 1.0f);
}

int32_t RandomUtils::RangeBySeed(int32_t min, int32_t max, int32_t seed) {
    const float low = static_cast<float>(min);
    const float high = static_cast<float>(max);
    // Truncation comes after adding `low`: seed 75000000 gives about 0.75, so [0, 10) yields 7 but
    // [-10, 0) yields -2.
    return MathUtils::Truncate((high - low) * RandomValueBySeed(seed) + low);
}

float RandomUtils::RangeBySeed(float min, float max, int32_t seed) {
    return (max - min) * RandomValueBySeed(seed) + min;
}

void RandomUtils::ThrowIndexError() {
    throw Engine::ArgumentOutOfRangeException(
        "Index was out of range. Must be non-negative and less than the size of the collection. (Parameter 'index')");
}

}  // namespace Corvel::Utils
