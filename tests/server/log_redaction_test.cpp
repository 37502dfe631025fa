/*
 * Checks that text meant for the log hides secret values, both in JSON bodies and in the queries
 * of addresses, while the rest stays readable.
 */
#include "server/log_redaction.h"

#include <gtest/gtest.h>

#include "core/json/hash.h"

namespace LogRedactionTests {

using Corvel::Json::Hash;
using Corvel::Server::LogRedaction;

// The whole value under a secret key becomes one "***", whether it was a string, an array or an
// object. Keys must match in full, so "tokens" is kept.
TEST(LogRedactionTest, MasksSecretValuesAtAnyDepthAndLeavesTheBodyAlone) {
    auto body = Hash::FromString(R"({"route":"login","ids":["tok-123"],"args":{"token":"t-456","n":1,)"
                                 R"("list":[{"socialIds":{"g":"acc-789"}},2]},"tokens":"kept"})");
    ASSERT_NE(body, nullptr);
    const std::string original = body->ToString();

    const std::string text = LogRedaction::Text(*body);
    EXPECT_EQ(text, R"({"route":"login","ids":"***","args":{"token":"***","n":1,)"
                    R"("list":[{"socialIds":"***"},2]},"tokens":"kept"})");
    for (const char* secret : {"tok-123", "t-456", "acc-789"}) EXPECT_EQ(text.find(secret), std::string::npos);
    EXPECT_EQ(body->ToString(), original);
    EXPECT_EQ(LogRedaction::Text(nullptr), "null");
}

// Names are compared after percent-decoding but logged as written: %69ds matches ids. An empty
// value is masked too, a name without "=" has nothing to mask, and the fragment survives.
TEST(LogRedactionTest, MasksSecretQueryValuesOfAddresses) {
    struct Case {
        const char* url;
        const char* logged;
    };
    const Case cases[] = {
        {"http://h/p", "http://h/p"},
        {"http://h/p?ids=abc&x=1", "http://h/p?ids=***&x=1"},
        {"http://h/p?x=1&token=a%20b#frag", "http://h/p?x=1&token=***#frag"},
        {"http://h/p?%69ds=abc&socialIds=", "http://h/p?%69ds=***&socialIds=***"},
        {"http://h/p?idsx=1&token", "http://h/p?idsx=1&token"},
    };
    for (const Case& c : cases) EXPECT_EQ(LogRedaction::Url(c.url), c.logged) << c.url;
}

}  // namespace LogRedactionTests
