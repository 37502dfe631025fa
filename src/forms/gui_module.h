#pragma once

#include <cstdint>
#include <string>

#include "core/extra/game_extra_utils.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine_handle.h"
#include "forms/gui_form_arg_array.h"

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

// A singleton component that shows forms of one info kind outside the layers; the derived
// module decides how an item is shown and hidden. Each TInfo has its own instance.
template <typename TInfo>
class GUIModule : public Engine::Behaviour {
public:
    // One show or hide request.
    struct ShowData {
        Engine::Ref<TInfo> item;
        GUIFormArgArrayPtr argArray;
        ShowOptions options = ShowOptions::None;
        std::string stackTrace;
        bool stop = false;
    };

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

    // Forgets the instance (tests; a new player context).
    static void ResetInstance() { _instance = {}; }

protected:
    virtual void Init() {}
    // Each returns the running show or hide (started on the module), or none.
    virtual Engine::RoutineHandle StartShow(const ShowData& data) = 0;
    virtual Engine::RoutineHandle StartHide(const ShowData& data) = 0;

    void Awake() override {
        if (!Brolt::GameExtraUtils::CheckInstance<GUIModule>(this, _instance)) return;
        Init();
    }
    void OnDestroy() override {
        if (_instance.get() == this) _instance = {};
    }

private:
    static inline Engine::Ref<GUIModule> _instance;
};

}  // namespace Corvel::Forms
