#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/time_source.h"
#include "engine/lang/any.h"
#include "engine/lang/shared_object.h"
#include "forms/forms_test_support.h"
#include "forms/gui_view.h"
#include "forms/lists/gui_list.h"
#include "forms/lists/gui_list_layouts.h"
#include "forms/views/gui_item_view.h"

namespace ListsTestSupport {

// A list item equal to any other of the same key; `label` tells equal objects apart.
class Item : public Engine::SharedObject {
public:
    Item(int32_t key, std::string label) : key(key), label(std::move(label)) {}
    int32_t key;
    std::string label;
    bool Equals(const Engine::SharedObject& other) const override {
        const auto* item = dynamic_cast<const Item*>(&other);
        return item != nullptr && item->key == key;
    }
    int32_t GetHashCode() const override { return key; }
};
class SpecialItem : public Item {
public:
    using Item::Item;
};

Engine::Any MakeItem(int32_t key, const std::string& label = "");
Engine::Any MakeSpecial(int32_t key);
std::vector<Engine::Any> MakeItems(std::initializer_list<int32_t> keys);
// "<key>" of an item, "-" for none.
std::string KeyOf(const Engine::Any& item);

// An item view that notes its hooks in the journal ("update <key>", "clear", "show",
// "hide", "params <key>"), takes the item of the "Item" argument as a binding would, and
// moves the real-time clock by `makeCost` seconds when it is made.
class LogView : public Corvel::GUIItemView, public Corvel::Forms::IGUIViewParamsHandler {
public:
    static inline double makeCost = 0.0;
    static inline int32_t made = 0;
    static inline Engine::ManualTimeSource* clock = nullptr;
    int32_t updates = 0;

    void OnParams(const Corvel::Forms::GUIFormArgArrayPtr& argArray) override;

protected:
    void Awake() override;
    void OnUpdateItem() override;
    void OnClear() override;
    void OnShow() override;
    void OnHide() override;
};

// A grid list whose layout and hooks are counted.
class CountingGrid : public Corvel::GUIListGrid {
public:
    int32_t layouts = 0;
    std::vector<int32_t> laidOut;

    using GUIListGrid::UpdateElementsPosition;
    void UpdateElementsPosition(std::span<Engine::Transform* const> transforms) override;
};

// Items: forms "Items/Row" (a screen form with a DBResource naming it and a LogView child),
// "Items/Card" (a list item form with a DBResource and a LogView child), "Items/Bare"
// (a list item form and a LogView, no DBResource), and the list item info "Items/Pooled"
// (pool count 3, the Card template's shape).
class ListsFixture : public FormsTests::FormsFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string WriteExtraItems() override;

    Engine::Ref<Corvel::Forms::IGUIFormInfo> FormInfo(const std::string& name) const { return Info(name); }
    // A node "List" with a simple provider for the form (none for "") and a counting grid.
    CountingGrid& MakeList(const std::string& form = "Row");
    // The journal's entries, then clears it.
    std::vector<std::string> TakeJournal();
    // Nodes under the list's node named "<name>@ListItem" (prototypes).
    static int32_t CountChildrenNamed(const Engine::Transform& root, const std::string& name);
};

}  // namespace ListsTestSupport
