/*
 * Builds the item files that platform-layer tests run on and records the events that layer raises.
 * SetUp clears the shared static state, writes the base items and subscribes the recorders.
 * AddPlatform and AddItem write more item files and append matching entries to one string, which
 * Load writes out as the loader. CreateRegistry calls Load first, so items must be added before
 * it; Item and Social then look things up by name.
 */
#include "social/social_test_support.h"

#include "app/db/db_item.h"
#include "app/stores/registry.h"
#include "engine/core/scene_node.h"
#include "engine/device/device_services.h"
#include "social/platforms/social_component.h"

namespace SocialTests {

using Corvel::Social::SocialBase;
using Corvel::Social::SocialComponent;
using Corvel::Social::SocialPlatformInfo;
using Corvel::Social::SocialPlatforms;

void SocialTest::SetUp() {
    TestSupport::ItemDataTest::SetUp();
    // The resets come before the subscriptions below, because resetting the events afterwards
    // would drop the recorders again.
    Corvel::Private::Registry::ResetState();
    events.clear();
    SocialBase::ResetEvents();
    SocialComponent::ResetEvents();
    SocialPlatforms::ResetState();
    WriteItem("Stores/Local", "Corvel.DB.DBStore,Corvel.Brolt", "Local", R"({"_isDefault": true})");
    WriteItem("Platforms/Desktop", "Corvel.DB.App.AppPlatformInfo,Corvel.Brolt", "Desktop",
              R"({"enabled": true, "runtimePlatforms": ["LinuxPlayer"]})");
    WriteItem("Platforms/Android", "Corvel.DB.App.AppPlatformInfo,Corvel.Brolt", "Android",
              R"({"enabled": true, "runtimePlatforms": ["Android"]})");
    // Holds the loader array without its brackets, which Load adds. The first entry has no leading
    // comma, so each later append starts with one.
    entries_ = R"({"name": "Local", "path": "Stores/Local", "guid": "s1"},
                  {"name": "Desktop", "path": "Platforms/Desktop", "guid": "p1"},
                  {"name": "Android", "path": "Platforms/Android", "guid": "p2"})";
    // The returned handler keeps the label and appends to this fixture's list: a login of the item
    // Testing gives "loggedIn Testing", and a null item gives "none".
    auto record = [this](const char* event) {
        return [this, event](const Engine::Ref<SocialPlatformInfo>& item) {
            events.push_back(std::string(event) + " " + (item ? item->name() : std::string("none")));
        };
    };
    SocialBase::loggedIn.Add(record("loggedIn"));
    SocialBase::loggedOut.Add(record("loggedOut"));
    SocialBase::loginFailed.Add(record("loginFailed"));
    SocialBase::initialized.Add(record("initialized"));
    auto component = [this](const char* event) {
        return [this, event](const Engine::Ref<SocialComponent>& c) {
            events.push_back(std::string(event) + " " + (c && c->info ? c->info->name() : std::string("none")));
        };
    };
    SocialComponent::initialized.Add(component("component initialized"));
    SocialComponent::uninitialized.Add(component("component uninitialized"));
}

// The handlers capture this fixture, so the static events must let go of them before it is
// destroyed.
void SocialTest::TearDown() {
    SocialBase::ResetEvents();
    SocialComponent::ResetEvents();
    SocialPlatforms::ResetState();
    Corvel::Private::Registry::ResetState();
    TestSupport::ItemDataTest::TearDown();
}

void SocialTest::AddPlatform(std::string_view name, std::string_view platform, std::string_view components,
                             std::string_view fields, std::string_view type) {
    const std::string item(name);
    WriteItem("Social/" + item, type, item, fields);
    entries_ += R"(, {"name": ")" + item + R"(", "path": "Social/)" + item + R"(", "guid": "g)" +
                std::to_string(++guid_) + "\"}";
    std::string owner = item;
    // With a platform, the template's owner becomes a second item, which points back to the first
    // by name through "target". Without one, the item owns its template itself.
    if (!platform.empty()) {
        owner = item + std::string(platform);
        WriteItem("Social/" + owner, "Corvel.DB.App.ImplementationInfo,Corvel.Brolt", owner,
                  R"({"target": {"itemName": ")" + item +
                      R"(", "itemGuid": ""}, "appPlatforms": {"platformSettings": [{"platformInfo": {"itemName": ")" +
                      std::string(platform) + R"(", "itemGuid": ""}, "runtime": true, "editor": false}]}})");
        entries_ += R"(, {"name": ")" + owner + R"(", "path": "Social/)" + owner + R"(", "guid": "g)" +
                    std::to_string(++guid_) + "\"}";
    }
    if (!components.empty()) {
        // The node names its item, as every item template does.
        const std::string resource = R"({"type": "Corvel.DB.DBResource,Corvel.Brolt", "fields": {"_itemReference": )"
                                     R"({"itemName": ")" +
                                     owner + R"(", "itemGuid": ""}}})";
        // The caller's opening bracket is cut off so that the reference can go first: "[X]"
        // becomes "[resource, X]". Only the exact text "[]" counts as empty and gets no comma.
        const std::string list = "[" + resource + (components == "[]" ? "" : ", ") + std::string(components.substr(1));
        Write("Social/" + owner + "@Prefab.json",
              R"([{"type": "Engine.SceneNode,Engine", "name": "T", "components": )" + list + "}]");
    }
}

void SocialTest::AddItem(std::string_view path, std::string_view type, std::string_view name, std::string_view fields) {
    WriteItem(path, type, name, fields);
    entries_ += R"(, {"name": ")" + std::string(name) + R"(", "path": ")" + std::string(path) + R"(", "guid": "g)" +
                std::to_string(++guid_) + "\"}";
}

// Writes the whole list each time, so a test may load early to reach its items and let
// CreateRegistry load again.
void SocialTest::Load() { WriteLoader("[" + entries_ + "]"); }

SocialPlatforms& SocialTest::CreateRegistry() {
    Load();
    Engine::SceneNode& node = Engine::SceneNode::Create("Registry");
    // The node stays inactive while the component is added, so the log settings are in place
    // before the registry is activated.
    node.SetActive(false);
    SocialPlatforms& registry = node.AddComponent<SocialPlatforms>();
    registry._debugSettings = Corvel::DebugSettings{true, true, true};
    node.SetActive(true);
    return registry;
}

Engine::Ref<Corvel::Brolt::GameSocialPlatformInfo> SocialTest::Item(std::string_view name) const {
    return Corvel::DB::DBList::GetItem<Corvel::Brolt::GameSocialPlatformInfo>(name);
}

Engine::Ref<SocialBase> SocialTest::Social(std::string_view name) const {
    return SocialPlatforms::GetSocial(Item(name).get());
}

// The cast is to a reference, so a games service of another type throws std::bad_cast instead of
// giving null.
Engine::LocalGamesService& SocialTest::service() {
    return dynamic_cast<Engine::LocalGamesService&>(player.context().device().gamesService());
}

}  // namespace SocialTests
