#pragma once

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "forms/gui_form_info.h"
#include "forms/gui_layer_form_state.h"

namespace Corvel {

namespace Forms {
class GUIForm;
}

class GUIExtraUtils {
public:
    GUIExtraUtils() = delete;

    // Refresh on every GUIView of the form, in view order.
    static void RefreshViews(Forms::GUIForm& form);

    // Ends when the form's record in its registered layer reaches `state`, checking once a
    // frame; ends at once when the form has no record. The record found at the start is
    // the one watched, also after the layer has dropped it. A wait for Showing or Ready
    // also ends when the record is back in None after any change of its state since the
    // wait began (an open that failed, was cancelled or was closed by CloseAllForms); a
    // caller that must know why reads the record's state.
    static Engine::Routine C_WaitForState(Engine::Ref<Forms::IGUIFormInfo> formInfo, Forms::GUILayerFormState state);

    // Some record of some registered layer is Showing or Hiding.
    static bool IsAnyTransitionsNow();
};

}  // namespace Corvel
