#pragma once

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "forms/gui_form_info.h"
#include "forms/gui_layer_form_state.h"

namespace Corvel {

class GUIExtraUtils {
public:
    GUIExtraUtils() = delete;

    // Ends when the form's record in its registered layer reaches `state`, checking once a
    // frame; ends at once when the form has no record. The record found at the start is
    // the one watched, also after the layer has dropped it.
    static Engine::Routine C_WaitForState(Engine::Ref<Forms::IGUIFormInfo> formInfo, Forms::GUILayerFormState state);
};

}  // namespace Corvel
