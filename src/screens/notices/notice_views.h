#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "binding/delegates/message_delegate.h"
#include "core/jobs/routine_singleton.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/lang/any.h"
#include "forms/views/gui_item_view.h"
#include "screens/notices/game_notices.h"
#include "server/profile_lockers.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel {
class GUITextureInfo;
}

namespace Corvel::Brolt {

class ProfileLockerViewFormat;

// The badge of an item that names an app-wide notice (a menu element).
class GUIItemViewGameNoticeable : public GUIItemView {
public:
    Engine::Any noticieable() const { return item(); }
    // The item, when it shows notices; none otherwise.
    const IGameNoticeable* noticeable() const;
    bool hasNoticeInfo() const;
    bool hasNotices() const { return GameNoticeableUtils::HasNotices(noticeable()); }
    int32_t noticesCount() const { return GameNoticeableUtils::GetNoticesCount(noticeable()); }

    static void DescribeType(Engine::Reflect::Module& module);
};

// The badge of one notice item; polls once a second when its notice asks for it.
class GUIItemViewGameNoticeInfo : public GUIDBItemView {
public:
    Engine::Ref<GameNotice> _notice;

    Engine::Ref<GameNoticeInfo> noticeInfo() const;
    // Without its notice, no notices: false and 0.
    int32_t noticesCount() const { return _notice ? _notice->GetNoticesCount() : 0; }
    bool hasNotices() const { return _notice && _notice->HasNotices(); }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnUpdateItem() override;
    void OnClear() override;

private:
    Utils::RoutineSingleton _poll;
};

// The badge of any item under one item notice set in the scene. An item the notice cannot
// count is refused once per item set, and the view is then disabled as a source.
class GUIItemViewTargetNotice : public GUIItemView {
public:
    Engine::Ref<ItemNoticeInfo> noticeInfo;
    Engine::Ref<ItemNotice> _notice;

    int32_t noticesCount() const { return _notice ? _notice->GetNoticesCount(item()) : 0; }
    bool hasNotices() const { return _notice && _notice->HasNotices(item()); }
    bool sourceEnabled() const override { return GUIItemView::sourceEnabled() && static_cast<bool>(_notice); }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnUpdateItem() override;
    void OnClear() override;

private:
    Utils::RoutineSingleton _poll;
};

// A lock row: one condition with its progress, text and icon.
class GUIItemViewItemLockData : public GUIItemView {
public:
    // The view format of the condition's locker; none when it has no locker or the locker
    // no format, and then the row has the empty title and no icon.
    Engine::Ref<ProfileLockerViewFormat> _viewFormat;

    ItemLockData lockItem() const;
    Engine::Ref<DB::DBItem> target() const { return lockItem().item; }
    Engine::Ref<ProfileLockerInfo> lockerInfo() const { return lockItem().lockerInfo; }
    int32_t targetCount() const { return lockItem().count; }
    int32_t currentCount() const;
    float currentProgress() const;
    bool currentProgressDone() const { return currentProgress() >= 1.0f; }
    bool done() const { return currentCount() >= targetCount(); }
    std::string title() const;
    Engine::Ref<GUITextureInfo> icon() const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnUpdateItem() override;
    void OnClear() override { _viewFormat = {}; }
};

// An item with unlock conditions: its lock state, and the buttons that open the lock popup
// or run the release messages.
class GUIItemViewLockable : public GUIDBItemView {
public:
    std::vector<Delegates::MessageDelegate> _releaseMessages;

    Engine::Any lockable() const { return item(); }
    const ILockable* lockableItem() const;
    bool locked() const { return LocakableUtils::IsLocked(lockableItem()); }
    bool hasLockItems() const;
    std::vector<ItemLockData> lockItems() const;

    // Locked: the lock popup; unlocked: Release.
    void G_Use();
    void ShowLockers();
    // Every release message, in order.
    void Release();

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
