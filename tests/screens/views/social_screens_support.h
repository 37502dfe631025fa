#pragma once

#include <memory>
#include <string>

#include "app/db/db_item.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "engine/widgets/widget_label.h"
#include "forms/gui_form.h"
#include "forms/gui_form_arg_array.h"
#include "forms/gui_form_info.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_layer_form_state.h"
#include "server/support/clan_game_test.h"
#include "tools/game_server/game_server_host.h"
#include "tools/game_server/profile_store.h"
#include "tools/game_server/session.h"
#include "widgets/buttons/widget_click_buttons.h"

namespace SocialScreensTests {

template <typename T>
T& View() {
    T& view = Engine::SceneNode::Create("View").AddComponent<T>();
    view.Show();
    return view;
}

// The shipped game logged in to the embedded server on the shipped data, with the frames
// opened through the form manager and their buttons pressed by scripted clicks; a "test.set"
// route writes profile keys as a command's changes would, and "test.get" reads them back.
class SocialScreensTest : public ServerTests::ClanGameTest {
protected:
    void BeforeStart(Tools::GameServer::GameServerHost& host) override {
        host.handlers().Add("test.set", [](Tools::GameServer::Session&, const Tools::GameServer::Json& body,
                                           Tools::GameServer::Reply& reply) {
            for (const auto& [key, value] : body.items()) reply.Change(key, value);
        });
        host.handlers().Add("test.get", [](Tools::GameServer::Session& session, const Tools::GameServer::Json&,
                                           Tools::GameServer::Reply& reply) {
            Tools::GameServer::Json profile;
            session.server().store().LoadProfile(session.profileId(), profile);
            reply.body()["profile"] = profile;
        });
    }
    // The profile as the server stores it.
    Tools::GameServer::Json OnServer() {
        const auto reply = host_->DispatchAs(LocalId(), "test.get", "{}");
        return reply ? Tools::GameServer::Json::parse(*reply).value("profile", Tools::GameServer::Json::object())
                     : Tools::GameServer::Json::object();
    }
    void SetUp() override {
        ClanGameTest::SetUp();
        ASSERT_NE(StartGame(), nullptr);
        ASSERT_TRUE(Reconnect());
    }
    void SetOnServer(const Tools::GameServer::Json& values) {
        ASSERT_TRUE(host_->DispatchAs(LocalId(), "test.set", values.dump()).has_value());
        ASSERT_TRUE(Reconnect());
    }

    static Engine::Ref<Corvel::Forms::IGUIFormInfo> Form(const char* name) {
        return Corvel::DB::DBList::GetItem<Corvel::Forms::GUIFormInfo>(name);
    }
    static Corvel::Forms::GUILayerFormState State(const char* name) {
        const auto record = Corvel::Forms::GUIFormManagerUtils::FindRecord(Form(name));
        return record != nullptr ? record->formState() : Corvel::Forms::GUILayerFormState::None;
    }
    // Opens the form with the arguments given and steps until it is Ready and placed.
    bool Open(const char* name, Corvel::Forms::GUIFormArgArrayPtr args = nullptr) {
        if (!args) args = std::make_shared<Corvel::Forms::GUIFormArgArray>();
        Corvel::Forms::GUIFormManagerUtils::SimpleOpen(Form(name), true, std::move(args));
        const bool ready = StepUntil([name] { return State(name) == Corvel::Forms::GUILayerFormState::Ready; });
        Frames(3);
        return ready;
    }
    bool Close(const char* name) {
        Corvel::Forms::GUIFormManagerUtils::SimpleClose(Form(name), true);
        const bool closed = StepUntil([name] { return State(name) == Corvel::Forms::GUILayerFormState::None; });
        Frames(3);
        return closed;
    }
    static Engine::Transform* Find(const char* form, const std::string& path) {
        const auto instance = Corvel::Forms::GUIFormManagerUtils::FindFormInstance(Form(form));
        return instance ? (path.empty() ? &instance->transform() : instance->transform().Find(path)) : nullptr;
    }
    // The component T of the open form's node under `path` (the root for "").
    template <typename T>
    static T* Component(const char* form, const std::string& path = "") {
        Engine::Transform* node = Find(form, path);
        return node != nullptr ? node->sceneNode().GetComponent<T>() : nullptr;
    }
    // The text of the label under `path` of the open form, "(hidden)" when it is inactive.
    static std::string Label(const char* form, const std::string& path) {
        const Engine::Transform* node = Find(form, path);
        if (node == nullptr) return "(none)";
        if (!node->sceneNode().activeInHierarchy()) return "(hidden)";
        const auto* label = node->sceneNode().GetComponent<Engine::WidgetLabel>();
        return label != nullptr ? label->text() : "(none)";
    }
    static bool Active(const char* form, const std::string& path) {
        const Engine::Transform* node = Find(form, path);
        return node != nullptr && node->sceneNode().activeInHierarchy();
    }
    // A scripted press of the button under `path` of the open form; false when it is not
    // there or not shown.
    static bool Press(const char* form, const std::string& path) {
        Engine::Transform* button = Find(form, path);
        Engine::Transform* hit = Find(form, path + "/Button");
        auto* click =
            button != nullptr ? button->sceneNode().GetComponent<Corvel::Brolt::WidgetChildButton>() : nullptr;
        if (click == nullptr || hit == nullptr || !hit->sceneNode().activeInHierarchy()) return false;
        click->OnGlobalClick(hit->sceneNode());
        return true;
    }
};

}  // namespace SocialScreensTests
