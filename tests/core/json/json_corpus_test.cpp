#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/json_text_property.h"

namespace JsonCorpusTests {

// The fuzz target's seed corpus, replayed through the sanitizer build on every test run.
TEST(JsonText, SeedCorpusKeepsTheReaderPromise) {
    // CTest names the source folder; run by hand, the binary finds it from this file.
    const char* root = std::getenv("CORVEL_SOURCE_DIR");
    const std::filesystem::path source = root != nullptr
                                             ? std::filesystem::path(root)
                                             : std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "..";
    const std::filesystem::path corpus = source / "fuzz" / "corpus" / "json_text";
    ASSERT_TRUE(std::filesystem::is_directory(corpus)) << corpus;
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

}  // namespace JsonCorpusTests
