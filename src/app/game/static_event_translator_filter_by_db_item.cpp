/*
 * Passes a static event on to a list of messages, optionally just for chosen items. Awake prepares
 * the event binding, OnEnable and OnDisable attach and detach OnEvent, and OnEvent filters the
 * argument before invoking the messages in order.
 */
#include "app/game/static_event_translator_filter_by_db_item.h"

#include <algorithm>

#include "binding/delegates/message_delegate_utils.h"
#include "engine/core/component_factory.h"
#include "engine/lang/delegate.h"
#include "engine/reflect/registry.h"

namespace Corvel::Brolt {

void StaticEventTranslatorFilterByDBItem::Awake() { eventDelagate.Initialize(); }

void StaticEventTranslatorFilterByDBItem::OnEnable() {
    // An event that was not bound or carries no argument gets no receiver. OnDisable repeats the
    // same test, so the two must change together.
    if (!eventDelagate.isInitialized() || !eventDelagate.hasArg()) return;
    eventDelagate.AddReceiver(Engine::Action<Engine::Any>(this, &StaticEventTranslatorFilterByDBItem::OnEvent));
}

void StaticEventTranslatorFilterByDBItem::OnDisable() {
    if (!eventDelagate.isInitialized() || !eventDelagate.hasArg()) return;
    // This delegate is built anew, so it must name the same object and method as the one added in
    // OnEnable for the removal to match.
    eventDelagate.RemoveReceiver(Engine::Action<Engine::Any>(this, &StaticEventTranslatorFilterByDBItem::OnEvent));
}

void StaticEventTranslatorFilterByDBItem::OnEvent(Engine::Any item) {
    // With an empty filter the argument is not looked at, so even one that is no object passes.
    if (!filterItems.empty()) {
        Engine::Ref<Engine::Object> object;
        // With a filter, an argument that is no object, or a none reference, is dropped; a none
        // entry in the list therefore cannot match.
        if (!item.TryGet(object) || !object) return;
        const bool listed =
            std::any_of(filterItems.begin(), filterItems.end(),
                        [&](const Engine::Ref<DB::DBItem>& entry) { return entry.get() == object.get(); });
        if (!listed) return;
    }
    // A call may destroy this component and its list: by index, while it lives.
    const Engine::Ref<Engine::Object> self(this);
    // The size is read again on each pass, so a message that shortens the list cannot push the
    // index past its end.
    for (size_t i = 0; i < messages.size(); ++i) {
        Delegates::MessageDelegateUtils::Invoke(messages[i]);
        // Leaves before the loop condition touches the messages of a destroyed component.
        if (!self.IsAlive()) return;
    }
}

void StaticEventTranslatorFilterByDBItem::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<StaticEventTranslatorFilterByDBItem>(module,
                                                                "Corvel.Brolt.StaticEventTranslatorFilterByDBItem")
        .Base<Engine::Behaviour>()
        .Field("eventDelagate", &StaticEventTranslatorFilterByDBItem::eventDelagate)
        .Field("messages", &StaticEventTranslatorFilterByDBItem::messages)
        .Field("filterItems", &StaticEventTranslatorFilterByDBItem::filterItems);
}

}  // namespace Corvel::Brolt
