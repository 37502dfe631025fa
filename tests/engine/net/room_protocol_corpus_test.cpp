#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/room_protocol_property.h"

namespace RoomProtocolCorpusTests {

// The fuzz target's seed corpus (frames and replies captured from the room server), replayed
// through the sanitizer build on every test run.
TEST(RoomProtocolCorpus, EverySeedIsHandled) {
    const char* root = std::getenv("CORVEL_SOURCE_DIR");
    ASSERT_NE(root, nullptr);
    const std::filesystem::path corpus = std::filesystem::path(root) / "fuzz" / "corpus" / "room_protocol";
    ASSERT_TRUE(std::filesystem::is_directory(corpus)) << corpus;
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_TRUE(FuzzProperties::RoomBytesAreHandled(bytes)) << entry.path();
        ++seeds;
    }
    EXPECT_GT(seeds, 0);
}

}  // namespace RoomProtocolCorpusTests
