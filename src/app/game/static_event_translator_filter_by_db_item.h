#pragma once

#include <vector>

#include "app/db/db_item.h"
#include "binding/delegates/event_delegate.h"
#include "binding/delegates/message_delegate.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/lang/any.h"

namespace Engine::Reflect {
class Module;
}  // namespace Engine::Reflect

namespace Corvel::Brolt {

// Forwards a one-argument static event to its messages when the event's item is one of
// `filterItems` (every event when the list is empty). Binds when created, listens while
// enabled.
class StaticEventTranslatorFilterByDBItem : public Engine::Behaviour {
public:
    Delegates::EventDelegate eventDelagate;
    std::vector<Delegates::MessageDelegate> messages;
    std::vector<Engine::Ref<DB::DBItem>> filterItems;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnEvent(Engine::Any item);
};

}  // namespace Corvel::Brolt
