/*
 * Turns the item a view holds into a badge count, a lock row or a lockable button. When an item is
 * set, OnUpdateItem looks up the helper for it (a notice or a lock format) and keeps it in the
 * view, while counts and lock data are read afresh through that helper or the item. The two badge
 * views with a notice of their own also run a poll when the notice asks for one, and both stop it
 * before letting go of the notice. DescribeType exposes the results by name.
 */
#include "screens/notices/notice_views.h"

#include <algorithm>
#include <functional>
#include <string_view>

#include "app/app_modules.h"
#include "binding/delegates/member_target.h"
#include "binding/delegates/message_delegate_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/core/yield.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"
#include "engine/reflect/type.h"
#include "forms/components/gui_texture_info.h"
#include "screens/gui_game.h"
#include "screens/notices/profile_locker_kinds.h"

namespace Corvel::Brolt {

namespace Reflect = Engine::Reflect;

namespace {

// Counts once a second of game time and tells the view's receivers when the count changed;
// ends when the view is gone or holds no item.
Engine::Routine C_PollNotices(GUIItemView& view, std::function<int32_t()> count) {
    // The coroutine outlives the call that made it, so after a wait the view is reached through
    // this reference and not through the parameter, which could dangle. The count function is
    // taken by value for the same reason: it lives in the coroutine's own frame.
    const Engine::Ref<GUIItemView> self(&view);
    int32_t last = count();
    while (self.get() != nullptr && !self->item().IsNull()) {
        co_yield Engine::WaitForSeconds(1.0f);
        // Tested again after the wait, since the view may have gone or lost its item during that
        // second. The count function captures the bare view pointer, so it must not run before
        // this test.
        if (self.get() == nullptr || self->item().IsNull()) break;
        const int32_t now = count();
        // Receivers hear of changes only: counts of 2, 2, 3 give one MarkAsChanged, at the 3.
        if (now == last) continue;
        last = now;
        self->MarkAsChanged();
    }
}

void StartPoll(Utils::RoutineSingleton& poll, GUIItemView& view, std::function<int32_t()> count) {
    // A routine needs a live behaviour; a hidden view shows its count when shown again.
    if (view.isActiveAndEnabled()) poll.Restart(view, C_PollNotices(view, std::move(count)));
}

// The data item an item view holds, as T.
template <typename T>
const T* HeldAs(const Engine::Any& held) {
    // The held value is first read as a data item, then cast across to T, so T may be an interface
    // with no link to IDBItem, such as ILockable. An empty view, a value that is no data item and
    // an item that is no T all give null. The result is a plain pointer and keeps nothing alive.
    if (held.IsNull()) return nullptr;
    Engine::Ref<DB::IDBItem> item;
    if (held.TryGet(item)) return dynamic_cast<const T*>(item.get());
    return nullptr;
}

// The registered type's own name, else the readable C++ name without its scopes.
std::string ShortTypeName(const Engine::Any& held) {
    if (const Reflect::Type* type = Delegates::MemberTarget::RuntimeTypeOf(held)) return std::string(type->Name());
    const Engine::TypeIdentity* type = held.Type();
    // For a wrapper type that names an element, the element's name is the one wanted in the
    // message.
    if (type != nullptr && type->element != nullptr) type = type->element;
    std::string_view name = type != nullptr ? type->name : std::string_view("null");
    // Cuts after the last dot or colon: "Game::Parts::Wheel" becomes "Wheel". A name without
    // either is kept whole.
    const size_t scope = name.find_last_of(".:");
    if (scope != std::string_view::npos) name.remove_prefix(scope + 1);
    return std::string(name);
}

}  // namespace

const IGameNoticeable* GUIItemViewGameNoticeable::noticeable() const { return HeldAs<IGameNoticeable>(item()); }

bool GUIItemViewGameNoticeable::hasNoticeInfo() const {
    const IGameNoticeable* target = noticeable();
    // Two things can be absent: the item may not be noticeable at all, or it may be and still name
    // no notice.
    return target != nullptr && static_cast<bool>(target->noticeInfo());
}

Engine::Ref<GameNoticeInfo> GUIItemViewGameNoticeInfo::noticeInfo() const {
    // HeldAs gives a const pointer while Ref takes a mutable one, hence the cast. A view holding
    // something else yields an empty reference.
    return Engine::Ref<GameNoticeInfo>(const_cast<GameNoticeInfo*>(HeldAs<GameNoticeInfo>(item())));
}

void GUIItemViewGameNoticeInfo::OnUpdateItem() {
    const GameNotices* notices = AppModules::GetInstance<GameNotices>();
    // Without the module the notice is cleared, not left from the item before, so the badge falls
    // back to 0.
    _notice = Engine::Ref<GameNotice>(notices != nullptr ? notices->GetGameNotice(noticeInfo().get()) : nullptr);
    _poll.Stop();
    // The new notice is in place before the poll starts, because the poll's count goes through
    // noticesCount, which reads _notice.
    if (_notice && _notice->updateByTime()) StartPoll(_poll, *this, [this] { return noticesCount(); });
}

void GUIItemViewGameNoticeInfo::OnClear() {
    _poll.Stop();
    _notice = {};
}

void GUIItemViewTargetNotice::OnUpdateItem() {
    // Stopped first, since the early returns below must not leave the previous item's poll
    // running.
    _poll.Stop();
    const GameNotices* notices = AppModules::GetInstance<GameNotices>();
    // The notice is found by the noticeInfo field, not by the item, so it stays the same kind
    // whichever item is set.
    _notice = Engine::Ref<ItemNotice>(notices != nullptr ? notices->GetItemNotice(noticeInfo.get()) : nullptr);
    if (!_notice) return;
    if (!_notice->IsItemOfType(item())) {
        // Dropping the notice keeps the refused item from being passed to GetNoticesCount, and
        // makes sourceEnabled false.
        _notice = {};
        Engine::Log::Warning(
            Engine::Format("Notice {0} cant be used with type {1}",
                           noticeInfo ? noticeInfo->name() : std::string("null"), ShortTypeName(item())),
            Engine::Ref<Engine::Object>(this));
        return;
    }
    if (_notice->updateByTime()) StartPoll(_poll, *this, [this] { return noticesCount(); });
}

void GUIItemViewTargetNotice::OnClear() {
    _poll.Stop();
    _notice = {};
}

// Works on a copy, so a change to the result does not reach the view. An empty view gives a
// default ItemLockData.
ItemLockData GUIItemViewItemLockData::lockItem() const {
    const Engine::Any held = item();
    ItemLockData data;
    if (!held.IsNull()) held.TryGet(data);
    return data;
}

void GUIItemViewItemLockData::OnUpdateItem() {
    // Cleared before the lookup, so a row reused for a condition without a format does not keep
    // the last one's title and icon.
    _viewFormat = {};
    const ProfileLockers* lockers = AppModules::GetInstance<ProfileLockers>();
    const ProfileLocker* locker = lockers != nullptr ? lockers->GetLocker(lockerInfo().get()) : nullptr;
    if (locker != nullptr) {
        // The format is a component on the same scene node as the locker.
        _viewFormat = Engine::Ref<ProfileLockerViewFormat>(locker->sceneNode().GetComponent<ProfileLockerViewFormat>());
    }
}

int32_t GUIItemViewItemLockData::currentCount() const {
    ProfileLockers* lockers = AppModules::GetInstance<ProfileLockers>();
    if (lockers == nullptr) return 0;
    const ItemLockData data = lockItem();
    // Locker and target come from one copy of the condition, so they belong together.
    return lockers->GetCurrentProgress(data.lockerInfo.get(), data.item.get());
}

float GUIItemViewItemLockData::currentProgress() const {
    const int32_t count = targetCount();
    // Keeps a target count of 0 out of the division.
    if (count == 0) return 0.0f;
    // Both counts become floats before dividing, as 3 / 4 in integers would be 0 and not 0.75. A
    // count past the target is capped: 6 of 4 is 1.5 and shows as 1.0.
    return std::clamp(static_cast<float>(currentCount()) / static_cast<float>(count), 0.0f, 1.0f);
}

std::string GUIItemViewItemLockData::title() const {
    const ProfileLockerViewFormat* format = _viewFormat.get();
    return format != nullptr ? format->GetTitle(lockItem()) : std::string();
}

Engine::Ref<GUITextureInfo> GUIItemViewItemLockData::icon() const {
    const ProfileLockerViewFormat* format = _viewFormat.get();
    return format != nullptr ? format->GetIcon(lockItem()) : Engine::Ref<GUITextureInfo>();
}

const ILockable* GUIItemViewLockable::lockableItem() const { return HeldAs<ILockable>(item()); }

bool GUIItemViewLockable::hasLockItems() const {
    const ILockable* target = lockableItem();
    return target != nullptr && !target->lockItems().empty();
}

std::vector<ItemLockData> GUIItemViewLockable::lockItems() const {
    const ILockable* target = lockableItem();
    // The caller gets its own list, empty for an item that is not lockable.
    return target != nullptr ? target->lockItems() : std::vector<ItemLockData>();
}

void GUIItemViewLockable::G_Use() {
    // The lock is asked about at the press, so an item unlocked since the view was last drawn goes
    // straight to Release.
    if (locked()) {
        ShowLockers();
        return;
    }
    Release();
}

void GUIItemViewLockable::ShowLockers() {
    Engine::Ref<DB::IDBItem> held;
    const Engine::Any value = item();
    if (value.IsNull() || !value.TryGet(held)) return;
    // A held data item that is no DBItem reaches the popup call as an empty reference.
    GUIGame::ShowLockers(Engine::Ref<DB::DBItem>(dynamic_cast<DB::DBItem*>(held.get())));
}

// Does not test the lock itself; G_Use does that before coming here.
void GUIItemViewLockable::Release() {
    // A message may destroy this view: run a copy, stop when the view is gone.
    const Engine::Ref<GUIItemViewLockable> self(this);
    // Messages that edit _releaseMessages change the next run, not this one.
    std::vector<Delegates::MessageDelegate> messages = _releaseMessages;
    for (Delegates::MessageDelegate& message : messages) {
        // If the second of three messages destroys the view, the third is not run.
        if (self.get() == nullptr) return;
        Delegates::MessageDelegateUtils::Invoke(message);
    }
}

void GUIItemViewGameNoticeable::DescribeType(Reflect::Module& module) {
    using T = GUIItemViewGameNoticeable;
    // The registered names are strings of their own: renaming a C++ member leaves them as they
    // are, and changing a string breaks whatever looks it up.
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewGameNoticeable")
        .Base<GUIItemView>()
        .Property("noticieable", &T::noticieable)
        .Property("hasNoticeInfo", &T::hasNoticeInfo)
        .Property("hasNotices", &T::hasNotices)
        .Property("noticesCount", &T::noticesCount);
}

void GUIItemViewGameNoticeInfo::DescribeType(Reflect::Module& module) {
    using T = GUIItemViewGameNoticeInfo;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewGameNoticeInfo")
        .Base<GUIDBItemView>()
        .Field("_notice", &T::_notice, Reflect::Private)
        .Property("noticeInfo", &T::noticeInfo)
        .Property("noticesCount", &T::noticesCount)
        .Property("hasNotices", &T::hasNotices);
}

void GUIItemViewTargetNotice::DescribeType(Reflect::Module& module) {
    using T = GUIItemViewTargetNotice;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewTargetNotice")
        .Base<GUIItemView>()
        .Field("noticeInfo", &T::noticeInfo)
        .Field("_notice", &T::_notice, Reflect::Private)
        .Property("noticesCount", &T::noticesCount)
        .Property("hasNotices", &T::hasNotices);
}

void GUIItemViewItemLockData::DescribeType(Reflect::Module& module) {
    using T = GUIItemViewItemLockData;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewItemLockData")
        .Base<GUIItemView>()
        .Field("_viewFormat", &T::_viewFormat, Reflect::Private)
        .Property("lockItem", &T::lockItem)
        .Property("target", &T::target)
        .Property("lockerInfo", &T::lockerInfo)
        .Property("targetCount", &T::targetCount)
        .Property("currentCount", &T::currentCount)
        .Property("currentProgress", &T::currentProgress)
        .Property("currentProgressDone", &T::currentProgressDone)
        .Property("done", &T::done)
        .Property("title", &T::title)
        .Property("icon", &T::icon);
}

void GUIItemViewLockable::DescribeType(Reflect::Module& module) {
    using T = GUIItemViewLockable;
    // The release messages are marked Stored, unlike _notice and _viewFormat, which OnUpdateItem
    // finds again for each item.
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewLockable")
        .Base<GUIDBItemView>()
        .Field("_releaseMessages", &T::_releaseMessages, Reflect::Private | Reflect::Stored)
        .Property("lockable", &T::lockable)
        .Property("locked", &T::locked)
        .Property("hasLockItems", &T::hasLockItems)
        .Property("lockItems", &T::lockItems)
        .Method("G_Use", &T::G_Use)
        .Method("ShowLockers", &T::ShowLockers)
        .Method("Release", &T::Release);
}

}  // namespace Corvel::Brolt
