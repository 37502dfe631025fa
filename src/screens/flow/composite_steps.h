#pragma once

#include <vector>

#include "binding/delegates/property_delegate.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "screens/app_action.h"
#include "screens/flow/app_action_info.h"
#include "screens/flow/app_action_root.h"
#include "screens/flow/app_action_routine.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt::Actions {

// The steps of the direct child nodes (the first step of each), ordered by node name under
// the invariant culture, equal names in hierarchy order. Computed once, at initialisation;
// children are held as handles, so one destroyed later reads as finished.
class ChildActions {
public:
    ChildActions() = delete;
    static std::vector<Engine::Ref<AppAction>> Collect(const AppAction& step);
};

// Starts every child in the same frame, then waits until each has been seen idle.
class ActionsGroup : public AppActionRoutine {
public:
    std::vector<Engine::Ref<AppAction>> _actions;

    void Init() override { _actions = ChildActions::Collect(*this); }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    Engine::Routine C_Action() override;
};

// Runs the children one after another; a refused or instant child costs no frame.
class ActionsQueue : public AppActionRoutine {
public:
    std::vector<Engine::Ref<AppAction>> _actions;

    void Init() override { _actions = ChildActions::Collect(*this); }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    Engine::Routine C_Action() override;
};

// Runs the actions whose condition holds, reading every condition once per run.
class AppActionTable : public AppActionRoutine {
public:
    struct AppActionElement {
        bool inverse = false;
        Delegates::PropertyDelegate property;
        Engine::Ref<AppAction> action;

        // The property reads otherwise than `inverse` (an unreadable one reads false).
        bool active() const;

        static void DescribeType(Engine::Reflect::Module& module);
    };

    std::vector<AppActionElement> elements;
    std::vector<Engine::Ref<AppAction>> _executedActions;

    void Init() override;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    Engine::Routine C_Action() override;
};

// Runs `action` only while none of the `others` flows runs.
class AppActionCheckOther : public AppActionRoutine {
public:
    std::vector<Engine::Ref<AppActionInfo>> others;
    Engine::Ref<AppAction> action;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    Engine::Routine C_Action() override;
};

// Stands for a whole other flow: running while it runs, refused while it runs.
class AppActionLink : public AppAction {
public:
    Engine::Ref<AppActionInfo> targetActionInfo;
    bool silent = false;
    Engine::Ref<AppActionRoot> _action;

    // `_action`, else the item's root through the manager (kept for next time).
    Engine::Ref<AppActionRoot> targetAction();

    bool executing() const override;
    // False without a target.
    bool canStart() const override;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnStartAction() override;

private:
    Engine::Ref<AppActionRoot> FindTarget() const;
};

// Starts the step GetLink gives and waits for it; OnLinkFinish follows a link that was
// tried, whether its start check passed or not.
class AppActionLinkBase : public AppActionRoutine {
public:
    bool silent = false;

    virtual Engine::Ref<AppAction> GetLink() = 0;
    virtual bool OnLinkStart() { return true; }
    virtual void OnLinkFinish() {}

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    Engine::Routine C_Action() override;
};

// Starts the step GetActionLink gives and waits for it.
class AppActionLinkExecuter : public AppActionRoutine {
public:
    virtual Engine::Ref<AppAction> GetActionLink() = 0;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    Engine::Routine C_Action() override;
};

// Running while `wait` holds, read first in the frame of the start.
class AppActionWhile : public AppActionRoutine {
public:
    virtual bool wait() = 0;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    Engine::Routine C_Action() override;
};

// Running while the flow of `linkInfo` runs; at once finished without its root.
class AppActionWhileOtherExecuted : public AppActionWhile {
public:
    Engine::Ref<AppActionInfo> linkInfo;
    Engine::Ref<AppActionRoot> _link;

    bool wait() override;

    static void DescribeType(Engine::Reflect::Module& module);
};

// A guard around `targetAction`: it starts only while the bound bool property holds.
class AppActionWithBoolProperty : public AppAction {
public:
    Delegates::PropertyDelegate property;
    Engine::Ref<AppAction> targetAction;

    // The bound property as bool; false when it cannot be read.
    bool propertyValue() const;

    void Init() override;
    bool canStart() const override;
    bool canRestart() const override;
    bool executing() const override;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnStartAction() override;
};

}  // namespace Corvel::Brolt::Actions
