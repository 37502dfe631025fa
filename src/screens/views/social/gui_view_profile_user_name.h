#pragma once

#include <string>

#include "forms/binding/gui_view_data_source.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// The name editor of the profile screen. The edited name starts as the profile's name at
// every show and every refresh; the server checks the name it is sent, the length test
// here only keeps the button from sending what it would refuse.
class GUIViewProfileUserName : public Forms::Binding::GUIViewDataSource {
public:
    std::string _userName;

    const std::string& userName() const { return _userName; }
    void set_userName(const std::string& value);
    // Not empty, and between the profile's shortest and longest name, counted in UTF-16
    // code units, both included.
    bool canApplyUserName() const;

    // Sends the edited name; the profile's name changes when the reply's changes arrive.
    void G_ApplyUserName();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnShow() override;
    void OnRefresh() override;

private:
    void ResetUserName();
};

}  // namespace Corvel::Brolt
