#pragma once

#include <memory>

#include "engine/core/ref.h"
#include "forms/binding/gui_view_data_source.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class Clans;
class IClanDataDetails;

// The clans screen: the player's clan, or the search while he has none.
class GUIViewClans : public Forms::Binding::GUIViewDataSource {
public:
    Engine::Ref<Clans> module() const;
    std::shared_ptr<IClanDataDetails> currentClanData() const;
    bool hasClan() const;

    // Sends the leave; the screen follows the clan module's answer.
    void LeaveClan();
    // Empties the clan details cache, so that every clan profile loads again.
    void ClearClanDataCache();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnClanChanged() { MarkAsChanged(); }
};

}  // namespace Corvel::Brolt
