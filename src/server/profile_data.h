#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/db/db_item.h"
#include "app/db/json_db_item_utils.h"
#include "core/json/hash.h"
#include "core/json/json_values_utils.h"
#include "engine/lang/date_time.h"
#include "server/i_unique.h"

namespace Corvel::Brolt {

// The player's profile as the game server keeps it: one flat key/value object from the
// login, with later changes merged in. Loaders read it; only SetChanges writes it.
class ServerProfileData {
public:
    static constexpr std::string_view ItemChar = "@";

    ServerProfileData() : _data(std::make_shared<Json::Hash>()) {}
    ServerProfileData(Json::HashPtr data, std::string id)
        : _data(data ? std::move(data) : std::make_shared<Json::Hash>()), _id(std::move(id)) {}

    const Json::Hash& data() const { return *_data; }
    const std::string& id() const { return _id; }

    // item + "@" + key: where an item's values sit in the flat profile.
    static std::string GetKey(std::string_view item, std::string_view key) {
        std::string result(item);
        result += ItemChar;
        result += key;
        return result;
    }

    // A missing key or a value of another kind gives the default.
    bool GetBool(std::string_view key, bool defaultValue = false) const {
        return Json::JsonValuesUtils::GetBool(*_data, key, defaultValue);
    }
    int32_t GetInt32(std::string_view key, int32_t defaultValue = 0) const {
        return Json::JsonValuesUtils::GetInt32(*_data, key, defaultValue);
    }
    float GetSingle(std::string_view key, float defaultValue = 0) const {
        return Json::JsonValuesUtils::GetSingle(*_data, key, defaultValue);
    }
    std::string GetString(std::string_view key, std::string defaultValue = {}) const {
        return Json::JsonValuesUtils::GetString(*_data, key, std::move(defaultValue));
    }
    Engine::DateTime GetDateTime(std::string_view key, Engine::DateTime defaultValue = Engine::DateTime()) const {
        return Json::JsonValuesUtils::GetDateTime(*_data, key, defaultValue);
    }
    // A data item stored by its name.
    template <typename T>
    Engine::Ref<T> GetDBItem(std::string_view key, Engine::Ref<T> defaultValue = {}) const {
        return DB::JsonDBItemUtils::GetDBItem<T>(*_data, key, std::move(defaultValue));
    }

    // The object under `key`, added empty to the data when missing or not an object: the
    // loaders share one profile, and a loader may fill in its own missing section.
    Json::JsonObjectPtr GetObjectOrCreate(std::string_view key) const {
        return Json::JsonValuesUtils::GetChildOrCreate(*_data, key);
    }

    // Writes each top-level member over the data: present keys are overwritten (a nested
    // object replaced whole), new ones added, none removed.
    void SetChanges(const Json::JsonObject& changes) {
        for (const auto& [key, value] : changes) _data->SetValue(key, value);
    }

private:
    Json::HashPtr _data;
    std::string _id;
};

// What a reload hands the loaders: the profile of the current login, whether it is a new
// login, and the raw change lists received since the last reload, in arrival order.
class ProfileReloadData {
public:
    explicit ProfileReloadData(std::shared_ptr<const ServerProfileData> profileData)
        : _profileData(std::move(profileData)) {}

    bool reset = false;
    std::vector<Json::HashPtr> customChangesList;
    std::vector<Json::HashPtr> profileChangesList;

    const ServerProfileData& profileData() const { return *_profileData; }
    const std::shared_ptr<const ServerProfileData>& profileDataPtr() const { return _profileData; }

    // Empties both lists; `reset` and the profile stay.
    void Clear() {
        customChangesList.clear();
        profileChangesList.clear();
    }

private:
    std::shared_ptr<const ServerProfileData> _profileData;
};

// A module that wants the whole login reply, once per login, before any profile loader.
class ILoginResultLoader {
public:
    virtual ~ILoginResultLoader() = default;
    virtual void LoadLoginResult(const Json::JsonObject& data) = 0;
};

// A module that reloads its state from the profile: `reset` true on a new login (drop the
// previous state), false after changes.
class IProfileLoader {
public:
    virtual ~IProfileLoader() = default;
    virtual void Reload(bool reset, const ServerProfileData& data) = 0;
};

// As IProfileLoader, also seeing the raw change lists.
class IProfileCustomLoader {
public:
    virtual ~IProfileCustomLoader() = default;
    virtual void Reload(const ProfileReloadData& reloadData) = 0;
};

// A per-item entry whose values sit in the profile under the item's key.
template <typename T>
class ItemEntry {
public:
    explicit ItemEntry(Engine::Ref<T> info) : info(std::move(info)) {}
    virtual ~ItemEntry() = default;

    Engine::Ref<T> info;

    virtual std::string itemKey() const = 0;
    std::string GetItemKey(std::string_view key) const { return ServerProfileData::GetKey(itemKey(), key); }
};

// An entry keyed by its data item's name.
template <typename T>
class DBItemEntry : public ItemEntry<T> {
public:
    using ItemEntry<T>::ItemEntry;
    std::string itemKey() const override { return this->info ? this->info->name() : std::string(); }
};

// An entry keyed by the unique name of its item.
template <typename T>
class UniqueItemEntry : public ItemEntry<T> {
public:
    using ItemEntry<T>::ItemEntry;
    std::string itemKey() const override {
        const IUnique* unique = this->info.get();
        return unique ? unique->name() : std::string();
    }
};

}  // namespace Corvel::Brolt
