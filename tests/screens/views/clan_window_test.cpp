// The shipped clan frame with its members and the clan chat frame with three lines, drawn by the
// shipped GUI module over the main scene in a 1280 × 720 window (label window; skipped without a
// display). The clan comes as the server would send it; no server runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "app/db/db_text.h"
#include "core/json/hash.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/math/color32.h"
#include "engine/render/texture2d.h"
#include "engine/resources/scene_load_operation.h"
#include "engine/widgets/widget_input.h"
#include "engine/widgets/widget_label.h"
#include "forms/gui_form.h"
#include "forms/gui_form_info.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_layer_form_state.h"
#include "screens/shipped_gui_support.h"
#include "screens/shipped_window_test.h"
#include "screens/views/clans/gui_item_view_base_chat_message_from_user.h"
#include "screens/views/clans/gui_item_view_clan_chat_user_message_data.h"
#include "screens/views/clans/gui_item_view_i_clan_member.h"
#include "server/game_server_message.h"
#include "social/clans/clan_chat.h"
#include "social/clans/clans.h"

namespace ClanWindowTests {

namespace Forms = Corvel::Forms;
namespace Brolt = Corvel::Brolt;
using Engine::Color32;
using Engine::Ref;

constexpr const char* kClan = R"({"clanData": {"_id": "c1", "clanName": "Night <i>Riders</i>", "clanLogo": "ClanLogo1",
    "memberCount": 3, "maxMemberCount": 30, "currentLevel": 2, "currentExp": 50, "nextLevelExp": 100,
    "members": [{"id": "u1", "name": "Ann", "role": 10}, {"id": "u2", "name": "<b>Bob</b>", "role": 5},
                {"id": "u3", "name": "Cy", "role": 0}],
    "onlineMembers": ["u1", "u3"]}})";

class ClanWindowTest : public ShippedGUISupport::ShippedWindowTest {
protected:
    void ResetState() override {
        Brolt::Clans::ResetEvents();
        Brolt::ClanChat::ResetEvents();
        Brolt::AppModules::Reset();
    }
    // The clan modules holding the clan above, the GUI module, the main scene and `frame`, Ready.
    void StartScreens(const char* frame) {
        Corvel::DB::DBText::LoadLanguage(Engine::SystemLanguage::English);
        Engine::SceneNode& root = Engine::SceneNode::Create("AppModules");
        Engine::Object::DontDestroyOnLoad(Ref<Engine::Object>(&root));
        root.AddComponent<Brolt::AppModules>();
        clans = &Module<Brolt::Clans>(root, "Clans");
        chat = &Module<Brolt::ClanChat>(root, "ClanChat");
        clans->SetCurrentClan(Corvel::Json::Hash::FromString(kClan));
        module = ShippedGUISupport::MakeModule();
        ASSERT_NE(module, nullptr);
        Engine::Object::DontDestroyOnLoad(Ref<Engine::Object>(module));
        const auto load = Engine::SceneManager::LoadSceneAsync("Main");
        for (int i = 0; i < 100 && !load->isDone(); ++i) ASSERT_TRUE(Frame());
        ASSERT_TRUE(load->isDone());
        Forms::GUIFormManagerUtils::SimpleOpen(Info(frame), false);
        for (int i = 0; i < 20 && State(frame) != Forms::GUILayerFormState::Ready; ++i) ASSERT_TRUE(Frame());
        ASSERT_EQ(State(frame), Forms::GUILayerFormState::Ready) << Joined(ShippedGUISupport::Problems(*player));
        // The placement pass runs at the end of the frame the form arrived in.
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(Frame());
    }
    static std::string Joined(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines) text += line + "\n";
        return text;
    }
    template <typename T>
    static T& Module(Engine::SceneNode& root, const char* name) {
        Engine::SceneNode& node = Engine::SceneNode::Create(name);
        node.transform().SetParent(&root.transform());
        return node.AddComponent<T>();
    }
    void Line(const std::string& user, const std::string& text, int second) {
        chat->OnServerChatMessage({"onClanChat", Corvel::Json::Hash::FromString(
                                                     R"({"messageType": 1, "clanId": "c1", "userId": ")" + user +
                                                     R"(", "createdAt": "2026-05-01T10:00:0)" + std::to_string(second) +
                                                     R"(.000Z", "text": ")" + text + R"("})")});
    }
    // A member's event of `code` without a text (a join or a leave of the clan).
    void Event(int32_t code, const std::string& user, int second) {
        chat->OnServerChatMessage(
            {"onClanChat", Corvel::Json::Hash::FromString(R"({"messageType": )" + std::to_string(code) +
                                                          R"(, "clanId": "c1", "userId": ")" + user +
                                                          R"(", "createdAt": "2026-05-01T10:00:0)" +
                                                          std::to_string(second) + R"(.000Z"})")});
    }
    static Ref<Forms::IGUIFormInfo> Info(const char* name) {
        return Corvel::DB::DBList::GetItem<Forms::GUIFormInfo>(name);
    }
    static Forms::GUILayerFormState State(const char* name) {
        const Forms::GUIFormRecordPtr record = Forms::GUIFormManagerUtils::FindRecord(Info(name));
        return record != nullptr ? record->formState() : Forms::GUILayerFormState::None;
    }
    static Ref<Forms::GUIForm> Form(const char* name) {
        return Forms::GUIFormManagerUtils::FindFormInstance(Info(name));
    }
    static const Engine::WidgetLabel* LabelAt(const Forms::GUIForm& form, const char* path) {
        const Engine::Transform* node = form.transform().Find(path);
        return node != nullptr ? node->sceneNode().GetComponent<Engine::WidgetLabel>() : nullptr;
    }
    // A pixel of a screenshot, from the window's top left.
    static Color32 At(const Engine::Texture2D& shot, int32_t x, int32_t top) {
        return Color32(shot.GetPixel(x, shot.height() - 1 - top));
    }
    // A colour drawn at `alpha` over the frame's backdrop (0.08, 0.1, 0.14).
    static void ExpectBlend(const Color32& seen, float r, float g, float b, float alpha, const char* what) {
        EXPECT_NEAR(seen.r, (alpha * r + (1 - alpha) * 0.08f) * 255, 4) << what;
        EXPECT_NEAR(seen.g, (alpha * g + (1 - alpha) * 0.1f) * 255, 4) << what;
        EXPECT_NEAR(seen.b, (alpha * b + (1 - alpha) * 0.14f) * 255, 4) << what;
    }

    Brolt::Clans* clans = nullptr;
    Brolt::ClanChat* chat = nullptr;
};

TEST_F(ClanWindowTest, TheClanFrameShowsTheClanAndItsMembersWithWhoIsOnline) {
    if (IsSkipped()) return;
    StartScreens("ClansFrame");
    if (HasFatalFailure()) return;
    const Ref<Forms::GUIForm> frame = Form("ClansFrame");
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->transform().Find("Own")->sceneNode().activeSelf());
    EXPECT_FALSE(frame->transform().Find("Search")->sceneNode().activeSelf());
    const Engine::WidgetLabel* name = LabelAt(*frame, "Own/Clan/Name");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "Night <i>Riders</i>");
    EXPECT_FALSE(name->markup());
    // Each member's row names him as written, with his online mark.
    std::vector<std::string> rows;
    for (const auto* row : frame->sceneNode().GetComponentsInChildren<Brolt::GUIItemViewIClanMember>(false)) {
        const Engine::Transform* shown = row->transform().Find("User/Name");
        const auto* label = shown != nullptr ? shown->sceneNode().GetComponent<Engine::WidgetLabel>() : nullptr;
        ASSERT_NE(label, nullptr);
        EXPECT_FALSE(label->markup());
        rows.push_back(label->text() + (row->online() ? "+" : "-"));
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"Ann+", "<b>Bob</b>-", "Cy+"}));

    // The member rows start 220 units below the top, 40 from the left, one each 56 units: the
    // row's box (0.15, 0.2, 0.28) at 0.9, the online mark (0.3, 0.9, 0.35) 16 units in, 28 down.
    const std::unique_ptr<Engine::Texture2D> shot = Screenshot();
    for (int i = 0; i < 3; ++i) ExpectBlend(At(*shot, 40 + 250, 220 + 56 * i + 25), 0.15f, 0.2f, 0.28f, 0.9f, "row");
    ExpectBlend(At(*shot, 40 + 16, 220 + 28), 0.3f, 0.9f, 0.35f, 1.0f, "first online");
    ExpectBlend(At(*shot, 40 + 16, 220 + 56 + 28), 0.15f, 0.2f, 0.28f, 0.9f, "second offline");
    ExpectBlend(At(*shot, 40 + 16, 220 + 112 + 28), 0.3f, 0.9f, 0.35f, 1.0f, "third online");
    ExpectBlend(At(*shot, 40 + 250, 220 + 168 + 25), 0.08f, 0.1f, 0.14f, 1.0f, "no fourth row");
}

TEST_F(ClanWindowTest, TheChatFrameDrawsPlayersLinesAsTyped) {
    if (IsSkipped()) return;
    StartScreens("ClanChatFrame");
    if (HasFatalFailure()) return;
    Line("u1", "hello", 1);
    Line("u2", "<b>x</b>", 2);
    Line("u3", "bye", 3);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(Frame());
    EXPECT_EQ(Joined(ShippedGUISupport::Problems(*player)), "");
    const Ref<Forms::GUIForm> frame = Form("ClanChatFrame");
    ASSERT_TRUE(frame);
    std::vector<std::string> texts;
    std::vector<const Engine::WidgetLabel*> labels;
    for (const auto* line :
         frame->sceneNode().GetComponentsInChildren<Brolt::GUIItemViewClanChatUserMessageData>(false)) {
        texts.push_back(line->text());
        const Engine::Transform* text = line->transform().Find("Text");
        labels.push_back(text != nullptr ? text->sceneNode().GetComponent<Engine::WidgetLabel>() : nullptr);
    }
    ASSERT_EQ(texts, (std::vector<std::string>{"hello", "<b>x</b>", "bye"}));
    ASSERT_NE(labels[1], nullptr);
    EXPECT_EQ(labels[1]->text(), "<b>x</b>");
    EXPECT_FALSE(labels[1]->markup());
    // The input takes no more than the chat sends.
    const Engine::Transform* input = frame->transform().Find("Input");
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->sceneNode().GetComponent<Engine::WidgetInput>()->characterLimit(), chat->maxMessageLength);

    // Drawn as typed: the tags take their width on the line. Text pixels (brighter than the
    // row's box) of the second line reach further right than "x" alone would.
    const std::unique_ptr<Engine::Texture2D> shot = Screenshot();
    const int32_t top = 100 + 56 + 38;
    int32_t right = -1;
    for (int32_t x = 40 + 12; x < 40 + 600; ++x) {
        for (int32_t dy = -8; dy <= 8; ++dy) {
            if (At(*shot, x, top + dy).r > 160) right = x;
        }
    }
    EXPECT_GT(right - (40 + 12), 60) << "the line drew as one short glyph";
    ExpectBlend(At(*shot, 40 + 600, 100 + 56 + 46), 0.15f, 0.2f, 0.28f, 0.9f, "the second row's box");
}

// A join and a leave show their own event text in the row's text place, from the table of the
// current language; a player's line shows its text and no event text.
TEST_F(ClanWindowTest, JoinAndLeaveLinesShowTheirEventText) {
    if (IsSkipped()) return;
    StartScreens("ClanChatFrame");
    if (HasFatalFailure()) return;
    Event(Brolt::ClanChat::UserJoinedClanCode, "u2", 1);
    Line("u2", "hello", 2);
    Event(Brolt::ClanChat::UserLeftClanCode, "u3", 3);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(Frame());
    EXPECT_EQ(Joined(ShippedGUISupport::Problems(*player)), "");
    const Ref<Forms::GUIForm> frame = Form("ClanChatFrame");
    ASSERT_TRUE(frame);
    // Each row as "event text|line text".
    const auto rows = [&] {
        std::vector<std::string> shown;
        for (const auto* row :
             frame->sceneNode().GetComponentsInChildren<Brolt::GUIItemViewBaseChatMessageFromUser>(false)) {
            const Engine::Transform* event = row->transform().Find("Event");
            const Engine::Transform* line = row->transform().Find("Line/Text");
            if (event == nullptr || line == nullptr) continue;  // the line view inside a row
            shown.push_back(event->sceneNode().GetComponent<Engine::WidgetLabel>()->text() + "|" +
                            line->sceneNode().GetComponent<Engine::WidgetLabel>()->text());
        }
        return shown;
    };
    EXPECT_EQ(rows(), (std::vector<std::string>{"joined the clan|", "|hello", "left the clan|"}));

    // The player's switch of language redraws the rows from the other table.
    Corvel::DB::DBText::SetCurrentLanguage(Corvel::DB::DBText::GetLanguage(Engine::SystemLanguage::Russian));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Frame());
    EXPECT_EQ(rows(), (std::vector<std::string>{"вступил в клан|", "|hello", "покинул клан|"}));
}

}  // namespace ClanWindowTests
