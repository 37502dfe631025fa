#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/lang/any.h"
#include "engine/lang/shared_object.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"
#include "engine/widgets/widget_panel.h"
#include "engine/widgets/widget_scroll_view.h"
#include "forms/lists/gui_list_item_form.h"
#include "forms/lists/gui_list_layouts.h"
#include "forms/lists/i_gui_list_item_provider.h"
#include "widgets/placement/placement_fixture.h"

namespace WidgetListsFixtures {

// A list item compared by identity; `key` names it in messages.
class Item : public Engine::SharedObject {
public:
    explicit Item(int32_t key) : key(key) {}
    int32_t key;
    std::string ToString() const override { return "item " + std::to_string(key); }
};

inline Engine::Any MakeItem(int32_t key) { return Engine::Any(std::make_shared<Item>(key)); }
inline std::vector<Engine::Any> MakeItems(int32_t count) {
    std::vector<Engine::Any> items;
    for (int32_t i = 0; i < count; ++i) items.push_back(MakeItem(i));
    return items;
}

// Makes a bare list item form per new item (reusing free ones); `dress` adds its parts.
class FormProvider : public Engine::Behaviour, public Corvel::Forms::Lists::IGUIListItemProvider {
public:
    std::function<void(Engine::SceneNode&, const Engine::Any&)> dress;

    bool GetListItem(Corvel::Pooling::SceneNodePoolManager& poolManager,
                     std::span<const Engine::Ref<Corvel::Forms::Lists::GUIListItemForm>> freeForms,
                     const Engine::Any& item, Engine::Ref<Corvel::Forms::Lists::GUIListItemForm>& listItem) override {
        (void)poolManager;
        if (!freeForms.empty()) {
            listItem = freeForms.front();
            return true;
        }
        Engine::SceneNode& node = Engine::SceneNode::Create("Form");
        auto& form = node.AddComponent<Corvel::Forms::Lists::GUIListItemForm>();
        if (dress) dress(node, item);
        listItem = Engine::Ref<Corvel::Forms::Lists::GUIListItemForm>(&form);
        return true;
    }
};

// A fixed-cell grid that puts element i at x = i × cellWidth on one row.
class RowGrid : public Corvel::GUIListGrid {
public:
    using GUIListGrid::UpdateElementsPosition;
    void UpdateElementsPosition(std::span<Engine::Transform* const> transforms) override {
        for (size_t i = 0; i < transforms.size(); ++i) {
            transforms[i]->set_localPosition(Engine::Vector3(cellWidth * static_cast<float>(i), 0.0f, 0.0f));
        }
    }
};

// A clipped scroll view under the widget root, content free to leave its bounds.
class ScrollFixture : public PlacementFixtures::PlacementTest {
protected:
    void MakeView(float width, float height, Engine::Vector2 softness,
                  Engine::WidgetScrollView::Movement movement = Engine::WidgetScrollView::Movement::Vertical) {
        view = &Child(*rootNode, "View");
        panel = &view->AddComponent<Engine::WidgetPanel>();
        panel->set_clipping(Engine::WidgetPanel::Clipping::SoftClip);
        panel->set_clipRegion(Engine::Vector4(0.0f, 0.0f, width, height));
        panel->set_clipSoftness(softness);
        scroll = &view->AddComponent<Engine::WidgetScrollView>();
        scroll->set_movement(movement);
        scroll->set_restrictWithinPanel(false);
    }
    // A node under `parent` with a provider (dressing each form by `dress`), then list T.
    template <typename T>
    T& MakeList(Engine::SceneNode& parent, std::function<void(Engine::SceneNode&, const Engine::Any&)> dress) {
        Engine::SceneNode& node = Child(parent, "List");
        node.AddComponent<FormProvider>().dress = std::move(dress);
        return node.AddComponent<T>();
    }
    // Each form gets a centred sprite child of that size.
    std::function<void(Engine::SceneNode&, const Engine::Any&)> SpriteForms(int32_t width, int32_t height) {
        return
            [this, width, height](Engine::SceneNode& node, const Engine::Any&) { Sprite(node, "Look", width, height); };
    }

    Engine::SceneNode* view = nullptr;
    Engine::WidgetPanel* panel = nullptr;
    Engine::WidgetScrollView* scroll = nullptr;
};

}  // namespace WidgetListsFixtures
