#include "screens/screens_types.h"

#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "screens/flow/unlocks_queue.h"
#include "screens/gui/gui_message.h"

namespace Corvel::Brolt {

void RegisterScreenTypes() {
    Engine::Reflect::Registry::RegisterLibrary("Corvel.Screens", [] {
        Engine::Reflect::Module& brolt = Engine::Reflect::Registry::DefineModule("Corvel.Brolt");
        GUIMessage::DescribeType(brolt);
        UnlockShowData::DescribeType(brolt);
        UnlocksQueue::DescribeType(brolt);
    });
}

}  // namespace Corvel::Brolt
