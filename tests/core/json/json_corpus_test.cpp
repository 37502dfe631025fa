#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/json_text_property.h"

namespace {

// The fuzz target's seed corpus, replayed through the sanitizer build on every test run.
TEST(JsonText, SeedCorpusKeepsTheReaderPromise) {
    const char* root = std::getenv("CORVEL_SOURCE_DIR");
    ASSERT_NE(root, nullptr) << "CTest sets CORVEL_SOURCE_DIR";
    const std::filesystem::path corpus = std::filesystem::path(root) / "fuzz" / "corpus" / "json_text";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string input((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_TRUE(FuzzProperties::JsonTextRoundTrips(input)) << entry.path().filename();
        ++files;
    }
    EXPECT_GT(files, 0);
}

}  // namespace
