#pragma once

#include <memory>

#include "forms/views/gui_item_view.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {
class IClanData;
class IUserDataClan;
}  // namespace Corvel::Brolt

namespace Corvel::Brolt::Views {

// A clan member row: its item is the user record (a std::shared_ptr<IUserDataClan>). While
// enabled it re-notifies on every change of the current clan, so the kick button follows
// the local member's role.
class GUIItemViewIUserDataClan : public GUIItemView {
public:
    std::shared_ptr<IUserDataClan> userData() const;
    std::shared_ptr<IClanData> clanData() const;
    bool hasClan() const { return clanData() != nullptr; }
    bool canManageClanMember() const;

    // Asks the server to remove the user from the current clan; the server decides whether
    // the local member may, and the result arrives through the clan events.
    void KickFromClan();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnClanChanged() { MarkAsChanged(); }
};

}  // namespace Corvel::Brolt::Views
