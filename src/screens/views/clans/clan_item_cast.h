#pragma once

#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/lang/any.h"
#include "social/clans/chat/chat_messages.h"
#include "social/clans/clan_data.h"
#include "social/clans/clan_data_details.h"

namespace Corvel::Brolt::ClanItemCast {

// A clan record held by an item view as T. The screens box clan records under the record
// type they read them as (a search result as ClanData, the current clan as its details
// interface...), and an Any hands such a pointer out as its exact type only, so each type
// of the record family is tried before the cross-cast to T. None for an empty item; an item
// of another family is none as well, which the views report (ReportForeignItem).
template <typename T>
std::shared_ptr<T> Record(const Engine::Any& item) {
    if (item.IsNull()) return nullptr;
    std::shared_ptr<T> exact;
    if (item.TryGet(exact)) return exact;
    if (std::shared_ptr<IClanShortData> held; item.TryGet(held)) return std::dynamic_pointer_cast<T>(held);
    if (std::shared_ptr<IClanData> held; item.TryGet(held)) return std::dynamic_pointer_cast<T>(held);
    if (std::shared_ptr<IClanDataLevel> held; item.TryGet(held)) return std::dynamic_pointer_cast<T>(held);
    if (std::shared_ptr<IClanDataDetails> held; item.TryGet(held)) return std::dynamic_pointer_cast<T>(held);
    if (std::shared_ptr<ClanData> held; item.TryGet(held)) return std::dynamic_pointer_cast<T>(held);
    if (std::shared_ptr<ClanDataDetails> held; item.TryGet(held)) return std::dynamic_pointer_cast<T>(held);
    return nullptr;
}

// A chat record held by an item view as T (the message list boxes its records as
// IChatMessage); none for another kind of message.
template <typename T>
std::shared_ptr<T> Message(const Engine::Any& item) {
    if (item.IsNull()) return nullptr;
    std::shared_ptr<T> exact;
    if (item.TryGet(exact)) return exact;
    if (std::shared_ptr<ChatMessages::IChatMessage> held; item.TryGet(held)) return std::dynamic_pointer_cast<T>(held);
    if (std::shared_ptr<ChatMessages::BaseUserMessage> held; item.TryGet(held))
        return std::dynamic_pointer_cast<T>(held);
    return nullptr;
}

// An item that is set but is none of the kind a view shows is a data fault: logged at each
// set, never shown as an empty record in silence.
inline void ReportForeignItem(const char* view, const Engine::Any& item, bool readable) {
    if (!item.IsNull() && !readable) Engine::Log::Error(std::string(view) + ": the item is not a record it shows");
}

}  // namespace Corvel::Brolt::ClanItemCast
