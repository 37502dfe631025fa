#pragma once

#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/db/db_item.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/lang/any.h"
#include "engine/lang/dictionary.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class GameNotices;

// One app-wide badge counter; its template carries a GameNotice.
class GameNoticeInfo : public DB::DBItem {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

// One per-item badge counter; its template carries an ItemNotice.
class ItemNoticeInfo : public DB::DBItem {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

// A data item that shows a badge; none when it shows nothing.
class IGameNoticeable {
public:
    virtual ~IGameNoticeable() = default;
    virtual Engine::Ref<GameNoticeInfo> noticeInfo() const = 0;
};

// A count of things waiting in one area of the game. Counts are never stored: every read
// asks the profile modules.
class GameNotice : public Engine::Behaviour {
public:
    // Views poll the count once a second.
    virtual bool updateByTime() const { return false; }
    virtual bool HasNotices() { return GetNoticesCount() > 0; }
    virtual int32_t GetNoticesCount() = 0;
    // Called once after creation, when every item notice exists.
    virtual void Init(GameNotices& notices) { (void)notices; }

    static void DescribeType(Engine::Reflect::Module& module);
};

// A count of things waiting on one given item.
class ItemNotice : public Engine::Behaviour {
public:
    virtual bool updateByTime() const { return false; }
    // The kind of item counted for; the base counts for any item.
    virtual const std::type_info& GetItemType() const { return typeid(Engine::Any); }
    // The item is of the item type or derives from it; the base takes any item.
    virtual bool IsItemOfType(const Engine::Any& item) const { return !item.IsNull(); }
    virtual bool HasNotices(const Engine::Any& item) { return GetNoticesCount(item) > 0; }
    virtual int32_t GetNoticesCount(const Engine::Any& item) = 0;

    static void DescribeType(Engine::Reflect::Module& module);
};

class EmptyGameNotice : public GameNotice {
public:
    int32_t GetNoticesCount() override { return 0; }
    static void DescribeType(Engine::Reflect::Module& module);
};

// The item notice summed over every registered data item of one type. The items are chosen
// once, at Init, so a count is one pass over a fixed list.
class DBItemsNotice : public GameNotice {
public:
    // A stored type name ("{full name},{module}").
    std::string _itemTypeName;
    Engine::Ref<ItemNoticeInfo> _itemNoticeInfo;
    std::vector<Engine::Ref<DB::IDBItem>> _items;
    Engine::Ref<ItemNotice> _notice;

    // Without its item notice, no notices: false and 0.
    bool updateByTime() const override;
    bool HasNotices() override;
    int32_t GetNoticesCount() override;
    void Init(GameNotices& notices) override;

    static void DescribeType(Engine::Reflect::Module& module);
};

// 1 for a bike part the player has not looked at yet.
class IsNewBikePartNotice : public ItemNotice {
public:
    const std::type_info& GetItemType() const override;
    bool IsItemOfType(const Engine::Any& item) const override;
    int32_t GetNoticesCount(const Engine::Any& item) override;

    static void DescribeType(Engine::Reflect::Module& module);
};

// The item notice summed over the parts the player owns now. The parts are server items,
// not data items, and they come and go with every login and reload, so they are read from
// the bike profile at each count rather than chosen once.
class ProfileBikePartsNotice : public GameNotice {
public:
    Engine::Ref<ItemNoticeInfo> _itemNoticeInfo;
    Engine::Ref<ItemNotice> _notice;

    // Without its item notice or the bike profile, no notices: false and 0.
    bool updateByTime() const override;
    bool HasNotices() override;
    int32_t GetNoticesCount() override;
    void Init(GameNotices& notices) override;

    static void DescribeType(Engine::Reflect::Module& module);
};

// The module holding one notice per notice item, made at Awake and kept for the run.
class GameNotices : public Engine::Behaviour {
public:
    Engine::Dictionary<Engine::Ref<ItemNoticeInfo>, Engine::Ref<ItemNotice>> _itemNotices;
    Engine::Dictionary<Engine::Ref<GameNoticeInfo>, Engine::Ref<GameNotice>> _gameNotices;

    GameNotice* GetGameNotice(const GameNoticeInfo* info) const;
    ItemNotice* GetItemNotice(const ItemNoticeInfo* info) const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
};

class GameNoticeableUtils {
public:
    GameNoticeableUtils() = delete;
    // None without a notice item; "No notices manager" (warning) and none without the module.
    static GameNotice* GetNotice(const IGameNoticeable* target);
    static bool HasNotices(const IGameNoticeable* target);
    static int32_t GetNoticesCount(const IGameNoticeable* target);
};

}  // namespace Corvel::Brolt
