#pragma once

#include <memory>
#include <vector>

#include "bike/rider/rider_data.h"
#include "engine/core/ref.h"
#include "forms/binding/gui_view_data_source.h"
#include "forms/views/gui_item_view.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class ProfileSuitEntry;

// The rider screen's suit list: the enabled suits by name.
class GUIViewSuits : public Forms::Binding::GUIViewDataSource {
public:
    std::vector<Engine::Ref<RiderSuitInfo>> suits() const;

    static void DescribeType(Engine::Reflect::Module& module);
};

// One suit row: the suit, the profile's entry of it and its styles by index.
class GUIItemViewSuitInfo : public GUIDBItemView {
public:
    // None for an item of another kind.
    Engine::Ref<RiderSuitInfo> suitInfo() const;
    // None without the riders module or for a suit without an entry.
    std::shared_ptr<ProfileSuitEntry> suitEntry() const;
    std::vector<Engine::Ref<RiderSuitStyleInfo>> styles() const;

    static void DescribeType(Engine::Reflect::Module& module);
};

// One style row.
class GUIItemViewRiderSuitStyleInfo : public GUIDBItemView {
public:
    // None for an item of another kind.
    Engine::Ref<RiderSuitStyleInfo> styleInfo() const;
    // Kept for old screens: it only warns "Obsolete"; styles are sold by the price views.
    void Buy();

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
