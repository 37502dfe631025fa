/*
 * Guards a view's show and hide hooks with two flags and logs repeated calls with the view's path.
 */
#include "forms/gui_view.h"

#include "engine/core/log.h"
#include "engine/lang/format.h"
#include "forms/gui_form_utils.h"
#include "utility/scene/transform_utils.h"

namespace Corvel::Forms {

void GUIView::Show() {
    if (showed_) {
        LogRepeated("already showed");
        return;
    }
    // Both flags start false, so either call may come first. They change before the hook runs, so
    // a nested Show is refused.
    showed_ = true;
    hided_ = false;
    OnShow();
}

void GUIView::Hide() {
    if (hided_) {
        LogRepeated("already hided");
        return;
    }
    showed_ = false;
    hided_ = true;
    OnHide();
}

void GUIView::LogRepeated(const char* what) const {
    Engine::Log::Error(Engine::Format("{2} in {1}/{0}", GUIFormUtils::GetClassName(*this),
                                      Utils::TransformUtils::GetPath(transform()), std::string(what)),
                       Engine::Ref<Engine::Object>(const_cast<GUIView*>(this)));
}

}  // namespace Corvel::Forms
