#include "screens/screens_types.h"

#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "screens/flow/unlocks_queue.h"
#include "screens/gui/game_binding_components.h"
#include "screens/gui/gui_game_views.h"
#include "screens/gui/gui_message.h"
#include "screens/gui/safe_area_handlers.h"

namespace Corvel::Brolt {

void RegisterScreenTypes() {
    Engine::Reflect::Registry::RegisterLibrary("Corvel.Screens", [] {
        Engine::Reflect::Module& brolt = Engine::Reflect::Registry::DefineModule("Corvel.Brolt");
        GUIMessage::DescribeType(brolt);
        GUIViewAdvices::DescribeType(brolt);
        GUIViewTermsOfUse::DescribeType(brolt);
        GUIViewContactWithUs::DescribeType(brolt);
        DataReceiverGUIProgressBar::DescribeType(brolt);
        DataSourceSceneNodeIsActive::DescribeType(brolt);
        DataSourceActiveScale::DescribeType(brolt);
        DataTranslatorCompareValues::DescribeType(brolt);
        DataTranslatorFormatProgressPercent::DescribeType(brolt);
        DataTranslatorInverseLerpInt::DescribeType(brolt);
        DataTranslatorIsSameObjects::DescribeType(brolt);
        DataTranslatorPropertyValueIsNull::DescribeType(brolt);
        DataTranslatorSmoothLerpFloat::DescribeType(brolt);
        DataTranslatorSmoothLerpInt::DescribeType(brolt);
        DataTranslatorStringToInt::DescribeType(brolt);
        DataTranslatorTimerText::DescribeType(brolt);
        DataTranslatorColorTableObsolete::DescribeType(brolt);
        GUIEffectBoolPropertyHandler::DescribeType(brolt);
        ExtraDBItemModel::DescribeType(brolt);
        RectOffsetScale::DescribeType(brolt);
        SafeAreaHandlerBase::DescribeType(brolt);
        SafeAreaHandlerWidgetRectTransform::DescribeType(brolt);
        FormReferenceUIWidgetStretch::DescribeType(brolt);
        UnlockShowData::DescribeType(brolt);
        UnlocksQueue::DescribeType(brolt);
    });
}

}  // namespace Corvel::Brolt
