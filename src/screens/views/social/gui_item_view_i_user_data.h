#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/ref.h"
#include "engine/lang/any.h"
#include "engine/lang/errors.h"
#include "forms/views/gui_item_view.h"
#include "social/users/user_data.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {
class AvatarInfo;
class CountryInfo;
class GameDivisionInfo;
}  // namespace Corvel::Brolt

namespace Corvel::Brolt::Views {

// The user record an item holds, as T. A boxed record converts only to its exact pointer
// type, and the screens hand records on as whichever user interface their source gives
// (a profile screen's detailed record, a list's short one), so each of the user interfaces
// is tried and cast: none for an empty item; the invalid-cast error for an item that is no
// user record or a record that is no T.
template <typename T>
std::shared_ptr<T> UserRecordOf(const Engine::Any& item) {
    if (item.IsNull()) return nullptr;
    if (item.Is<std::shared_ptr<T>>()) return item.As<std::shared_ptr<T>>();
    std::shared_ptr<IServerItem> record;
    if (item.Is<std::shared_ptr<IUserShortData>>()) {
        record = item.As<std::shared_ptr<IUserShortData>>();
    } else if (item.Is<std::shared_ptr<IUserData>>()) {
        record = item.As<std::shared_ptr<IUserData>>();
    } else if (item.Is<std::shared_ptr<IUserDataDetails>>()) {
        record = item.As<std::shared_ptr<IUserDataDetails>>();
    } else if (item.Is<std::shared_ptr<IUserDataClan>>()) {
        record = item.As<std::shared_ptr<IUserDataClan>>();
    } else {
        return item.As<std::shared_ptr<T>>();
    }
    std::shared_ptr<T> cast = std::dynamic_pointer_cast<T>(record);
    if (record && !cast) throw Engine::InvalidCastException();
    return cast;
}

// A player row: its item is the user record (a std::shared_ptr<IUserData>), read live at
// every read, so the local player's row follows the profile.
class GUIItemViewIUserData : public GUIItemView {
public:
    // None for an empty view; an item that is no user record raises the invalid-cast error.
    std::shared_ptr<IUserData> userData() const;
    std::string id() const;
    std::string userName() const;
    Engine::Ref<AvatarInfo> userAvatar() const;
    int32_t rating() const;
    // The division of the user's rating in the current season.
    Engine::Ref<GameDivisionInfo> division() const;
    bool isLocalPlayer() const;
    // The user's country, or the profile's default one for a user without one.
    Engine::Ref<CountryInfo> country() const;
    Engine::Ref<CountryInfo> defaultCountry() const;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt::Views
