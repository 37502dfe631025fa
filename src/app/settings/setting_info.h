#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/db/db_item.h"
#include "app/stores/db_store.h"
#include "engine/core/ref.h"
#include "engine/lang/event.h"

namespace Corvel::Brolt {

// A data item that keeps one number ("value") and one text ("text") in its store's working
// copy, with defaults for what is not stored. Every setter compares first: only a real
// change is written, and only a real change raises `settingChanged`. Nothing here commits
// or saves: the device sees a change at the next store save.
class SettingInfo : public DB::DBItemWithStorage {
public:
    static constexpr std::string_view ValueKey = "value";
    static constexpr std::string_view TextKey = "text";

    // Raised after every stored change of any setting.
    static inline Engine::Event<SettingInfo*> settingChanged;

    float single() const;
    void set_single(float value);
    std::string text() const;
    void set_text(std::string_view value);
    bool boolean() const { return single() > 0.0f; }
    void set_boolean(bool value);
    // `single` truncated toward zero (saturating at the int32 range).
    int32_t int32() const;
    void set_int32(int32_t value);
    Engine::Ref<DB::DBItem> item() const { return GetItem<DB::DBItem>(); }
    // Stores the item's name; none leaves an empty entry, so `text` reads its default.
    void set_item(const Engine::Ref<DB::DBItem>& value);
    // Something is stored under "value" or "text".
    bool writed() const;

    // The item of T named by `text`, else the default item as a T.
    template <typename T>
    Engine::Ref<T> GetItem() const {
        const std::string name = text();
        if (!name.empty()) {
            if (Engine::Ref<T> found = DB::DBList::GetItem<T>(name)) return found;
        }
        return DB::Detail::AsItem<T>(Engine::Ref<DB::IDBItem>(_defaultItem));
    }

    static void DescribeType(Engine::Reflect::Module& module);

    float _defaultValue = 0.0f;
    std::string _defaultText;
    Engine::Ref<DB::DBItem> _defaultItem;

private:
    void Changed();
};

// One application setting; its template holds the setting component that applies it.
class AppSettingInfo : public SettingInfo {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

// A kind of quality level; data only.
class QualityInfo : public DB::DBItem {
public:
    std::string key;
    int32_t id = 0;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
