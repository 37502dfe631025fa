/*
 * Resolves the view's held item to a playable level, finds that level's entry in its module and
 * reads the displayed values from the entry. The entry is looked up again for each value and
 * nothing is cached here, so a changed item shows at the next read. A missing item, level, module
 * or entry falls through to an empty, zero or false value. Play() makes the same lookup and checks
 * the lock before it hands the level to its module.
 */
#include "screens/views/progression/gui_item_view_playable_base_info.h"

#include "app/db/db_item.h"
#include "economy/playable_module.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/reflect/module.h"
#include "server/profile_lockers.h"

namespace Corvel::Brolt {

Engine::Ref<IPlayableInfo> GUIItemViewPlayableBaseInfo::info() const {
    Engine::Ref<DB::IDBItem> item;
    if (!GUIItemView::item().TryGet(item) || !item) return {};
    // The cast goes across from the data item to the level interface, so an item that is no
    // playable level gives a null pointer and with it an empty reference.
    return Engine::Ref<IPlayableInfo>(dynamic_cast<IPlayableInfo*>(item.get()));
}

std::shared_ptr<const IPlayableBaseEntry> GUIItemViewPlayableBaseInfo::entry() const {
    const Engine::Ref<IPlayableInfo> level = info();
    IPlayableModuleBase* module = level ? level->GetModule() : nullptr;
    return module != nullptr ? module->GetSharedItemEntry(level.get()) : nullptr;
}

std::string GUIItemViewPlayableBaseInfo::title() const {
    const auto found = entry();
    return found != nullptr ? found->title() : std::string();
}

int32_t GUIItemViewPlayableBaseInfo::minBikePower() const {
    const auto found = entry();
    return found != nullptr ? found->minBikePower() : 0;
}

bool GUIItemViewPlayableBaseInfo::canPlay() const {
    const auto found = entry();
    return found != nullptr && found->canPlay();
}

Engine::Ref<ILockable> GUIItemViewPlayableBaseInfo::lockSource() const {
    const auto found = entry();
    // The entry gives its source out as const while the handle takes a mutable pointer, hence the
    // const_cast. Null passes through the dynamic_cast below as null, so that one test also covers
    // a missing entry or source.
    ILockable* source = found != nullptr ? const_cast<ILockable*>(found->lockSource()) : nullptr;
    // Only an engine object has a handle; the lock check itself reads the entry's source.
    if (dynamic_cast<Engine::Object*>(source) == nullptr) return {};
    return Engine::Ref<ILockable>(source);
}

void GUIItemViewPlayableBaseInfo::Play() {
    const Engine::Ref<IPlayableInfo> level = info();
    if (!level) return;
    const auto found = entry();
    // A level without an entry hands null to the lock check, which then decides alone whether the
    // level may start; canPlay() has no part in it.
    if (LocakableUtils::IsLocked(found != nullptr ? found->lockSource() : nullptr)) {
        Engine::Log::Warning("Level is locked");
        return;
    }
    if (IPlayableModuleBase* module = level->GetModule()) module->Play(level.get());
}

void GUIItemViewPlayableBaseInfo::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewPlayableBaseInfo;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewPlayableBaseInfo")
        .Base<GUIItemView>()
        .Property("info", &T::info)
        .Property("entry", &T::entry)
        .Property("title", &T::title)
        .Property("minBikePower", &T::minBikePower)
        .Property("canPlay", &T::canPlay)
        .Property("lockSource", &T::lockSource)
        .Property("enoughBikePower", &T::enoughBikePower)
        .Method("Play", &T::Play);
}

}  // namespace Corvel::Brolt
