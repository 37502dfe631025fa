/*
 * Gathers the reflection descriptions of the game utility types into one named library block, all
 * placed in a single module. Each type describes itself; this block just calls them in turn.
 */
#include "app/game/game_types.h"

#include "app/game/count_print.h"
#include "app/game/game_utils.h"
#include "app/game/gui_button_clicked.h"
#include "app/game/motion.h"
#include "app/game/object_ref.h"
#include "app/game/static_event_translator_filter_by_db_item.h"
#include "engine/reflect/registry.h"

namespace Corvel::Brolt {

void RegisterGameUtilityTypes() {
    // The work sits in the callback handed to the registry, so a new utility type joins the
    // library by a DescribeType call inside it.
    Engine::Reflect::Registry::RegisterLibrary("Corvel.GameUtilities", [] {
        Engine::Reflect::Module& brolt = Engine::Reflect::Registry::DefineModule("Corvel.Brolt");
        GameUtils::DescribeType(brolt);
        ObjectRef::DescribeType(brolt);
        ObjectRefInfo::DescribeType(brolt);
        TextItem::DescribeType(brolt);
        AppCustomText::DescribeType(brolt);
        Motion::DescribeType(brolt);
        StaticEventTranslatorFilterByDBItem::DescribeType(brolt);
        // CountPrint is described ahead of the three printers that name it as their base.
        CountPrint::DescribeType(brolt);
        CountPrintFormat::DescribeType(brolt);
        CountPrintRatio::DescribeType(brolt);
        CountPrintTime::DescribeType(brolt);
        GUIButtonClicked::DescribeType(brolt);
    });
}

}  // namespace Corvel::Brolt
