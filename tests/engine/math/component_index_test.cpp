/*
 * Checks indexing by component number across the vector, quaternion and colour types. A bad index
 * must raise ArgumentOutOfRangeException with a text specific to the type, and the two colour
 * types also put the index into it. When allocation counting is compiled in, a second test
 * requires that valid reads allocate nothing.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/lang/allocation_count.h"
#include "engine/lang/errors.h"
#include "engine/math/color.h"
#include "engine/math/color32.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"

namespace ComponentIndexTests {

using namespace Engine;

TEST(MathComponentIndex, OutOfRangeRaisesItsMessage) {
    const struct {
        std::function<void()> read;
        const char* message;
    } cases[] = {
        {[] { (void)Vector2()[2]; }, "Invalid Vector2 index!"},
        {[] { (void)Vector3()[-1]; }, "Invalid Vector3 index!"},
        {[] { (void)Vector4()[4]; }, "Invalid Vector4 index!"},
        {[] { (void)Quaternion()[4]; }, "Invalid Quaternion index!"},
        {[] { (void)Color()[4]; }, "Invalid Color index(4)!"},
        {[] {
             // This case assigns through the index, so it covers writing as well as a negative
             // index.
             Color32 c;
             c[-7] = 1;
         },
         "Invalid Color32 index(-7)!"},
    };
    for (const auto& c : cases) {
        try {
            c.read();
            // Reached only when nothing was thrown; an exception of another type passes the
            // handler and GoogleTest reports it.
            ADD_FAILURE() << c.message << " not raised";
        } catch (const ArgumentOutOfRangeException& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

#if defined(ENGINE_TESTS_COUNT_ALLOCATIONS)
// Reads component `index` of one value of each kind and sums them.
float ReadEach(int32_t index) {
    const Vector2 v2(1, 2);
    const Vector3 v3(1, 2, 3);
    const Vector4 v4(1, 2, 3, 4);
    const Quaternion q(1, 2, 3, 4);
    const Color c(0.1f, 0.2f, 0.3f, 0.4f);
    const Color32 c32(1, 2, 3, 4);
    // The remainders keep the shorter vectors in range: index 3 reads v2[1], v3[0] and element 3
    // of the others.
    return v2[index % 2] + v3[index % 3] + v4[index] + q[index] + c[index] + static_cast<float>(c32[index]);
}

TEST(MathComponentIndex, ReadsInRangeDoNotAllocate) {
    const int64_t before = TestSupport::AllocationCount();
    float sum = 0;
    for (int32_t i = 0; i < 4; ++i) sum += ReadEach(i);
    EXPECT_EQ(TestSupport::AllocationCount(), before);
    // Checking the sum gives the reads a visible use, so they cannot be dropped as dead code.
    EXPECT_GT(sum, 0.0f);
}
#endif

}  // namespace ComponentIndexTests
