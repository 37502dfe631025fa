/*
 * Checks the mailto links CurrentPlatformHelper builds for error reports and support requests.
 * Split cuts a link into parts that are still percent-escaped; a report's body then goes through
 * Unescape and FromBase64 to become JSON text again. The fixture supplies a helper with a support
 * address that needs escaping, and a command whose data mixes fields the report keeps with fields
 * it must drop. Subjects, bodies and support links are compared as whole strings, so key order and
 * digit case count too.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app_test_support.h"
#include "app/current_platform_helper.h"
#include "core/json/hash.h"
#include "server/server_command.h"
#include "server/server_command_utils.h"
#include "utility/values/string_utils.h"

namespace CurrentPlatformHelperTests {

using Corvel::Brolt::CurrentPlatformHelper;
using Corvel::Json::Hash;

// Undoes the mail link's percent escapes.
std::string Unescape(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Both hex digits must be there, so an escape cut off by the end of the text is copied
        // unchanged. "%2B" becomes character 43, a plus sign; a literal plus stays a plus.
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The parts as they stand in the link, still escaped; body stays empty when the link has none.
struct MailLink {
    std::string address, subject, body;
};

MailLink Split(const std::string& link) {
    MailLink parts;
    EXPECT_EQ(link.rfind("mailto:", 0), 0u) << link;
    const size_t query = link.find("?subject=");
    const size_t body = link.find("&body=");
    parts.address = link.substr(7, query - 7);
    // With a one-letter address the subject mark is at 8, and a one-letter subject puts the body
    // mark at 18: the subject starts at 17 and is 18 - 8 - 9 = 1 character long. Without a body it
    // runs to the end.
    parts.subject = link.substr(query + 9, body == std::string::npos ? std::string::npos : body - query - 9);
    if (body != std::string::npos) parts.body = link.substr(body + 6);
    return parts;
}

class CurrentPlatformHelperTest : public AppTests::ItemDataTest {
protected:
    CurrentPlatformHelper& Helper() {
        CurrentPlatformHelper& helper = Engine::SceneNode::Create("Helper").AddComponent<CurrentPlatformHelper>();
        helper.supportEmail = "help+desk@corvel.test";
        return helper;
    }
    // A code of 0 sets no error code and a null error leaves the command without a result. The
    // error text is pasted into JSON as it is, so it must hold no quotes or backslashes.
    static Corvel::Server::ServerCommandPtr Command(int32_t code, const char* error) {
        auto command = std::make_shared<Corvel::Server::ServerCommand>();
        command->commandName = "buyItem";
        command->data = Hash::FromString(
            R"({"messageGuid": "m-1", "item": "Helmet", "ids": ["a"], "token": "secret-token", "socialIds": {"x": 1},
                "nested": {"level": 3}})");
        command->options = std::make_shared<Hash>();
        if (code != 0) Corvel::Brolt::ServerCommandUtils::SetErrorCode(*command, code);
        if (error != nullptr)
            command->result = Hash::FromString(std::string(R"({"result": false, "error": ")") + error + "\"}");
        return command;
    }
};

// The report's subject shows the code in eight upper-case digits, the body in eight
// lower-case ones; a negative code shows its 32-bit two's complement.
TEST_F(CurrentPlatformHelperTest, ErrorReportCodesInSubjectAndBody) {
    CurrentPlatformHelper& helper = Helper();
    struct Case {
        int32_t code;
        const char* subjectDigits;
        const char* bodyDigits;
    };
    // 161 is A1 in hex and tells upper from lower case, 256 checks the zero padding, 0 runs
    // without a code being set, and -2 is 2^32 - 2.
    for (const Case& c : {Case{161, "000000A1", "000000a1"}, Case{256, "00000100", "00000100"},
                          Case{0, "00000000", "00000000"}, Case{-2, "FFFFFFFE", "fffffffe"}}) {
        SCOPED_TRACE(c.code);
        const MailLink link = Split(helper.GetReportErrorEmailUrl(*Command(c.code, "no money")));
        EXPECT_EQ(Unescape(link.address), "help+desk@corvel.test");
        // Spaces are "%20", never "+"; the profile id is empty without a login.
        EXPECT_EQ(link.subject.find('+'), std::string::npos);
        EXPECT_EQ(link.subject, "Error%20report%20from%20%20with%20code%200x" + std::string(c.subjectDigits));
        const std::string body = Corvel::Utils::StringUtils::FromBase64(Unescape(link.body));
        EXPECT_EQ(body, std::string(R"({"cmd":"buyItem","error":"no money","code":"0x)") + c.bodyDigits +
                            R"(","input":{"item":"Helmet","nested":{"level":3}}})");
    }
}

// The body never carries the message id nor the player's secrets, while the command
// keeps them; without a reply the error is empty.
TEST_F(CurrentPlatformHelperTest, ErrorReportDropsTheMessageIdAndSecrets) {
    const auto command = Command(161, nullptr);
    const std::string link = Helper().GetReportErrorEmailUrl(*command);
    const std::string body = Corvel::Utils::StringUtils::FromBase64(Unescape(Split(link).body));
    for (const char* key : {"messageGuid", "\"ids\"", "token", "socialIds", "secret-token"}) {
        EXPECT_EQ(body.find(key), std::string::npos) << key;
    }
    EXPECT_NE(body.find(R"("error":"")"), std::string::npos) << body;
    // Building the link must leave the command's own data whole.
    for (const char* key : {"messageGuid", "ids", "token", "socialIds"}) EXPECT_NE(command->data->Get(key), nullptr);
}

// The support link's subject is the text of its key with the profile id, escaped; a key
// without text stands for itself.
TEST_F(CurrentPlatformHelperTest, SupportLinkEscapesItsSubject) {
    CurrentPlatformHelper& helper = Helper();
    EXPECT_EQ(helper.supportLink(), "mailto:help%2Bdesk%40corvel.test?subject=email_subject");
    // An unescaped ampersand would end the subject and begin another field of the link, so it must
    // come out as %26.
    EXPECT_EQ(helper.FormatSupportEmail("id 7", "no such key & more"),
              "mailto:help%2Bdesk%40corvel.test?subject=no%20such%20key%20%26%20more");
    EXPECT_TRUE(CurrentPlatformHelper::loginOptions().empty());
}

}  // namespace CurrentPlatformHelperTests
