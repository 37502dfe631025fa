#include "engine/net/url.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace Engine::Net {
namespace UrlTests {

TEST(ParseUrl, ReadsAbsoluteUrlsOnly) {
    const struct {
        const char* text;
        bool parsed;
        const char* scheme;
        const char* host;
        int32_t port;
        bool userInfo;
        const char* path;
    } cases[] = {
        {"https://PICS.Example/a.png", true, "https", "pics.example", 443, false, "/a.png"},
        {"http://127.0.0.1:8080/p/x.png", true, "http", "127.0.0.1", 8080, false, "/p/x.png"},
        {"HTTP://[::1]:9/", true, "http", "[::1]", 9, false, "/"},
        {"https://pics.example:8443/a", true, "https", "pics.example", 8443, false, "/a"},
        {"https://pics.example@other.example/a.png", true, "https", "other.example", 443, true, "/a.png"},
        {"https://user:secret@pics.example/", true, "https", "pics.example", 443, true, "/"},
        {"https://pics.example", true, "https", "pics.example", 443, false, "/"},
        {"file:///etc/passwd", true, "file", "", 0, false, "/etc/passwd"},
        {"/pictures/a.png", false, "", "", 0, false, ""},
        {"pics.example/a.png", false, "", "", 0, false, ""},
        {"", false, "", "", 0, false, ""},
        {"https://", false, "", "", 0, false, ""},
        {"https://pics.example:99999/", false, "", "", 0, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<ParsedUrl> url = ParseUrl(c.text);
        ASSERT_EQ(url.has_value(), c.parsed);
        if (!url) continue;
        EXPECT_EQ(url->scheme, c.scheme);
        EXPECT_EQ(url->host, c.host);
        if (url->scheme != "file") {
            EXPECT_EQ(url->port, c.port);
        }
        EXPECT_EQ(url->hasUserInfo, c.userInfo);
        EXPECT_EQ(url->path, c.path);
    }
    // A NUL would cut the text libcurl reads.
    EXPECT_FALSE(ParseUrl(std::string("https://pics.example\0.other.example/", 37)).has_value());
}

}  // namespace UrlTests
}  // namespace Engine::Net
