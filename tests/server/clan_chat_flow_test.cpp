// The clan chat: its records and list alone, then the module in the game against the
// embedded local game server, a socket client of the server's own tests being the other member.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "core/json/hash.h"
#include "engine/lang/date_time.h"
#include "server/country_info.h"
#include "server/game_server.h"
#include "server/game_server_command_info.h"
#include "server/game_server_message.h"
#include "server/profile.h"
#include "server/server_profile.h"
#include "server/support/clan_game_test.h"
#include "social/clans/chat/chat_messages.h"
#include "social/clans/clan_chat.h"
#include "social/clans/clan_data.h"
#include "social/clans/clan_data_details.h"
#include "social/clans/clan_logo_info.h"
#include "social/clans/clans.h"
#include "tools/game_server/game_server_fixture.h"
#include "tools/game_server/game_server_host.h"
#include "tools/game_server/handler_registry.h"
#include "tools/game_server/session.h"

namespace ClanChatFlowTests {

using Corvel::Brolt::AppModules;
using Corvel::Brolt::ChatMessageList;
using Corvel::Brolt::ClanChat;
using Corvel::Brolt::Clans;
using Corvel::Brolt::ChatMessages::BaseUserMessage;
using Corvel::Brolt::ChatMessages::ChatUserMessage;
using Corvel::Brolt::ChatMessages::IChatMessage;
using Corvel::Brolt::ChatMessages::IClanChatAction;
using Json = Tools::GameServer::Json;

constexpr const char* kSendRoute = "clan.chatHandler.sendMessage";
constexpr const char* kHistoryRoute = "clan.chatHandler.getHistory";
constexpr const char* kGetRoute = "clan.clanHandler.getClan";

// Goes through text, so the game's own parser builds the hash just as it would from received JSON.
Corvel::Json::HashPtr Object(const Json& json) { return Corvel::Json::Hash::FromString(json.dump()); }

// Pads to two digits, so 7 gives "2026-05-01T10:00:07.000Z". The second must stay within 0 to 59,
// as nothing carries over into the minutes.
std::string Time(int second) {
    return "2026-05-01T10:00:" + std::string(second < 10 ? "0" : "") + std::to_string(second) + ".000Z";
}

// A text line as the server pushes it: message type 1 is the code that becomes a ChatUserMessage.
Json Line(const std::string& text, int second, const std::string& user = "u1") {
    return {{"messageType", 1}, {"userId", user}, {"clanId", "c1"}, {"createdAt", Time(second)}, {"text", text}};
}

const BaseUserMessage* Base(const std::shared_ptr<IChatMessage>& message) {
    return dynamic_cast<const BaseUserMessage*>(message.get());
}

// What the list shows: each message's text, or its code's record name for the rest.
template <typename List>
std::vector<std::string> Shown(const List& messages) {
    std::vector<std::string> shown;
    for (const auto& message : messages) {
        // Text lines are picked out first. The other records are told apart by a fragment of the
        // type's name, because what name() returns differs between compilers. A code 2 record of
        // u2 shows as "joined:u2", and any other user record shows as "left:".
        if (const auto* line = dynamic_cast<const ChatUserMessage*>(message.get())) {
            shown.push_back(line->text());
        } else if (const BaseUserMessage* base = Base(message)) {
            shown.push_back(std::string(typeid(*base).name()).find("Joined") != std::string::npos
                                ? "joined:" + base->userId()
                                : "left:" + base->userId());
        }
    }
    return shown;
}

TEST(ClanChatRecordsTest, CreateMessageMakesTheRecordOfEachCode) {
    // Markup, a format placeholder and trailing spaces are all in the text, so trimming, escaping
    // or formatting it would show up.
    const auto line = ClanChat::CreateMessage(Object(Line("<b>{0}</b>  ", 7, "user-1")));
    const auto* message = dynamic_cast<const ChatUserMessage*>(line.get());
    ASSERT_NE(message, nullptr);
    EXPECT_FALSE(message->invisible());
    EXPECT_EQ(message->userId(), "user-1");
    EXPECT_EQ(message->clanId(), "c1");
    EXPECT_EQ(message->text(), "<b>{0}</b>  ");  // as received
    EXPECT_EQ(message->createdAt(), Engine::DateTime(2026, 5, 1, 10, 0, 7, Engine::DateTimeKind::Utc));

    struct Case {
        Json object;
        bool made;
        bool invisible;
        bool action;
    };
    // Codes 2 to 5 are actions, and of these 4 and 5 are invisible. Codes 0, 6 and 9, and an
    // object with no code, make no record at all.
    const Case cases[] = {
        {{{"messageType", 2}, {"userId", "u"}}, true, false, true},
        {{{"messageType", 3}, {"userId", "u"}}, true, false, true},
        {{{"messageType", 4}, {"userId", "u"}}, true, true, true},
        {{{"messageType", 5}, {"userId", "u"}}, true, true, true},
        {{{"messageType", 0}, {"userId", "u"}}, false, false, false},
        {{{"messageType", 6}, {"userId", "u"}}, false, false, false},
        {{{"messageType", 9}, {"userId", "u"}}, false, false, false},
        {{{"userId", "u"}}, false, false, false},
    };
    for (const Case& c : cases) {
        const auto record = ClanChat::CreateMessage(Object(c.object));
        // Stops the test on a mismatch, so a null record past this point is an expected one and
        // can be skipped.
        ASSERT_EQ(record != nullptr, c.made) << c.object;
        if (!record) continue;
        EXPECT_EQ(record->invisible(), c.invisible) << c.object;
        EXPECT_EQ(dynamic_cast<IClanChatAction*>(record.get()) != nullptr, c.action) << c.object;
        EXPECT_EQ(dynamic_cast<ChatUserMessage*>(record.get()), nullptr) << c.object;
    }

    // Missing keys: empty texts and the minimum date; so is an unreadable date.
    for (const Json& object : {Json{{"messageType", 1}}, Json{{"messageType", 1}, {"createdAt", "yesterday"}}}) {
        const auto bare = ClanChat::CreateMessage(Object(object));
        const auto* empty = dynamic_cast<const ChatUserMessage*>(bare.get());
        ASSERT_NE(empty, nullptr);
        EXPECT_EQ(empty->userId(), "");
        EXPECT_EQ(empty->clanId(), "");
        EXPECT_EQ(empty->text(), "");
        EXPECT_EQ(empty->createdAt(), Engine::DateTime::MinValue);
    }
}

TEST(ClanChatRecordsTest, TheListKeepsTimeOrderAndDropsTheOldestAtItsCap) {
    const auto at = [](const std::string& text, int second) {
        return ClanChat::CreateMessage(Object(Line(text, second)));
    };
    ChatMessageList list;
    // The second argument is the cap, given anew with each insert rather than held by the list.
    list.Insert(at("b", 2), 4);
    list.Insert(at("d", 4), 4);
    list.Insert(at("a", 1), 4);  // older: before the others
    list.Insert(at("c1", 3), 4);
    EXPECT_EQ(Shown(list), (std::vector<std::string>{"a", "b", "c1", "d"}));
    // Full: each insert drops the oldest; equal times keep their arrival order.
    EXPECT_TRUE(list.Insert(at("c2", 3), 4));
    EXPECT_EQ(Shown(list), (std::vector<std::string>{"b", "c1", "c2", "d"}));
    EXPECT_TRUE(list.Insert(at("e", 5), 4));
    EXPECT_EQ(Shown(list), (std::vector<std::string>{"c1", "c2", "d", "e"}));
    // Older than every kept message of a full list: nothing changes.
    EXPECT_FALSE(list.Insert(at("old", 0), 4));
    EXPECT_EQ(Shown(list), (std::vector<std::string>{"c1", "c2", "d", "e"}));
    // Round the ring many times; the last ten, older than all kept, are dropped at once.
    for (int i = 0; i < 50; ++i) list.Insert(at("n" + std::to_string(i), 10 + i % 40), 4);
    // The times run from 10 to 49 for n0 to n39 and then start again at 10, so n40 to n49 carry 10
    // to 19. The four latest are n36 to n39, at 46 to 49.
    EXPECT_EQ(Shown(list), (std::vector<std::string>{"n36", "n37", "n38", "n39"}));
    // Time 47 ties with n37, so the new line lands just behind it and n36 is dropped.
    EXPECT_TRUE(list.Insert(at("n37b", 47), 4));
    EXPECT_EQ(Shown(list), (std::vector<std::string>{"n37", "n37b", "n38", "n39"}));
    // A lowered cap trims at the next insert; the history's appends keep the given order.
    list.Clear();
    EXPECT_TRUE(list.empty());
    list.Append(at("late", 9), 3);
    list.Append(at("early", 1), 3);
    EXPECT_EQ(Shown(list), (std::vector<std::string>{"late", "early"}));
    // With a cap of 2 the append drops from the front, not by time: "late" goes although its time,
    // 9, is the newest.
    list.Append(at("x", 2), 2);
    EXPECT_EQ(Shown(list), (std::vector<std::string>{"early", "x"}));
}

// What the scripted history route answers (only when `scripted`).
struct HistoryScript {
    // Guards the two fields below, which the test changes while the server's handler may be
    // reading them.
    std::mutex mutex;
    Json history = Json::array();
    bool fail = false;
};

class ClanChatFlowTest : public ServerTests::ClanGameTest {
protected:
    // Unless `scripted_` is set, the server keeps its own history route. The handler captures a
    // copy of the shared pointer, so the script lives at least as long as the handler does.
    void BeforeStart(Tools::GameServer::GameServerHost& host) override {
        if (!scripted_) return;
        host.handlers().Add(
            kHistoryRoute,
            [script = script_](Tools::GameServer::Session&, const Json&, Tools::GameServer::Reply& reply) {
                std::lock_guard lock(script->mutex);
                if (script->fail) {
                    reply.Fail(500, "History refused");
                    return;
                }
                reply.body()["chatHistory"] = script->history;
            },
            {.transaction = false});
    }
    void SetUp() override {
        ClanGameTest::SetUp();
        StartGame();
        ASSERT_TRUE(Reconnect());
        clans_ = AppModules::GetInstance<Clans>();
        chat_ = AppModules::GetInstance<ClanChat>();
        ASSERT_TRUE(clans_ && chat_);
        ASSERT_TRUE(chat_->historyLoaded());  // logged in without a clan
        // Recording starts after the login, so `events` holds nothing from start-up. Each event
        // adds its name, which lets tests check order as well as number.
        Record(ClanChat::messagesChanged, "messagesChanged");
        Record(ClanChat::onlineChanged, "onlineChanged");
        Record(Clans::currentClanChanged, "currentClanChanged");
    }
    // A push handed over as the transport's dispatch hands it.
    void Push(const Json& body) { chat_->OnServerChatMessage({"onClanChat", Object(body)}); }
    // The command's end is not the end of the work: joining a clan also starts a history load, and
    // tests that look at the list need that to be over.
    bool CreateOwnClan(const std::string& name) {
        return Run("createClan", "clan.clanHandler.createClan", [&] { clans_->CreateClan(*NewClan(name)); }) &&
               StepUntil([&] { return chat_->historyLoaded(); });
    }
    // The game joins the peer's new clan; its id.
    std::string JoinPeersClan(GameServerTest::Client& owner, const std::string& name) {
        const auto created = owner.Request("clan.clanHandler.createClan", PeerClan(name));
        EXPECT_EQ(GameServerTest::ErrorCode(created), 0);
        auto clan = std::make_shared<Corvel::Brolt::ClanData>();
        // The id is the only field filled in, as it is all that the join needs. If the peer's
        // request got no reply, the id is empty and the expectations report the failure.
        clan->id_ = created ? created->at("clanData").value("_id", "") : std::string();
        EXPECT_TRUE(Run("joinClan", "clan.clanHandler.joinClan", [&] { clans_->JoinClan(*clan); }));
        EXPECT_TRUE(StepUntil([&] { return chat_->historyLoaded(); }));
        return clan->id_;
    }
    size_t Count(const std::string& event) const { return std::count(events.begin(), events.end(), event); }

    bool scripted_ = false;
    std::shared_ptr<HistoryScript> script_ = std::make_shared<HistoryScript>();
    Clans* clans_ = nullptr;
    ClanChat* chat_ = nullptr;
};

using Texts = std::vector<std::string>;

// Uses pushes alone, with no clan joined, so each change seen in the list, the online set or the
// events comes from a message pushed here.
TEST_F(ClanChatFlowTest, PushesGrowTheListMarkMembersAndAskForReloads) {
    events.clear();
    Push(Line("first", 10));
    Push(Line("third", 30));
    EXPECT_EQ(Count("messagesChanged"), 2u);
    // An older joining is put in its time, not at the end.
    Push({{"messageType", 2}, {"userId", "u2"}, {"clanId", "c1"}, {"createdAt", Time(20)}});
    // The joining, at second 20, arrived last but stands between the lines of seconds 10 and 30.
    EXPECT_EQ(Shown(chat_->messages()), (Texts{"first", "joined:u2", "third"}));
    EXPECT_EQ(Count("messagesChanged"), 3u);

    // Codes 4 and 5 change the online set only.
    events.clear();
    Push({{"messageType", 4}, {"userId", "u2"}, {"clanId", "c1"}, {"createdAt", Time(40)}});
    Push({{"messageType", 4}, {"userId", "u3"}, {"clanId", "c1"}, {"createdAt", Time(41)}});
    EXPECT_EQ(chat_->onlineMemberCount(), 2);
    EXPECT_TRUE(chat_->IsMemberOnline("u3"));
    Push({{"messageType", 5}, {"userId", "u2"}, {"clanId", "c1"}, {"createdAt", Time(42)}});
    EXPECT_EQ(chat_->onlineMemberCount(), 1);
    EXPECT_FALSE(chat_->IsMemberOnline("u2"));
    // One event per presence push and no "messagesChanged" among them: the list was left alone.
    EXPECT_EQ(events, (Texts{"onlineChanged", "onlineChanged", "onlineChanged"}));
    EXPECT_EQ(chat_->messages().size(), 3u);

    // An unknown code still carries "clanChanged": three in one frame make one reload.
    const uint64_t reloads = host_->requestsCount(kGetRoute);
    for (int i = 0; i < 3; ++i) Push({{"messageType", 9}, {"clanChanged", true}});
    EXPECT_EQ(chat_->messages().size(), 3u);
    ASSERT_TRUE(
        StepUntil([&] { return host_->requestsCount(kGetRoute) > reloads && !clans_->currentClanReloading(); }));
    // Gives a second reload time to appear; without these frames the count below could be checked
    // too early to catch one.
    Frames(10);
    EXPECT_EQ(host_->requestsCount(kGetRoute), reloads + 1);

    // At the cap each push drops the oldest.
    chat_->maxMessages = 3;
    // The list already holds three entries, so "first", the oldest, gives way to this one.
    Push(Line("fourth", 50));
    EXPECT_EQ(Shown(chat_->messages()), (Texts{"joined:u2", "third", "fourth"}));
}

TEST_F(ClanChatFlowTest, SendingChecksTheLengthAndListsOnlyWhatThePushBrings) {
    ASSERT_TRUE(CreateOwnClan("Talk Club"));
    const size_t before = chat_->messages().size();
    const uint64_t sent = host_->requestsCount(kSendRoute);
    std::string emoji;
    // Each emoji is four bytes in UTF-8 but two UTF-16 code units: 128 of them make 512 bytes and
    // 256 units. That this text is accepted below, and refused with one more letter, shows that
    // the limit of 256 counts units, not bytes.
    for (int i = 0; i < 128; ++i) emoji += "\xF0\x9F\x98\x80";  // 256 code units
    for (const std::string& refused : {std::string(), std::string(257, 'a'), emoji + "a"})
        chat_->SendChatMessage(refused);
    // Leaves time for a request to reach the server, so an unchanged count means that nothing was
    // sent.
    Frames(5);
    EXPECT_EQ(host_->requestsCount(kSendRoute), sent);

    chat_->SendChatMessage(std::string(256, 'a'));
    EXPECT_EQ(chat_->messages().size(), before);  // not added by the client
    // The line appears only once the server has pushed it back to its sender, hence the stepping.
    ASSERT_TRUE(StepUntil([&] { return chat_->messages().size() == before + 1; }));
    chat_->SendChatMessage(emoji);
    ASSERT_TRUE(StepUntil([&] { return chat_->messages().size() == before + 2; }));
    EXPECT_EQ(host_->requestsCount(kSendRoute), sent + 2);
    const auto* line = dynamic_cast<const ChatUserMessage*>(chat_->messages().back().get());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), emoji);
    EXPECT_EQ(line->userId(), LocalId());
}

// Two members on the embedded server: the game and a peer.
TEST_F(ClanChatFlowTest, LinesAndPresenceReachBothMembers) {
    std::string peerId;
    auto peer = std::make_unique<GameServerTest::Client>();
    std::mutex mutex;
    std::vector<Json> peerPushes;
    // Registered before the connection is opened, so no push can arrive unheard. The callback and
    // the test share the vector, so both take the mutex.
    peer->socket().On("onClanChat", [&](const std::string& body) {
        std::lock_guard lock(mutex);
        peerPushes.push_back(Json::parse(body));
    });
    ASSERT_TRUE(peer->Open(host_->connectorPort()));
    peerId = peer->Login("chat-flow-peer")->value("id", "");
    const std::string clanId = JoinPeersClan(*peer, "Flow Club");
    // The join's own line and the peer online, from the history and the clan's data.
    EXPECT_EQ(Shown(chat_->messages()), (Texts{"joined:" + LocalId()}));
    EXPECT_EQ(chat_->onlineMemberCount(), 2);
    EXPECT_TRUE(chat_->IsMemberOnline(peerId));

    chat_->SendChatMessage("from the game <color=#FF0000>x</color>");
    ASSERT_TRUE(StepUntil([&] { return chat_->messages().size() == 2; }));
    // The peer's socket is not driven by the game's frames, so this waits on the pushes it has
    // collected. The markup must arrive exactly as it was typed.
    ASSERT_TRUE(GameServerTest::WaitUntil([&] {
        std::lock_guard lock(mutex);
        return !peerPushes.empty() && peerPushes.back().value("text", "") == "from the game <color=#FF0000>x</color>";
    }));
    ASSERT_EQ(GameServerTest::ErrorCode(peer->Request(kSendRoute, {{"text", "from the peer"}})), 0);
    ASSERT_TRUE(StepUntil([&] { return chat_->messages().size() == 3; }));
    EXPECT_EQ(Shown(chat_->messages()),
              (Texts{"joined:" + LocalId(), "from the game <color=#FF0000>x</color>", "from the peer"}));

    // The peer goes and comes back.
    events.clear();
    // Destroying the client closes its connection, and the server then tells the rest of the clan
    // that this member went offline.
    peer.reset();
    ASSERT_TRUE(StepUntil([&] { return !chat_->IsMemberOnline(peerId); }));
    EXPECT_EQ(Count("onlineChanged"), 1u);
    std::string again;
    // Logging in under the same name gives the same player, which is why the old `peerId` is the
    // one expected online again.
    GameServerTest::Client& back = Peer("chat-flow-peer", again);
    ASSERT_TRUE(StepUntil([&] { return chat_->IsMemberOnline(peerId); }));
    // Going offline and coming back added no lines: presence is not part of the list.
    EXPECT_EQ(chat_->messages().size(), 3u);

    // After a restart of the game both histories list the lines.
    RestartPlayer();
    StartGame();
    ASSERT_TRUE(Reconnect());
    // The restart replaced the game's modules, so the pointer taken in SetUp must not be used
    // again.
    chat_ = AppModules::GetInstance<ClanChat>();
    ASSERT_NE(chat_, nullptr);
    ASSERT_TRUE(StepUntil([&] { return chat_->historyLoaded() && chat_->messages().size() == 3; }));
    EXPECT_EQ(Shown(chat_->messages()),
              (Texts{"joined:" + LocalId(), "from the game <color=#FF0000>x</color>", "from the peer"}));
    // The peer asks the server directly, which shows that the lines are stored there and not just
    // remembered by the game.
    const auto history = back.Request(kHistoryRoute);
    ASSERT_EQ(GameServerTest::ErrorCode(history), 0);
    EXPECT_EQ(history->at("chatHistory").size(), 3u);
    EXPECT_EQ(history->at("chatHistory").back().value("text", ""), "from the peer");
    EXPECT_EQ(history->at("chatHistory").back().value("clanId", ""), clanId);
}

TEST_F(ClanChatFlowTest, AKickedMemberSeesTheLineThenLosesTheClanAndItsChat) {
    std::string ownerId;
    GameServerTest::Client& owner = Peer("chat-flow-owner", ownerId);
    const std::string clanId = JoinPeersClan(owner, "Strict Club");
    ASSERT_EQ(GameServerTest::ErrorCode(owner.Request(kSendRoute, {{"text", "welcome"}})), 0);
    // Two entries: the game's own joining line and the owner's "welcome".
    ASSERT_TRUE(StepUntil([&] { return chat_->messages().size() == 2; }));

    // The owner's edit makes the game reload its clan.
    const uint64_t reloads = host_->requestsCount(kGetRoute);
    ASSERT_EQ(GameServerTest::ErrorCode(owner.Request("clan.clanHandler.editClan", PeerClan("Strict Club", "Rules"))),
              0);
    ASSERT_TRUE(StepUntil([&] { return clans_->currentClanData()->description() == "Rules"; }));
    // One edit leads to one reload, not to a reload per message or per member.
    EXPECT_EQ(host_->requestsCount(kGetRoute), reloads + 1);

    events.clear();
    ASSERT_EQ(GameServerTest::ErrorCode(owner.Request("clan.clanHandler.kickMember", {{"memberId", LocalId()}})), 0);
    // Being kicked reaches the game as a push; the clan is lost only when the reload that follows
    // has been answered, so this has to be waited for.
    ASSERT_TRUE(StepUntil([&] { return !clans_->hasCurrentClan(); }));
    // The "left" line came first; the reload then found no clan and the list was emptied.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "messagesChanged");
    EXPECT_EQ(Count("currentClanChanged"), 1u);
    EXPECT_TRUE(chat_->messages().empty());
    // Without a clan there is nothing to load, so the history counts as loaded and the list stays
    // empty.
    EXPECT_TRUE(chat_->historyLoaded());
    (void)clanId;
}

// A line pushed while the history is on its way is neither lost nor doubled.
TEST_F(ClanChatFlowTest, LinesPushedDuringTheHistoryLoadJoinTheHistory) {
    std::string peerId;
    GameServerTest::Client& peer = Peer("chat-flow-talker", peerId);
    JoinPeersClan(peer, "Busy Club");
    ASSERT_EQ(GameServerTest::ErrorCode(peer.Request(kSendRoute, {{"text", "held"}})), 0);
    ASSERT_TRUE(StepUntil([&] { return chat_->messages().size() == 2; }));
    const auto stored = peer.Request(kHistoryRoute);
    ASSERT_EQ(GameServerTest::ErrorCode(stored), 0);
    // Taken from the server's own history, so the copy pushed later equals the stored line in
    // every field, and the merge has a true duplicate to recognise.
    const Json heldLine = stored->at("chatHistory").back();
    ASSERT_EQ(heldLine.value("text", ""), "held");

    host_->SetReplyMode(kHistoryRoute, Tools::GameServer::GameServerHost::ReplyMode::Hold);
    const uint64_t loads = host_->requestsCount(kHistoryRoute);
    // Raised by hand, this makes the chat empty its list and ask for the history again, though the
    // clan is the same.
    Clans::currentClanChanged.Invoke();
    // The request must have reached the server and be held there before the pushes, or they would
    // not fall within the load.
    ASSERT_TRUE(StepUntil([&] { return host_->requestsCount(kHistoryRoute) > loads; }));
    EXPECT_FALSE(chat_->historyLoaded());
    // One line the held history holds, one it does not (later than all).
    Push(heldLine);
    Json late = heldLine;
    late["text"] = "late";
    late["createdAt"] = "2100-01-01T00:00:00.000Z";
    Push(late);
    // Pushes are shown while the load is still running. The joining line is missing because it is
    // in the held reply.
    EXPECT_EQ(Shown(chat_->messages()), (Texts{"held", "late"}));
    host_->SetReplyMode(kHistoryRoute, Tools::GameServer::GameServerHost::ReplyMode::Answer);
    host_->ReleaseHeldReplies(kHistoryRoute);
    ASSERT_TRUE(StepUntil([&] { return chat_->historyLoaded(); }));
    // The history supplies the joining line and "held", which is listed once although it was also
    // pushed; "late" is not in the history and is kept after it.
    EXPECT_EQ(Shown(chat_->messages()), (Texts{"joined:" + LocalId(), "held", "late"}));
}

class ScriptedHistoryTest : public ClanChatFlowTest {
protected:
    void SetUp() override {
        // Must be set before the base set-up, because BeforeStart reads it while the host is being
        // prepared.
        scripted_ = true;
        ClanChatFlowTest::SetUp();
    }
    void Answer(Json history, bool fail) {
        // Both fields change under one lock, so a request sees either the old answer or the new
        // one, never a mixture.
        std::lock_guard lock(script_->mutex);
        script_->history = std::move(history);
        script_->fail = fail;
    }
};

TEST_F(ScriptedHistoryTest, TheHistoryReplacesTheListInItsOwnOrder) {
    Answer(Json::array({Line("second", 20),
                        {{"messageType", 4}, {"userId", "ghost"}},
                        {{"messageType", 9}, {"userId", "x"}},
                        "not an object",
                        Line("first", 10),
                        {{"messageType", 3}, {"userId", "u9"}, {"createdAt", Time(30)}}}),
           false);
    // Belongs to the time before the clan, so it must be gone once the clan's history is in place.
    Push(Line("before the clan", 1));
    events.clear();
    ASSERT_TRUE(CreateOwnClan("Scripted Club"));
    // Unsorted, as the server sent it; code 4 left out without marking anyone online.
    EXPECT_EQ(Shown(chat_->messages()), (Texts{"second", "first", "left:u9"}));
    EXPECT_FALSE(chat_->IsMemberOnline("ghost"));
    EXPECT_EQ(Count("messagesChanged"), 1u);   // the clan change's emptying raised nothing
    EXPECT_EQ(chat_->onlineMemberCount(), 1);  // the creator, from the clan's data

    // A failed load keeps the list, pushed lines included, and still ends.
    Answer(Json::array(), true);
    host_->SetReplyMode(kHistoryRoute, Tools::GameServer::GameServerHost::ReplyMode::Hold);
    chat_->LoadChatHistory();
    // The first request came from creating the clan, the second from the call above. Waiting for
    // it ensures that the push below arrives during the load.
    ASSERT_TRUE(StepUntil([&] { return host_->requestsCount(kHistoryRoute) == 2; }));
    Push(Line("meanwhile", 40));
    host_->SetReplyMode(kHistoryRoute, Tools::GameServer::GameServerHost::ReplyMode::Answer);
    host_->ReleaseHeldReplies(kHistoryRoute);
    ASSERT_TRUE(StepUntil([&] { return chat_->historyLoaded(); }));
    // The refused reply replaced nothing, and historyLoaded still became true, so nobody waits for
    // it for ever.
    EXPECT_EQ(Shown(chat_->messages()), (Texts{"second", "first", "left:u9", "meanwhile"}));

    // The clan's data resets the online set; none empties it.
    events.clear();
    // The number 5 is not a member id and is skipped, which leaves "a" and "b" online.
    Clans::reloadClandData.Invoke(Object({{"onlineMembers", {"a", "b", 5}}}));
    EXPECT_EQ(chat_->onlineMemberCount(), 2);
    Clans::reloadClandData.Invoke(nullptr);
    EXPECT_EQ(chat_->onlineMemberCount(), 0);
    EXPECT_EQ(events, (Texts{"onlineChanged", "onlineChanged"}));

    // Leaving: the list emptied, no history asked, historyLoaded at once.
    const uint64_t loads = host_->requestsCount(kHistoryRoute);
    ASSERT_TRUE(Run("leaveClan", "clan.clanHandler.leaveClan", [&] { clans_->LeaveClan(); }));
    EXPECT_TRUE(chat_->messages().empty());
    EXPECT_TRUE(chat_->historyLoaded());
    // Leaving asks for no history, since there is no clan left to ask about.
    EXPECT_EQ(host_->requestsCount(kHistoryRoute), loads);
}

}  // namespace ClanChatFlowTests
