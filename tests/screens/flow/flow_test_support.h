#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/debug_settings.h"
#include "core/i_debuggable.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/scene_node.h"
#include "engine/lang/any.h"
#include "engine/lang/event.h"
#include "screens/app_action.h"
#include "screens/flow/app_action_root.h"
#include "screens/flow/app_action_routine.h"
#include "screens/flow/app_actions_manager.h"
#include "support/item_data_test.h"

namespace FlowTestSupport {

// What the test steps did, in order.
std::vector<std::string>& Journal();

// An instant step whose answers the test sets; notes "work <tag>" when it starts.
class ProbeStep : public Corvel::Brolt::AppAction {
public:
    bool busy = false;
    bool startable = true;
    bool restartable = false;
    int32_t starts = 0;
    int32_t inits = 0;
    std::string tag;

    bool executing() const override { return busy; }
    bool canStart() const override { return startable; }
    bool canRestart() const override { return restartable; }
    void Init() override { ++inits; }

protected:
    void OnStartAction() override;
};

// A routine step that notes "start <tag>", runs while `hold` is set, then notes "end <tag>".
class HoldStep : public Corvel::Brolt::Actions::AppActionRoutine {
public:
    bool hold = false;
    int32_t starts = 0;
    std::string tag;

protected:
    Engine::Routine C_Action() override;
};

// A bool property for guards and tables.
class Flag : public Engine::Behaviour {
public:
    bool value = false;
    bool get() const { return value; }
};

// Static events for emitters: without argument, and with an untyped one.
class Signals : public Engine::Behaviour {
public:
    static inline Engine::Event<> ping;
    static inline Engine::Event<Engine::Any> pong;
};

// A gate with every switch on unless the test turns one off.
class Gate : public Corvel::IDebuggable {
public:
    Corvel::DebugSettings settings{true, true, true};
    Corvel::DebugSettings debugSettings() const override { return settings; }
};

void RegisterTestTypes();

// Flow items written into the test's data: each item at "Flows/<name>", its template from
// a root node description.
class FlowTest : public TestSupport::ItemDataTest {
protected:
    static constexpr const char* kProbe = "FlowTests.ProbeStep,FlowTests";
    static constexpr const char* kHold = "FlowTests.HoldStep,FlowTests";

    void SetUp() override;
    void TearDown() override;

    // A component description.
    static std::string Component(std::string_view type, std::string_view fields = "{}");
    // A child node description.
    static std::string Node(std::string_view name, const std::vector<std::string>& components,
                            const std::vector<std::string>& children = {}, bool active = true);
    // A flow item whose template's root node carries its item link, an AppActionRoot and
    // `components`; no template when `withTemplate` is false.
    void AddFlow(std::string_view name, const std::vector<std::string>& components,
                 const std::vector<std::string>& children = {}, int32_t priority = 0, bool enabled = true,
                 bool withTemplate = true);
    // An item of another type at "Items/<name>", listed with the flows.
    void AddItem(std::string_view name, std::string_view type, std::string_view fields = "{}");
    // Writes the loader and creates the manager, all its switches on.
    Corvel::Brolt::AppActionsManager& CreateManager();

    Engine::Ref<Corvel::Brolt::AppActionInfo> Info(std::string_view name) const;
    Corvel::Brolt::AppActionRoot* Root(std::string_view name) const;
    // The node at `path` ("A/B") under the flow's root node; the root node for "".
    Engine::SceneNode* NodeAt(std::string_view flow, std::string_view path) const;
    template <typename T>
    T* StepAt(std::string_view flow, std::string_view path) const {
        Engine::SceneNode* node = NodeAt(flow, path);
        return node != nullptr ? node->GetComponent<T>() : nullptr;
    }
    // Captured messages of the kind.
    std::vector<std::string> Messages(Engine::LogType type) const;

    Corvel::Brolt::AppActionsManager* manager_ = nullptr;

private:
    std::vector<std::string> items_;
};

}  // namespace FlowTestSupport
