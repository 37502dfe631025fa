/*
 * Drives the clan chat through client connections and checks the replies, the pushes each client
 * collects and the stored chat rows against each other. A test logs its players in, which hooks a
 * push collector to each socket before the login, then forms a clan, empties the collectors and
 * acts. Pushes arrive apart from the replies, so the tests make a round trip on the receiving
 * connection before they count them. Clans cost nothing under this configuration, so balances play
 * no part. A derived fixture raises the send rate so that the limits on stored and returned lines
 * can be reached.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tools/game_server/game_server_fixture.h"

namespace GameServerTest {
namespace ClanChatTests {

constexpr const char* kSend = "clan.chatHandler.sendMessage";
constexpr const char* kHistory = "clan.chatHandler.getHistory";
constexpr const char* kCreate = "clan.clanHandler.createClan";
constexpr const char* kJoin = "clan.clanHandler.joinClan";
constexpr const char* kLeave = "clan.clanHandler.leaveClan";
constexpr const char* kKick = "clan.clanHandler.kickMember";
constexpr const char* kEdit = "clan.clanHandler.editClan";

// The chat pushes one client received, in arrival order.
class ChatPushes {
public:
    // The handler captures this, so the collector must stay at one address for as long as the
    // client can deliver. The mutex member makes it neither copyable nor movable, which is why
    // Member holds it by pointer.
    explicit ChatPushes(Client& client) : client_(client) {
        client.socket().On("onClanChat", [this](const std::string& body) {
            std::lock_guard lock(mutex_);
            // Parsing without exceptions turns a malformed body into a discarded value. It is
            // still stored and counted, instead of throwing inside the socket's callback.
            pushes_.push_back(Json::parse(body, nullptr, false));
        });
    }
    // Every push sent before now has arrived: a reply follows the pushes sent before it.
    std::vector<Json> Flushed() {
        // The reply itself is dropped, as the request serves only as a barrier. Should no reply
        // come, the result is what has arrived so far.
        client_.Request("connector.entryHandler.getServerTime");
        return all();
    }
    // Returns a copy taken under the lock, so a caller can walk it while further pushes arrive. It
    // makes no round trip: a push still on its way is missing from it.
    std::vector<Json> all() {
        std::lock_guard lock(mutex_);
        return pushes_;
    }
    void Clear() {
        // Without this round trip a push caused by the setup could land after the clear and be
        // counted by the next check. It must run before the lock is taken, as all() locks the same
        // non-recursive mutex.
        Flushed();
        std::lock_guard lock(mutex_);
        pushes_.clear();
    }

private:
    Client& client_;
    std::mutex mutex_;
    std::vector<Json> pushes_;
};

// A logged-in client that hears the chat from before its login.
struct Member {
    // The client goes first: no push reaches a collector that is gone.
    std::unique_ptr<ChatPushes> pushes;
    // Fields are destroyed in reverse order of declaration, so the client has to stay below the
    // collector. Moving a Member moves only the pointers: the objects keep their addresses, and
    // the captured this and the client reference stay valid.
    std::unique_ptr<Client> client;
    std::string id;
    std::optional<Json> login;
    Client& operator*() const { return *client; }
    Client* operator->() const { return client.get(); }
};

class ClanChatTest : public ServerFixture {
protected:
    void Configure(GameServerConfig& config) override {
        // Fields() names just this logo and this country, so the two places must change together.
        folder_.Write("items/clans.json", R"([{"type":"ClanLogoInfo","name":"Logo1"},
                                              {"type":"CountryInfo","name":"FR"}])");
        config.startingBalances = {{"coins", 5000}};
        config.clanPrice = {{"count", 0}, {"gameResource", "coins"}};
    }

    // The same token gives the same profile again, which tests use to open a second session. The
    // checks are EXPECT ones because an ASSERT cannot leave a function that returns a value; after
    // a failed login the id may stay empty.
    Member NewMember(const std::string& token) {
        Member member;
        member.client = std::make_unique<Client>();
        EXPECT_TRUE(member.client->Open(host_->connectorPort()));
        // Hooked between opening and login, so a push that follows the login at once is caught
        // too.
        member.pushes = std::make_unique<ChatPushes>(*member.client);
        member.login = member.client->Login(token);
        EXPECT_EQ(ErrorCode(member.login), 0);
        if (member.login) member.id = member.login->value("id", "");
        return member;
    }
    static Json Fields(const std::string& name, const std::string& description = "") {
        return {{"clanName", name},
                {"clanLogo", "Logo1"},
                {"clanCountry", "FR"},
                {"userRatingRestriction", 0},
                {"clanDescription", description},
                {"privateMode", false}};
    }
    // Gives "" on failure after recording it, so the calling test runs on with an id that matches
    // no clan.
    static std::string Create(Client& client, const std::string& name) {
        const auto reply = client.Request(kCreate, Fields(name));
        EXPECT_EQ(ErrorCode(reply), 0);
        return ErrorCode(reply) == 0 ? reply->at("clanData").value("_id", "") : std::string();
    }
    static void Join(Client& client, const std::string& clanId) {
        EXPECT_EQ(ErrorCode(client.Request(kJoin, {{"clanId", clanId}})), 0);
    }
    // The chat rows of the clan tables.
    Json ChatRows() { return host_->ClanTables()["chat"]; }
    // A vector of pushes converts to a JSON array on the way in, so pushes and history entries
    // both fit. An entry without a text yields "", which keeps the positions aligned.
    static std::vector<std::string> Texts(const Json& messages) {
        std::vector<std::string> texts;
        for (const Json& message : messages) texts.push_back(message.value("text", ""));
        return texts;
    }
    static std::vector<int> Codes(const std::vector<Json>& messages) {
        std::vector<int> codes;
        for (const Json& message : messages) codes.push_back(message.value("messageType", -1));
        return codes;
    }
};

// Sends the raw body text, as a client may that does not speak JSON properly.
std::optional<Json> RawRequest(Client& client, const std::string& route, const std::string& body) {
    // The promise is shared with the callback. A reply that comes after the wait below has given
    // up then still finds a live promise, not one that died with this call's stack frame.
    auto reply = std::make_shared<std::promise<std::string>>();
    auto future = reply->get_future();
    if (!client.socket().Request(route, body, [reply](const std::string& text) { reply->set_value(text); }))
        return std::nullopt;
    if (future.wait_for(std::chrono::seconds(5)) != std::future_status::ready) return std::nullopt;
    Json parsed = Json::parse(future.get(), nullptr, false);
    if (parsed.is_discarded()) return std::nullopt;
    return parsed;
}

TEST_F(ClanChatTest, ALineIsStoredAndPushedToEveryMemberAsSent) {
    Member a = NewMember("chat-a");
    Member b = NewMember("chat-b");
    Member outsider = NewMember("chat-outsider");
    const std::string clanId = Create(*a, "Chat Club");
    Join(*b, clanId);
    // The join has pushed to the members already; without clearing, that push would come first in
    // the lists compared below.
    a.pushes->Clear();
    b.pushes->Clear();
    outsider.pushes->Clear();

    // Markup-like text and surrounding spaces are the player's own: kept byte for byte.
    const std::vector<std::string> lines = {"<color=#FF0000>x</color>", "<b>", "{0}", "  spaced  ",
                                            "caf\xC3\xA9 \xF0\x9F\x98\x80"};
    // Five lines are just what the default rate lets one profile send in ten seconds. A sixth
    // entry in the list would be refused with 429.
    for (const std::string& line : lines) {
        std::optional<Json> reply = a->Request(kSend, {{"text", line}});
        ASSERT_EQ(ErrorCode(reply), 0) << line;
        // The guid is taken out so that the rest can be compared as a whole object, which also
        // catches any unexpected key.
        reply->erase("messageGuid");
        EXPECT_EQ(*reply, (Json{{"result", true}}));  // no data
    }
    // The sender is checked as well: it gets its own line as a push like everyone else in the
    // clan.
    for (Member* member : {&a, &b}) {
        const std::vector<Json> pushes = member->pushes->Flushed();
        ASSERT_EQ(pushes.size(), lines.size());
        EXPECT_EQ(Texts(pushes), lines);
        EXPECT_EQ(pushes[0]["messageType"], 1);
        EXPECT_EQ(pushes[0]["userId"], a.id);
        EXPECT_EQ(pushes[0]["clanId"], clanId);
        EXPECT_FALSE(pushes[0].contains("clanChanged"));
        EXPECT_EQ(pushes[0]["createdAt"].get<std::string>().back(), 'Z');
    }
    EXPECT_TRUE(outsider.pushes->Flushed().empty());

    const auto history = b->Request(kHistory);
    ASSERT_EQ(ErrorCode(history), 0);
    std::vector<Json> lineEntries;
    for (const Json& entry : history->at("chatHistory")) {
        // The history also holds b's joining, which has another message type, so only the text
        // lines are picked out.
        if (entry["messageType"] == 1) lineEntries.push_back(entry);
    }
    EXPECT_EQ(Texts(lineEntries), lines);
    EXPECT_EQ(lineEntries[0], a.pushes->all()[0]);  // the history holds the pushed objects
    EXPECT_EQ(ErrorCode(outsider->Request(kHistory)), 403);
}

// Every refusal of the send route leaves the tables as they were and pushes nothing.
TEST_F(ClanChatTest, TheSendRouteRefusesBadLinesAndChangesNothing) {
    Member a = NewMember("chat-checker");
    Member b = NewMember("chat-listener");
    Member banned = NewMember("chat-banned");
    Member outsider = NewMember("chat-loner");
    const std::string clanId = Create(*a, "Strict Club");
    Join(*b, clanId);
    Join(*banned, clanId);
    // The ban has to follow the join, since a banned profile is refused by the join route too.
    ASSERT_TRUE(host_->SetBanned(banned.id, true));
    b.pushes->Clear();
    // The body is raw text because some cases cannot be built with the JSON library: its dump()
    // throws on invalid UTF-8.
    struct Case {
        const char* name;
        Client* client;
        std::string body;  // raw request text
        int32_t code;
    };
    Client& anonymous = Connect();
    // dump() escapes control characters, so a line feed reaches the server as valid JSON and is
    // refused for its content, not as a parse error.
    const auto text = [](const std::string& value) { return Json{{"text", value}}.dump(); };
    const Case cases[] = {
        {"not logged in", &anonymous, text("hi"), 401},
        {"banned", banned.client.get(), text("hi"), 403},
        {"not in a clan", outsider.client.get(), text("hi"), 403},
        {"missing", a.client.get(), "{}", 400},
        {"a number", a.client.get(), R"({"text": 5})", 400},
        {"invalid UTF-8", a.client.get(), "{\"text\": \"a\xC3\"}", 400},
        {"empty", a.client.get(), text(""), 400},
        {"only spaces", a.client.get(), text("   "), 400},
        {"only an ideographic space", a.client.get(), text("\xE3\x80\x80"), 400},
        {"257 code units", a.client.get(), text(std::string(257, 'a')), 400},
        {"129 emoji", a.client.get(), text([] {
             std::string s;
             // One emoji is four UTF-8 bytes but two UTF-16 units, so 129 of them make 258 units,
             // over the limit of 256, though they are far fewer than 256 characters.
             for (int i = 0; i < 129; ++i) s += "\xF0\x9F\x98\x80";
             return s;
         }()),
         400},
        {"a line feed", a.client.get(), text("one\ntwo"), 400},
        {"a carriage return", a.client.get(), text("one\rtwo"), 400},
        {"a tab", a.client.get(), text("one\ttwo"), 400},
        {"U+0085", a.client.get(), text("one\xC2\x85two"), 400},
        {"DEL", a.client.get(), text("one\x7Ftwo"), 400},
    };
    for (const Case& c : cases) {
        // Taken anew for each case, so a change is reported under the name of the case that made
        // it.
        const Json before = host_->ClanTables();
        EXPECT_EQ(ErrorCode(RawRequest(*c.client, kSend, c.body)), c.code) << c.name;
        EXPECT_EQ(host_->ClanTables(), before) << c.name;
    }
    EXPECT_TRUE(b.pushes->Flushed().empty());

    // The longest lines pass: 256 code units, also as 128 emoji.
    std::string emoji;
    for (int i = 0; i < 128; ++i) emoji += "\xF0\x9F\x98\x80";
    // Both lines come from the profile whose thirteen bad lines were just refused. They pass only
    // because refusals take no place in the rate window of five.
    for (const std::string& line : {std::string(256, 'a'), emoji})
        EXPECT_EQ(ErrorCode(a->Request(kSend, {{"text", line}})), 0);
    EXPECT_EQ(Texts(b.pushes->Flushed()), (std::vector<std::string>{std::string(256, 'a'), emoji}));
    EXPECT_EQ(ErrorCode(banned->Request(kHistory)), 403);
}

// Five lines in ten seconds per profile, over all of its sessions.
TEST_F(ClanChatTest, TheSixthLineInTenSecondsIsRefused) {
    Member a = NewMember("chat-rate");
    Member other = NewMember("chat-rate-other");
    const std::string clanId = Create(*a, "Busy Club");
    Join(*other, clanId);
    Member second = NewMember("chat-rate");  // a second session of a's profile
    ASSERT_EQ(second.id, a.id);
    // Three lines from one session and two from the other fill the window of five. The sixth is
    // then refused on both sessions, which a count per connection would not do.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(ErrorCode(a->Request(kSend, {{"text", "a" + std::to_string(i)}})), 0);
    for (int i = 0; i < 2; ++i) ASSERT_EQ(ErrorCode(second->Request(kSend, {{"text", "b" + std::to_string(i)}})), 0);
    const Json before = host_->ClanTables();
    EXPECT_EQ(ErrorCode(second->Request(kSend, {{"text", "sixth"}})), 429);
    EXPECT_EQ(ErrorCode(a->Request(kSend, {{"text", "sixth"}})), 429);
    EXPECT_EQ(host_->ClanTables(), before);
    // Another profile has its own count; a refused line did not count for the window.
    EXPECT_EQ(ErrorCode(other->Request(kSend, {{"text", "mine"}})), 0);
    // Moves the host's clock past the ten-second window, so the test need not wait.
    host_->SetClockOffset(std::chrono::seconds(11));
    EXPECT_EQ(ErrorCode(a->Request(kSend, {{"text", "later"}})), 0);
}

class KeptLinesTest : public ClanChatTest {
protected:
    void Configure(GameServerConfig& config) override {
        // The base call has to stay: it writes the catalogue and sets the price that creating a
        // clan depends on.
        ClanChatTest::Configure(config);
        // With the default of five the sixth of the 1005 lines below would be refused.
        config.chatRateCount = 100000;
    }
};

TEST_F(KeptLinesTest, TheStoreKeepsTheLastLinesAndTheHistoryTheLastHundred) {
    Member a = NewMember("chat-bulk");
    const std::string clanId = Create(*a, "Bulk Club");
    Member other = NewMember("chat-bulk-other");
    const std::string otherClan = Create(*other, "Other Club");
    // Sent before the bulk, so it is the oldest line in the table. If the limit counted all clans
    // together, this line would be the first to go.
    ASSERT_EQ(ErrorCode(other->Request(kSend, {{"text", "other clan"}})), 0);
    for (int i = 0; i < 1005; ++i) {
        const std::optional<std::string> reply =
            host_->DispatchAs(a.id, kSend, Json{{"text", "line " + std::to_string(i)}}.dump());
        ASSERT_TRUE(reply.has_value());
        ASSERT_EQ(ErrorCode(Json::parse(*reply)), 0) << *reply;
    }
    std::vector<std::string> kept;
    for (const Json& row : ChatRows()) {
        // A chat row is an array, with the clan's id at index 1 and the text at index 4. A new
        // column before these shifts both.
        if (row[1] == clanId) kept.push_back(row[4]);
        if (row[1] == otherClan) {
            EXPECT_EQ(row[4], "other clan");  // other clans' lines stay
        }
    }
    ASSERT_EQ(kept.size(), 1000u);
    EXPECT_EQ(kept.front(), "line 5");
    EXPECT_EQ(kept.back(), "line 1004");
    const auto history = a->Request(kHistory);
    ASSERT_EQ(ErrorCode(history), 0);
    const std::vector<std::string> texts = Texts(history->at("chatHistory"));
    // The last hundred of 1005 lines start at 1005 - 100 = 905.
    ASSERT_EQ(texts.size(), 100u);
    EXPECT_EQ(texts.front(), "line 905");
    EXPECT_EQ(texts.back(), "line 1004");
}

// Join, kick, leave and edit tell every member after the commit, so that each reloads.
TEST_F(ClanChatTest, ClanChangesArePushedToTheMembers) {
    Member owner = NewMember("chat-owner");
    Member joiner = NewMember("chat-joiner");
    Member third = NewMember("chat-third");
    const std::string clanId = Create(*owner, "Change Club");
    owner.pushes->Clear();
    Join(*joiner, clanId);
    // The time cannot be known beforehand, so it is copied from the push. If the key were missing,
    // the expected object would still hold it as "" and the comparison would fail.
    const auto joined = [&](const Json& push) {
        return push == Json{{"messageType", 2},
                            {"userId", joiner.id},
                            {"clanId", clanId},
                            {"createdAt", push.value("createdAt", "")},
                            {"clanChanged", true}};
    };
    for (Member* member : {&owner, &joiner}) {
        const std::vector<Json> pushes = member->pushes->Flushed();
        ASSERT_EQ(pushes.size(), 1u);
        EXPECT_TRUE(joined(pushes[0])) << pushes[0];
        member->pushes->Clear();
    }
    Join(*third, clanId);
    owner.pushes->Clear();
    joiner.pushes->Clear();
    third.pushes->Clear();

    // An edit: code 0 to every member.
    ASSERT_EQ(ErrorCode(owner->Request(kEdit, Fields("Change Club", "new words"))), 0);
    for (Member* member : {&owner, &joiner, &third}) {
        const std::vector<Json> pushes = member->pushes->Flushed();
        ASSERT_EQ(pushes.size(), 1u);
        // An edit names no user and carries no time, unlike the join above, and the whole-object
        // comparison checks that too.
        EXPECT_EQ(pushes[0], (Json{{"messageType", 0}, {"clanId", clanId}, {"clanChanged", true}}));
        member->pushes->Clear();
    }
    // A failed command pushes nothing: the joiner may not edit, nor kick the owner.
    EXPECT_EQ(ErrorCode(joiner->Request(kEdit, Fields("Taken Over"))), 403);
    EXPECT_EQ(ErrorCode(joiner->Request(kKick, {{"memberId", owner.id}})), 403);
    // The kick: code 3 for the kicked member, to the rest and to the kicked player.
    ASSERT_EQ(ErrorCode(owner->Request(kKick, {{"memberId", joiner.id}})), 0);
    for (Member* member : {&owner, &joiner, &third}) {
        const std::vector<Json> pushes = member->pushes->Flushed();
        // Exactly one push also shows that the two refused commands sent none, as the collectors
        // were last cleared before them.
        ASSERT_EQ(pushes.size(), 1u);
        EXPECT_EQ(pushes[0]["messageType"], 3);
        EXPECT_EQ(pushes[0]["userId"], joiner.id);
        EXPECT_EQ(pushes[0]["clanChanged"], true);
        member->pushes->Clear();
    }
    // The leave: the same for the leaver.
    ASSERT_EQ(ErrorCode(third->Request(kLeave)), 0);
    // The joiner is left out because it was kicked and must hear nothing more; the leaver still
    // gets the push about itself.
    for (Member* member : {&owner, &third}) {
        const std::vector<Json> pushes = member->pushes->Flushed();
        ASSERT_EQ(pushes.size(), 1u);
        EXPECT_EQ(pushes[0]["messageType"], 3);
        EXPECT_EQ(pushes[0]["userId"], third.id);
        member->pushes->Clear();
    }
    EXPECT_TRUE(joiner.pushes->Flushed().empty());
    // The joining and leaving are lines of the history; the edit is not.
    const auto history = owner->Request(kHistory);
    ASSERT_EQ(ErrorCode(history), 0);
    std::vector<std::pair<int, std::string>> lines;
    for (const Json& entry : history->at("chatHistory")) {
        EXPECT_FALSE(entry.contains("clanChanged"));
        lines.emplace_back(entry.value("messageType", -1), entry.value("userId", ""));
    }
    // The entries stand in the order of events: two joins, the kick, the leave. Creating the clan
    // adds no line for the owner.
    EXPECT_EQ(lines,
              (std::vector<std::pair<int, std::string>>{{2, joiner.id}, {2, third.id}, {3, joiner.id}, {3, third.id}}));

    // The last member's leaving deletes the clan and its lines.
    ASSERT_EQ(ErrorCode(owner->Request(kSend, {{"text", "bye"}})), 0);
    ASSERT_EQ(ErrorCode(owner->Request(kLeave)), 0);
    EXPECT_EQ(ChatRows(), Json::array());
}

// Codes 4 and 5 mark the first session in and the last one out; "onlineMembers" lists who is on.
TEST_F(ClanChatTest, MembersAreToldWhoComesOnlineAndGoesOffline) {
    Member a = NewMember("chat-watcher");
    std::string bId;
    std::string clanId;
    {
        // The inner scope ends b's only session: leaving it destroys the client.
        Member b = NewMember("chat-visitor");
        bId = b.id;
        clanId = Create(*a, "Presence Club");
        Join(*b, clanId);
    }
    // The closing reaches a in its own time, so the test polls. Only the last code is compared
    // because b's join push is in the list as well.
    ASSERT_TRUE(WaitUntil([&] { return !a.pushes->Flushed().empty() && Codes(a.pushes->all()).back() == 5; }));
    a.pushes->Clear();

    Member b = NewMember("chat-visitor");
    ASSERT_EQ(b.id, bId);
    ASSERT_TRUE(b.login->contains("clanData"));
    const Json online = b.login->at("clanData").at("onlineMembers");
    // Two, because the login reply already counts the session that is logging in.
    EXPECT_EQ(online.size(), 2u);
    EXPECT_NE(std::find(online.begin(), online.end(), a.id), online.end());
    EXPECT_NE(std::find(online.begin(), online.end(), bId), online.end());
    std::vector<Json> pushes = a.pushes->Flushed();
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(
        pushes[0],
        (Json{
            {"messageType", 4}, {"userId", bId}, {"clanId", clanId}, {"createdAt", pushes[0].value("createdAt", "")}}));
    a.pushes->Clear();

    // A second session is no news, nor is its closing while the first stays.
    {
        Member again = NewMember("chat-visitor");
        EXPECT_TRUE(a.pushes->Flushed().empty());
    }
    // Waits until the server has dropped the second session. Otherwise the check for no pushes
    // could pass merely because the closing was not handled yet.
    ASSERT_TRUE(WaitUntil([&] { return host_->SessionsOfProfile(bId).size() == 1; }));
    EXPECT_TRUE(a.pushes->Flushed().empty());
    EXPECT_EQ(a->Request("clan.clanHandler.getClan")->at("clanData").at("onlineMembers").size(), 2u);

    // The last session binding to another profile takes b offline.
    Member source = NewMember("chat-token-source");
    const auto token = source->Request("profile.profileHandler.getToken");
    ASSERT_EQ(ErrorCode(token), 0);
    // Binds b's open connection to the source's profile, so b's own profile loses its last session
    // without any socket closing.
    ASSERT_EQ(ErrorCode(b->Request("profile.profileHandler.syncWithToken", {{"token", token->value("token", "")}})), 0);
    // There is no polling this time: the test relies on the push going out before b's reply, so
    // one flush on a's connection is enough.
    pushes = a.pushes->Flushed();
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes[0]["messageType"], 5);
    EXPECT_EQ(pushes[0]["userId"], bId);
    EXPECT_EQ(a->Request("clan.clanHandler.getClan")->at("clanData").at("onlineMembers"), Json::array({a.id}));
}

}  // namespace ClanChatTests
}  // namespace GameServerTest
