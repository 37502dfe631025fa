#include "forms/gui_extra_utils.h"

#include "forms/gui_form_manager_utils.h"

namespace Corvel {

Engine::Routine GUIExtraUtils::C_WaitForState(Engine::Ref<Forms::IGUIFormInfo> formInfo,
                                              Forms::GUILayerFormState state) {
    const Forms::GUIFormRecordPtr record = Forms::GUIFormManagerUtils::FindRecord(formInfo);
    if (record == nullptr) co_return;
    while (record->formState() != state) co_yield nullptr;
}

}  // namespace Corvel
