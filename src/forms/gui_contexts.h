#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/lang/dictionary.h"
#include "engine/lang/hash_set.h"
#include "forms/gui_context_info.h"
#include "forms/gui_form_info.h"
#include "forms/gui_frame.h"
#include "forms/gui_popup_info.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel {

// Keeps a context form open while at least one shown frame or popup lists it. The current
// frame's contexts count from its show until the next frame's show (or the frame stack's
// clear); a popup's from its show to its hide. Counted inside the before-show and
// before-hide events of the layers (GUIEvents), so a context opens before its frame shows.
//
// A popup's hide counts only when its show was counted: a popup closed while its template
// was still loading hears a before-hide without a before-show, and counting that would
// leave its contexts one short, to close while the popup is later on screen.
class GUIContexts : public Engine::Behaviour {
public:
    struct ContextStateDate {
        Engine::Ref<Forms::IGUIFormInfo> formInfo;
        int32_t usageCount = 0;
    };

    // By the context info's instance id, in order of first use.
    Engine::Dictionary<int32_t, ContextStateDate> contexts;
    Engine::Ref<GUIFrameInfo> prevFrame;
    // Some count reached 0 or 1 since the last update.
    bool changed = false;

    static void AddContext(const Engine::Ref<Forms::IGUIFormInfo>& info);
    static void RemoveContext(const Engine::Ref<Forms::IGUIFormInfo>& info);

    void OnBeforeFormShow(Engine::Ref<Forms::IGUIFormInfo> info);
    void OnBeforeFormHide(Engine::Ref<Forms::IGUIFormInfo> info);
    void OnFrameBeforeShow(const Engine::Ref<GUIFrameInfo>& frameInfo);
    void OnPopupBeforeShow(const Engine::Ref<GUIPopupInfo>& popupInfo);
    void ChangeLinks(const std::vector<Engine::Ref<GUIContextInfo>>& infos, int32_t delta);
    void ChangeLinks(const std::vector<Engine::Ref<GUIContextInfo>>& infos, bool add) {
        ChangeLinks(infos, add ? 1 : -1);
    }
    void UpdateContexts();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnStackCleared() { OnFrameBeforeShow({}); }

    // The popups (by info instance id) whose show is counted and whose hide is not yet.
    Engine::HashSet<int32_t> _shownPopups;
};

}  // namespace Corvel
