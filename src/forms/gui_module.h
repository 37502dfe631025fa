#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/db/db_resources.h"
#include "core/extra/game_extra_utils.h"
#include "core/pooling/pool_utils.h"
#include "core/pooling/scene_node_pool_manager.h"
#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/core/routine_handle.h"
#include "engine/core/scene_node.h"
#include "engine/lang/errors.h"
#include "engine/lang/event.h"
#include "engine/lang/format.h"
#include "forms/gui_form.h"
#include "forms/gui_form_arg_array.h"
#include "utility/scene/transform_utils.h"

namespace Corvel::Forms {

// Show and hide flags; what they mean is each module's.
enum class ShowOptions : int32_t {
    None = 0,
    ShowImmediate = 1,
    HideImmediate = 2,
    Immediate = 3,
    Force = 4,
    ForceHideImmediate = 6,
    ForceImmediate = 7,
};

enum class GUIModuleState : int32_t { None = 0, Hiding = 1, Showing = 2, Ready = 3 };

// A singleton component that shows forms of one info kind outside the layers; the derived
// module decides how an item is shown and hidden. Each TInfo has its own instance and its
// own events. Instances come from a pool under the module's "Pool" child.
template <typename TInfo>
class GUIModule : public Engine::Behaviour {
public:
    using ItemEvent = Engine::Event<Engine::Ref<TInfo>>;
    // One show or hide request.
    struct ShowData {
        Engine::Ref<TInfo> item;
        GUIFormArgArrayPtr argArray;
        ShowOptions options = ShowOptions::None;
        std::string stackTrace;
        bool stop = false;
    };

    // The state of one shown item, for modules that keep such records.
    struct ElementData {
        Engine::Ref<TInfo> item;
        Engine::Ref<GUIForm> component;
        GUIModuleState state = GUIModuleState::None;
        // The running request, shared with the routine that serves it.
        std::shared_ptr<ShowData> showData;

        bool isShowing() const { return state == GUIModuleState::Showing; }
        bool isHiding() const { return state == GUIModuleState::Hiding; }
        bool inProcess() const { return isShowing() || isHiding(); }
        bool isReady() const { return state == GUIModuleState::Ready; }
        bool isClean() const { return state == GUIModuleState::None; }
        void Clear(bool clearShowData, bool clearItem) {
            component = {};
            if (clearShowData) {
                showData = nullptr;
                state = GUIModuleState::None;
            }
            if (clearItem) item = {};
        }
        void Ready() {
            showData = nullptr;
            state = GUIModuleState::Ready;
        }
        // Cancels the running request, if any, and forgets it.
        void Stop() {
            if (showData == nullptr) return;
            showData->stop = true;
            showData = nullptr;
        }
        // None without a component; a component of another type is an invalid cast.
        template <typename T>
        Engine::Ref<T> GetComponent() const {
            GUIForm* live = component.get();
            if (live == nullptr) return {};
            T* typed = dynamic_cast<T*>(live);
            if (typed == nullptr) throw Engine::InvalidCastException("The element's component is of another type");
            return Engine::Ref<T>(typed);
        }
    };

    static inline ItemEvent beforeShow;
    static inline ItemEvent afterShow;
    static inline ItemEvent beforeHide;
    static inline ItemEvent afterHide;

    Engine::Ref<Engine::Transform> poolRoot;
    std::unique_ptr<Pooling::SceneNodePoolManager> poolManager;

    using Engine::Behaviour::GetComponent;

    static GUIModule* instance() { return _instance.get(); }

    Engine::RoutineHandle Show(const Engine::Ref<TInfo>& item) { return Show(item, GetDefaultShowOptions(), nullptr); }
    Engine::RoutineHandle Show(const Engine::Ref<TInfo>& item, ShowOptions options) {
        return Show(item, options, nullptr);
    }
    Engine::RoutineHandle Show(const Engine::Ref<TInfo>& item, ShowOptions options, GUIFormArgArrayPtr argArray) {
        ShowData data;
        data.options = options;
        data.item = item;
        data.argArray = std::move(argArray);
        return StartShow(data);
    }
    Engine::RoutineHandle Hide(const Engine::Ref<TInfo>& item) { return Hide(item, GetDefaultHideOptions()); }
    Engine::RoutineHandle Hide(const Engine::Ref<TInfo>& item, ShowOptions options) {
        ShowData data;
        data.item = item;
        data.options = options;
        return StartHide(data);
    }

    virtual bool blocked() const { return false; }
    virtual ShowOptions GetDefaultShowOptions() const { return ShowOptions::None; }
    virtual ShowOptions GetDefaultHideOptions() const { return ShowOptions::None; }
    // None in the base: it keeps no records.
    virtual std::shared_ptr<ElementData> GetElementData(const Engine::Ref<TInfo>& item) {
        (void)item;
        return nullptr;
    }

    // An active instance of the item's template under the module with a reset pose, from
    // the pool when the item allows it; its component T, or none. Without a template, the
    // error naming the item and none.
    template <typename T>
    Engine::Ref<T> CreateInstance(const Engine::Ref<TInfo>& item) {
        TInfo* info = item.get();
        if (info == nullptr) return {};
        const Engine::Ref<Engine::SceneNode> prototype = DB::DBUtils::LoadTemplate(info);
        if (!prototype) {
            Engine::Log::Error(Engine::Format("No template for {0}", info->name()), Engine::Ref<Engine::Object>(this));
            return {};
        }
        Engine::SceneNode& node = poolManager->PoolClone(*prototype, &transform(), info->pool());
        const Engine::Ref<Engine::SceneNode> instance(&node);
        node.SetActive(true);
        if (!instance) return {};
        Utils::TransformUtils::ResetPRS(node.transform(), &transform());
        return Engine::Ref<T>(node.GetComponent<T>());
    }
    void CreatePool(const Engine::Ref<TInfo>& item, Engine::SceneNode& prototype) {
        (void)item;
        poolManager->CreatePool(prototype);
    }
    void DestroyInstance(const Engine::Ref<GUIForm>& component) {
        if (GUIForm* live = component.get()) Pooling::PoolUtils::Recycle(live->sceneNode());
    }

    static void InvokeBeforeShow(const Engine::Ref<TInfo>& item) { Raise(beforeShow, item); }
    static void InvokeAfterShow(const Engine::Ref<TInfo>& item) { Raise(afterShow, item); }
    static void InvokeBeforeHide(const Engine::Ref<TInfo>& item) { Raise(beforeHide, item); }
    static void InvokeAfterHide(const Engine::Ref<TInfo>& item) { Raise(afterHide, item); }

    Engine::Ref<GUIForm> GetComponent(const Engine::Ref<TInfo>& item) {
        const std::shared_ptr<ElementData> element = GetElementData(item);
        return element != nullptr ? element->component : Engine::Ref<GUIForm>();
    }
    template <typename T>
    Engine::Ref<T> GetComponent(const Engine::Ref<TInfo>& item) {
        const std::shared_ptr<ElementData> element = GetElementData(item);
        return element != nullptr ? element->template GetComponent<T>() : Engine::Ref<T>();
    }
    GUIModuleState GetState(const Engine::Ref<TInfo>& item) {
        const std::shared_ptr<ElementData> element = GetElementData(item);
        return element != nullptr ? element->state : GUIModuleState::None;
    }
    bool Showing(const Engine::Ref<TInfo>& item) { return GetState(item) == GUIModuleState::Showing; }
    bool IsShowed(const Engine::Ref<TInfo>& item) { return GetState(item) == GUIModuleState::Ready; }
    bool Hiding(const Engine::Ref<TInfo>& item) { return GetState(item) == GUIModuleState::Hiding; }
    bool IsHided(const Engine::Ref<TInfo>& item) { return GetState(item) == GUIModuleState::None; }

    // Forgets the instance (tests; a new player context).
    static void ResetInstance() { _instance = {}; }

protected:
    virtual void Init() {}
    // Each returns the running show or hide (started on the module), or none.
    virtual Engine::RoutineHandle StartShow(const ShowData& data) = 0;
    virtual Engine::RoutineHandle StartHide(const ShowData& data) = 0;

    void Awake() override {
        if (!Brolt::GameExtraUtils::CheckInstance<GUIModule>(this, _instance)) return;
        Engine::SceneNode& pool = Engine::SceneNode::Create("Pool");
        Utils::TransformUtils::ResetPRS(pool.transform(), &transform());
        poolRoot = Engine::Ref<Engine::Transform>(&pool.transform());
        poolManager = std::make_unique<Pooling::SceneNodePoolManager>(pool.transform());
        Init();
    }
    void OnDestroy() override {
        if (_instance.get() == this) _instance = {};
    }

private:
    static void Raise(ItemEvent& event, const Engine::Ref<TInfo>& item) {
        if (!event.empty()) event.Invoke(item);
    }

    static inline Engine::Ref<GUIModule> _instance;
};

}  // namespace Corvel::Forms
