#pragma once

#include <memory>
#include <string>

#include "forms/binding/gui_view_data_source.h"
#include "forms/gui_view.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {
class IUserDataDetails;
}

namespace Corvel::Brolt::Views {

// Another player's profile screen, opened with the argument "profileId". The record is
// asked of the detailed cache at every read: the local player's id answers the live local
// record at once, another id starts its load and the screen fills in when the cache says
// it changed. The frame stack keeps the id under "clanId" while the screen is covered.
class GUIViewUserProfile : public Forms::Binding::GUIViewDataSource,
                           public Forms::IGUIViewParamsHandler,
                           public Forms::IGUIViewSavable {
public:
    static constexpr const char* kProfileIdArg = "profileId";
    static constexpr const char* kSavedIdKey = "clanId";

    std::string _profileId;

    // None without an id, without the cache, and while another player's record loads.
    std::shared_ptr<IUserDataDetails> userData() const;
    bool hasUserData() const { return userData() != nullptr; }
    bool isCurrent() const;

    void OnParams(const Forms::GUIFormArgArrayPtr& argArray) override;
    void OnLoadData(const Json::HashPtr& data) override;
    void OnSaveData(const Json::HashPtr& data) override;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnDataSourceChanged() { MarkAsChanged(); }
};

}  // namespace Corvel::Brolt::Views
