#pragma once

#include <memory>
#include <string>

#include "forms/binding/gui_view_data_source.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class IClanDataDetails;

// A clan's profile by the form argument "clanId", kept under "clanId" while a stacked screen
// covers it. Its record comes from the clan details cache, which loads it; the screen
// redraws when the cache's load ends. Without an id it shows no clan and asks for none.
class GUIViewClanProfile : public Forms::Binding::GUIViewDataSource,
                           public virtual Forms::IGUIViewParamsHandler,
                           public virtual Forms::IGUIViewSavable {
public:
    static constexpr const char* kClanIdKey = "clanId";

    // None until loaded, and without an id.
    std::shared_ptr<IClanDataDetails> clanData() const;
    bool hasClanData() const { return clanData() != nullptr; }
    // A record is loaded and it is the player's clan.
    bool isCurrent() const;
    const std::string& clanId() const { return _clanId; }

    void OnParams(const Forms::GUIFormArgArrayPtr& argArray) override;
    void OnSaveData(const Json::HashPtr& data) override;
    void OnLoadData(const Json::HashPtr& data) override;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnClanChanged() { MarkAsChanged(); }

    std::string _clanId;
};

}  // namespace Corvel::Brolt
