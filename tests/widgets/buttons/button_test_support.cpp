/*
 * Builds the scene that the button tests run in and records what happens in it. SetUp writes
 * layer, frame, popup and screen items with JSON templates, registers two form layers and creates
 * a camera, a widget root, a panel and a one-sprite atlas. Views, actions and receivers append
 * lines to the shared Journal when they are called, so a test can read the call order back as
 * text. Input goes through a script that PressKey and Click fill before they step the player.
 * Journal, LastParams and the static state of forms and buttons are reset on both sides of a test.
 */
#include "widgets/buttons/button_test_support.h"

#include <utility>

#include "app/audio/sfx.h"
#include "binding/delegates/property_delegate_utils.h"
#include "core/json/hash.h"
#include "engine/core/component_factory.h"
#include "engine/core/player_context.h"
#include "engine/device/device_info.h"
#include "engine/device/device_services.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "engine/render/texture2d.h"
#include "forms/forms_types.h"
#include "forms/gui_form_manager.h"
#include "forms/gui_form_manager_utils.h"
#include "screens/gui_game.h"
#include "widgets/buttons/gui_button_instance.h"

namespace WidgetButtonsTests {

namespace Forms = Corvel::Forms;

// A function-local static: it is created on first use and shared by the helpers that write to it,
// and the order of its lines is the order of the calls.
std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

namespace {

// Finds the form above a component by walking up from its node. A component with no form, or a
// form without formInfo, yields a question mark instead of a null access, so the journal line is
// still written.
std::string FormName(const Engine::Component& component) {
    const auto* form = component.sceneNode().GetComponentInParent<Forms::GUIForm>(true);
    return form != nullptr && form->formInfo ? form->formInfo->name() : std::string("?");
}

}  // namespace

Forms::GUIFormArgArrayPtr& LastParams() {
    static Forms::GUIFormArgArrayPtr params;
    return params;
}

// Keeps the array for LastParams and writes one line such as "params F1 a=1,b=2". A null array
// still gives a line, with nothing after the form name and its blank, so a call without arguments
// is visible too.
void NoteView::OnParams(const Forms::GUIFormArgArrayPtr& argArray) {
    LastParams() = argArray;
    std::string line = "params " + FormName(*this) + " ";
    if (argArray != nullptr) {
        for (size_t i = 0; i < argArray->args.size(); ++i) {
            if (i > 0) line += ",";
            line += argArray->args[i].key + "=" + argArray->args[i].value.ToString();
        }
    }
    Journal().push_back(line);
}

void NoteView::OnRefresh() { Journal().push_back("refresh " + FormName(*this)); }

bool BackView::CustomBack() {
    Journal().push_back("custom back " + name());
    return answer;
}

bool BackComponent::CustomBack() {
    Journal().push_back("custom back component " + name());
    return answer;
}

// Targets that are unset are skipped. The line is written first and the destroy step comes last,
// so no later step reads a member of this action if the destroyed target holds it.
void Action::Run() {
    Journal().push_back("run " + label);
    if (Engine::Behaviour* target = disableTarget.get()) target->set_enabled(false);
    if (Engine::SceneNode* target = activateTarget.get()) target->SetActive(true);
    if (destroyTarget) Engine::Object::DestroyImmediate(destroyTarget);
}

void Action::OnClick() { Journal().push_back(label + " OnClick"); }

bool BoolReceiver::Init() { return property.Initialize<bool>(); }

void BoolReceiver::GetDataSources(IDataSourceApplier& applier) { applier.ApplyDataSource(property.GetTarget()); }

// Each update adds a line, so the number of "pressed" lines is the number of updates, even when
// the value did not change.
void BoolReceiver::OnUpdateReceiver() {
    const bool value = Corvel::Delegates::PropertyDelegateUtils::Get<bool>(property);
    Journal().push_back(std::string("pressed ") + (value ? "true" : "false"));
}

// The method is found by name, so the string has to match the one registered for Action in
// RegisterTestTypes.
Corvel::Delegates::MessageDelegate RunOf(Action& action) {
    return Corvel::Delegates::MessageDelegate::Create(Ref<Action>(&action), "Run");
}

namespace {

// The names given here are the ones the JSON templates and the delegates use, so both sides have
// to change together. A field such as answer can be set from a template because it is registered.
void RegisterTestTypes() {
    Engine::Reflect::Registry::RegisterLibrary("widget buttons tests", [] {
        Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("WidgetButtonsTests");
        Engine::ComponentClass<NoteView>(module, "WidgetButtonsTests.NoteView").Base<Forms::GUIView>();
        Engine::ComponentClass<BackView>(module, "WidgetButtonsTests.BackView")
            .Base<Forms::GUIView>()
            .Field("answer", &BackView::answer);
        Engine::ComponentClass<BackComponent>(module, "WidgetButtonsTests.BackComponent")
            .Base<Engine::Behaviour>()
            .Field("answer", &BackComponent::answer);
        Engine::ComponentClass<Appearance>(module, "WidgetButtonsTests.Appearance")
            .Base<Engine::Behaviour>()
            .Field("ready", &Appearance::ready);
        Engine::ComponentClass<Action>(module, "WidgetButtonsTests.Action")
            .Base<Engine::Behaviour>()
            .Method("Run", &Action::Run)
            .Method("OnClick", &Action::OnClick);
        Engine::ComponentClass<Values>(module, "WidgetButtonsTests.Values")
            .Base<Corvel::Binding::DataSource>()
            .Property("a", &Values::a)
            .Property("b", &Values::b)
            .Property("keyInfo", &Values::keyInfo)
            .Property("nothing", &Values::nothing);
        Engine::ComponentClass<BoolReceiver>(module, "WidgetButtonsTests.BoolReceiver")
            .Base<Corvel::Binding::DataReceiver>();
    });
}

// The extra text is pasted straight after the form component inside the components array, so it
// must be empty or begin with a comma. The View child carries a NoteView, which makes each form
// built here journal its params and refreshes.
std::string FormTemplate(const std::string& name, const std::string& form, const std::string& extra) {
    return R"([{"type": "Engine.SceneNode,Engine", "name": ")" + name + R"(", "components": [{"type": ")" + form +
           R"(,Corvel.Brolt"})" + extra + R"(], "children": [
        {"name": "View", "components": [{"type": "WidgetButtonsTests.NoteView,WidgetButtonsTests"}]}]}])";
}

}  // namespace

void ButtonsFixture::SetUp() {
    ItemDataTest::SetUp();
    // Types come before the items and templates that name them, and static state left by an
    // earlier test is dropped before new forms exist.
    Forms::RegisterFormTypes();
    RegisterTestTypes();
    Forms::GUIFormManager::Reset();
    Corvel::Brolt::GUIGame::ResetState();
    Corvel::Brolt::GUIButtonInstance::ResetState();
    Corvel::Brolt::Sfx::ResetState();
    Journal().clear();
    LastParams() = {};
    const std::string layer = "Corvel.Forms.GUILayerInfo,Corvel.Brolt";
    WriteItem("Items/Frames", layer, "Frames");
    WriteItem("Items/Popups", layer, "Popups");
    for (const char* name : {"F1", "F2"}) {
        WriteItem(std::string("Items/") + name, "Corvel.GUIFrameInfo,Corvel.Brolt", name,
                  R"({"layer": "Items/Frames"})");
    }
    for (const char* name : {"P1", "P2", "P3"}) {
        WriteItem(std::string("Items/") + name, "Corvel.GUIPopupInfo,Corvel.Brolt", name,
                  R"({"layer": "Items/Popups"})");
        Write(std::string("Items/") + name + "@Prefab.json",
              FormTemplate(std::string(name) + "Template", "Corvel.GUIPopup",
                           R"(, {"type": "WidgetButtonsTests.Appearance,WidgetButtonsTests"})"));
    }
    Write("Items/F1@Prefab.json", FormTemplate("F1Template", "Corvel.GUIFrame", ""));
    Write("Items/F2@Prefab.json",
          FormTemplate("F2Template", "Corvel.GUIFrame",
                       R"(, {"type": "WidgetButtonsTests.BackView,WidgetButtonsTests", "fields": {"answer": false}})"));
    WriteItem("Items/Screen", "Corvel.GUIPopupInfo,Corvel.Brolt", "Screen", R"({"layer": "Items/Popups"})");
    Write("Items/Screen@Prefab.json", R"([{"type": "Engine.SceneNode,Engine", "name": "ScreenTemplate", "components": [
        {"type": "Corvel.GUIPopup,Corvel.Brolt"},
        {"type": "Corvel.Brolt.GUIBackPopup,Corvel.Brolt", "fields": {"layer": 4}},
        {"type": "Corvel.Widgets.GUIButtonFrame,Corvel.Brolt", "fields": {"target": "Items/F2", "immediate": true}},
        {"type": "Corvel.Widgets.GUIButtonPopup,Corvel.Brolt", "fields": {"target": "Items/P2"}},
        {"type": "Corvel.Brolt.GUIButtonClicked,Corvel.Brolt", "fields": {"targetName": "Ok", "targetForm": "Items/P1"}},
        {"type": "Corvel.Brolt.GUIButtonInstance,Corvel.Brolt", "fields": {"keyFormat": "item_{0}"}},
        {"type": "Corvel.Brolt.GUIButtonPlaySound,Corvel.Brolt", "fields": {"volume": 0.25, "pitch": 2}},
        {"type": "Corvel.Brolt.GUIGame,Corvel.Brolt", "fields": {"_warningMessagePopup": "Items/P3"}}]}])");
    // Gives each item a name beside its path: the lookups below use the name, while references
    // inside the items use the path.
    WriteLoader(R"([{"name": "Frames", "path": "Items/Frames", "guid": "l1"},
                    {"name": "Screen", "path": "Items/Screen", "guid": "s1"},
                    {"name": "Popups", "path": "Items/Popups", "guid": "l2"},
                    {"name": "F1", "path": "Items/F1", "guid": "f1"},
                    {"name": "F2", "path": "Items/F2", "guid": "f2"},
                    {"name": "P1", "path": "Items/P1", "guid": "p1"},
                    {"name": "P2", "path": "Items/P2", "guid": "p2"},
                    {"name": "P3", "path": "Items/P3", "guid": "p3"}])");
    // Comes after the loader is written and before the first GetItem, so the lookups below do not
    // start from entries of an earlier test.
    Corvel::DB::DBList::Clear();

    // Generic because the two layers have different types. The reference is set first, since
    // layerInfo() is read for the AddLayer call, and immediate template loading is switched on
    // before the layer is handed over.
    auto makeLayer = [](auto& layer, const std::string& info) {
        layer.layerReference =
            Corvel::DB::DBItemReference::Create(Corvel::DB::DBList::GetItem<Forms::GUILayerInfo>(info).get());
        layer.loadTemplateImmediate = true;
        Forms::GUIFormManager::AddLayer(layer.layerInfo(), Ref<Forms::IGUILayer>(&layer));
    };
    frames = &Engine::SceneNode::Create("FramesLayer").AddComponent<Corvel::GUIFrames>();
    makeLayer(*frames, "Frames");
    popups = &Engine::SceneNode::Create("PopupsLayer").AddComponent<Corvel::GUIPopups>();
    makeLayer(*popups, "Popups");

    player.set_inputBackend(script);
    Engine::DeviceInfo& device = player.context().device().info();
    device.screenWidth = 1280;
    device.screenHeight = 720;
    Engine::SceneNode& cameraNode = Engine::SceneNode::Create("WidgetCamera");
    camera = &cameraNode.AddComponent<Engine::Camera>();
    cameraNode.AddComponent<Engine::WidgetCamera>();
    root = &Engine::SceneNode::Create("Root").AddComponent<Engine::WidgetRoot>();
    Engine::SceneNode& panelNode = Node("Panel", &root->sceneNode());
    panel = &panelNode.AddComponent<Engine::WidgetPanel>();
    auto made = std::make_unique<Engine::WidgetAtlas>();
    // The raw pointer is taken before Own receives the unique_ptr at the end; Button uses it later
    // for each sprite.
    atlas = made.get();
    atlas->set_name("Test");
    atlas->set_texture(Ref<Engine::Texture2D>(&Engine::Texture2D::Create(16, 16)));
    atlas->set_sprites({Engine::WidgetSpriteData{"white", 0, 0, 16, 16}});
    player.context().Own(std::move(made));
}

// Resets the forms state before the base teardown, which is left for last; clearing LastParams
// also lets go of the argument array.
void ButtonsFixture::TearDown() {
    Forms::GUIFormManager::Reset();
    Corvel::GUIFrames::ResetInstance();
    Corvel::GUIPopups::ResetInstance();
    Corvel::Brolt::GUIGame::ResetState();
    Corvel::Brolt::GUIButtonInstance::ResetState();
    Corvel::Brolt::Sfx::ResetState();
    Journal().clear();
    LastParams() = {};
    ItemDataTest::TearDown();
}

Ref<Forms::IGUIFormInfo> ButtonsFixture::Info(const std::string& name) const {
    return Corvel::DB::DBList::GetItem<Forms::GUIFormInfo>(name);
}

Forms::GUIForm* ButtonsFixture::Instance(const std::string& name) const {
    return Forms::GUIFormManagerUtils::FindFormInstance(Info(name)).get();
}

std::string ButtonsFixture::State(const std::string& name) const {
    const Forms::GUIFormRecordPtr record = Forms::GUIFormManagerUtils::FindRecord(Info(name));
    // A form without a record and a record in state None read the same to a test.
    if (record == nullptr) return "None";
    switch (record->formState()) {
        case Forms::GUILayerFormState::None:
            return "None";
        case Forms::GUILayerFormState::Showing:
            return "Showing";
        case Forms::GUILayerFormState::Ready:
            return "Ready";
        case Forms::GUILayerFormState::Hiding:
            return "Hiding";
    }
    // Reached only for a value outside the four states; the switch has no default, so a compiler
    // can warn when a state is added.
    return "?";
}

void ButtonsFixture::Open(const std::string& name, bool immediate, Forms::GUIFormArgArrayPtr args) {
    Forms::GUIFormManagerUtils::SimpleOpen(Info(name), immediate, std::move(args));
}

void ButtonsFixture::Close(const std::string& name, bool immediate) {
    Forms::GUIFormManagerUtils::SimpleClose(Info(name), immediate);
}

std::vector<std::string> ButtonsFixture::Journaled(const std::string& prefix) const {
    std::vector<std::string> result;
    for (const std::string& entry : Journal()) {
        // Matching is tried at position 0 alone, so the prefix "run a" also matches "run ab"; the
        // found lines keep their order.
        if (entry.rfind(prefix, 0) == 0) result.push_back(entry);
    }
    return result;
}

Engine::SceneNode& ButtonsFixture::Node(const std::string& name, Engine::SceneNode* parent) {
    Engine::SceneNode& node = Engine::SceneNode::Create(name);
    if (parent != nullptr) node.transform().SetParent(&parent->transform(), false);
    return node;
}

Engine::WidgetSprite& ButtonsFixture::Button(const std::string& name, float x, float y, int32_t depth) {
    Engine::SceneNode& node = Node(name, &panel->sceneNode());
    auto& sprite = node.AddComponent<Engine::WidgetSprite>();
    sprite.set_atlas(Ref<Engine::WidgetAtlas>(atlas));
    sprite.set_spriteName("white");
    sprite.set_width(200);
    sprite.set_height(100);
    sprite.set_depth(depth);
    sprite.set_autoResizeBoxCollider(true);
    node.transform().set_localPosition(Engine::Vector3(x, y, 0));
    return sprite;
}

Action& ButtonsFixture::AddAction(Engine::SceneNode& node, const std::string& label) {
    auto& action = node.AddComponent<Action>();
    action.label = label;
    return action;
}

Values& ButtonsFixture::AddValues(Engine::SceneNode& node) { return node.AddComponent<Values>(); }

void ButtonsFixture::PressKey(Engine::KeyCode key) {
    // Both events are queued before stepping: the press for the next frame and the release for the
    // one after, and the two steps play them in turn.
    script->AddKey(Next(), key, true);
    script->AddKey(Next() + 1, key, false);
    player.Step();
    player.Step();
}

void ButtonsFixture::Click(Engine::Vector2 at) {
    script->AddMousePosition(Next(), at);
    script->AddMouseButton(Next(), 0, true);
    player.Step();
    // Next() is asked again after the step, so the release lands in a later frame than the press;
    // the position is repeated so that both happen at the same point.
    script->AddMousePosition(Next(), at);
    script->AddMouseButton(Next(), 0, false);
    player.Step();
}

}  // namespace WidgetButtonsTests
