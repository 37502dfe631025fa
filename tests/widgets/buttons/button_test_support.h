#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "binding/data_receiver.h"
#include "binding/data_source.h"
#include "binding/delegates/message_delegate.h"
#include "binding/delegates/property_delegate.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/core/scripted_input_backend.h"
#include "engine/math/vector2.h"
#include "engine/render/camera.h"
#include "engine/widgets/widget_atlas.h"
#include "engine/widgets/widget_camera.h"
#include "engine/widgets/widget_panel.h"
#include "engine/widgets/widget_root.h"
#include "engine/widgets/widget_sprite.h"
#include "forms/gui_form.h"
#include "forms/gui_form_arg_array.h"
#include "forms/gui_frames.h"
#include "forms/gui_view.h"
#include "race/input/ride_input_key_info.h"
#include "support/item_data_test.h"
#include "widgets/buttons/i_custom_frame_back.h"

namespace WidgetButtonsTests {

using Engine::Ref;

// What the test components did, in order.
std::vector<std::string>& Journal();

// The arguments a NoteView got last.
Corvel::Forms::GUIFormArgArrayPtr& LastParams();

// Notes "params <form> <key>=<value>,..." and "refresh <form>".
class NoteView : public Corvel::Forms::GUIView, public Corvel::Forms::IGUIViewParamsHandler {
public:
    void OnParams(const Corvel::Forms::GUIFormArgArrayPtr& argArray) override;

protected:
    void OnRefresh() override;
};

// A view that takes the back action over when `answer` is set; notes "custom back <node>".
class BackView : public Corvel::Forms::GUIView, public Corvel::Brolt::ICustomFrameBack {
public:
    bool answer = true;
    bool CustomBack() override;
};

// The same as a plain component on a form's node; notes "custom back component <node>".
class BackComponent : public Engine::Behaviour, public Corvel::Brolt::ICustomFrameBack {
public:
    bool answer = true;
    bool CustomBack() override;
};

// A form appearance whose readiness the test sets.
class Appearance : public Engine::Behaviour, public Corvel::Forms::IFormAppearance {
public:
    bool ready = true;
    Engine::SceneNode& sceneNode() const override { return Engine::Behaviour::sceneNode(); }
    bool isReady() const override { return ready; }
    void Show(bool) override {}
    void Hide(bool) override {}
};

// Message targets: Run notes "run <label>", then disables, activates or destroys its
// targets.
class Action : public Engine::Behaviour {
public:
    std::string label;
    Ref<Engine::Behaviour> disableTarget;
    Ref<Engine::SceneNode> activateTarget;
    Ref<Engine::Object> destroyTarget;
    void Run();
    // Notes "<label> OnClick" when the node gets the click message.
    void OnClick();
};

// Values for bindings: a text, a number and a keyboard-key item.
class Values : public Corvel::Binding::DataSource {
public:
    std::string text;
    int32_t number = 0;
    Ref<Corvel::Brolt::KeyboardInputKeyInfo> key;
    const std::string& a() const { return text; }
    int32_t b() const { return number; }
    Ref<Corvel::Brolt::KeyboardInputKeyInfo> keyInfo() const { return key; }
    // An untyped value that reads none.
    Engine::Any nothing() const { return {}; }
};

// Notes "pressed <true|false>" at every update from the bound bool property.
class BoolReceiver : public Corvel::Binding::DataReceiver {
public:
    Corvel::Delegates::PropertyDelegate property;

protected:
    bool Init() override;
    void GetDataSources(IDataSourceApplier& applier) override;
    void OnUpdateReceiver() override;
};

// A message delegate to `action`.Run.
Corvel::Delegates::MessageDelegate RunOf(Action& action);

// Items: the layers "Frames" and "Popups"; the frames "F1" and "F2" (a NoteView, F2 also a
// BackView that answers false); the popups "P1", "P2" and "P3" (a NoteView and an
// Appearance). The frame and popup layers are registered, make their instances inside the
// open, and are the layers' instances. The player runs a 1280 × 720 screen with a widget
// camera, a Constrained 1920 × 1080 root and a panel, driven by the scripted input.
class ButtonsFixture : public TestSupport::ItemDataTest {
protected:
    void SetUp() override;
    void TearDown() override;

    Ref<Corvel::Forms::IGUIFormInfo> Info(const std::string& name) const;
    template <typename T>
    Ref<T> InfoOf(const std::string& name) const {
        return Corvel::DB::DBList::GetItem<T>(name);
    }
    // The live instance of a form, or none.
    Corvel::Forms::GUIForm* Instance(const std::string& name) const;
    // The state name of the form's record ("None" without one).
    std::string State(const std::string& name) const;
    void Open(const std::string& name, bool immediate = true, Corvel::Forms::GUIFormArgArrayPtr args = {});
    void Close(const std::string& name, bool immediate = false);
    std::vector<std::string> Journaled(const std::string& prefix) const;

    Engine::SceneNode& Node(const std::string& name, Engine::SceneNode* parent = nullptr);
    // A sprite of 200 × 100 virtual pixels at (x, y) in the panel, with a collider.
    Engine::WidgetSprite& Button(const std::string& name, float x, float y, int32_t depth = 0);
    Action& AddAction(Engine::SceneNode& node, const std::string& label);
    Values& AddValues(Engine::SceneNode& node);
    // A virtual point of the root on the screen.
    static Engine::Vector2 Screen(float x, float y) { return Engine::Vector2(640 + x / 1.5f, 360 + y / 1.5f); }
    int32_t Next() const { return script->framesPumped(); }
    // Presses a key for one frame (released in the next).
    void PressKey(Engine::KeyCode key);
    void Click(Engine::Vector2 at);

    Corvel::GUIFrames* frames = nullptr;
    Corvel::GUIPopups* popups = nullptr;
    Engine::Camera* camera = nullptr;
    Engine::WidgetRoot* root = nullptr;
    Engine::WidgetPanel* panel = nullptr;
    Engine::WidgetAtlas* atlas = nullptr;
    std::shared_ptr<Engine::ScriptedInputBackend> script = std::make_shared<Engine::ScriptedInputBackend>();
};

}  // namespace WidgetButtonsTests
