#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "support/window_test.h"

namespace GlFrameHeapTests {

int64_t MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Called through volatile pointers, so that the compiler keeps every allocation and free.
void* (*volatile allocate)(size_t) = std::malloc;
void (*volatile release)(void*) = std::free;

using GlFrameHeapTest = TestSupport::WindowTest;

// A software driver's frame: 96 MB of 64 KB blocks, all freed, newest first, when the frame is
// done. Once the process draws with OpenGL the next frame takes the same pages again: freed
// to the kernel they would come back as 24,576 fresh page faults, every frame.
TEST_F(GlFrameHeapTest, ADriversFreedFrameMemoryIsReusedWithoutFreshPages) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the heap is glibc's only in builds without AddressSanitizer (the checked preset)";
#else
    constexpr size_t kBlock = 65536 + 16;
    std::vector<void*> blocks(1536);
    auto frame = [&blocks] {
        for (void*& block : blocks) {
            block = allocate(kBlock);
            std::memset(block, 1, kBlock);
        }
        for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) release(*it);
    };
    ASSERT_TRUE(Frame());
    frame();
    const int64_t before = MinorFaults();
    frame();
    EXPECT_LT(MinorFaults() - before, 256);
#endif
}

}  // namespace GlFrameHeapTests
