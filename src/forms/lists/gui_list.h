#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/pooling/scene_node_pool_manager.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/lang/any.h"
#include "engine/lang/event.h"
#include "forms/lists/gui_list_item_form.h"
#include "forms/lists/i_gui_list.h"
#include "forms/lists/utils/gui_list_form_creator.h"
#include "forms/lists/utils/gui_list_free_form_container.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Forms::Lists {

// A row of list item forms, one per item, placed by the subclass (the layout).
//
// An update (SetItems) keeps the forms whose item is still present as they are (not
// hidden, not shown again, their item not set again), hides and empties the others, asks
// the item providers of the list's node for the new items' forms one per step, and gives
// back to the pools what was not reused. With `asyncMode`, on an active and enabled list,
// the steps run on the list under the job loop's frame budget; otherwise all of them run
// inside SetItems. A newer SetItems, a disable or the list's destruction ends a running
// update where it is: every step checks, after each call out, that it is still the
// current update of a live list.
class GUIList : public Engine::Behaviour, public IGUIList {
public:
    struct ElementData : IGUIListElement {
        Engine::Ref<GUIListItemForm> listItem;
        int32_t index = 0;
        Engine::Any item_;

        // The form's transform, or none: read through the form rather than kept, since
        // every handle copy costs an atomic count and a long list makes thousands.
        Engine::Transform* transform() const {
            GUIListItemForm* form = listItem.get();
            return form != nullptr ? &form->transform() : nullptr;
        }
        const Engine::Any& item() const override { return item_; }
        Engine::Ref<GUIListItemForm> form() const override { return listItem; }
    };
    // The items of one SetItems, copied when it was called.
    struct UpdateListData {
        std::vector<Engine::Any> list;
    };
    // Live read-only views over the elements (they must not outlive the list).
    class ListItems {
    public:
        explicit ListItems(const GUIList& list) : list_(&list) {}
        int32_t size() const { return static_cast<int32_t>(list_->_elements.size()); }
        Engine::Ref<GUIListItemForm> operator[](int32_t index) const {
            return list_->_elements.at(static_cast<size_t>(index)).listItem;
        }

    private:
        const GUIList* list_;
    };
    class Items {
    public:
        explicit Items(const GUIList& list) : list_(&list) {}
        int32_t size() const { return static_cast<int32_t>(list_->_elements.size()); }
        const Engine::Any& operator[](int32_t index) const {
            return list_->_elements.at(static_cast<size_t>(index)).item_;
        }

    private:
        const GUIList* list_;
    };

    // When an update starts and when it ends.
    Engine::Event<> stateChanged;
    // When an update has finished and the elements are final.
    Engine::Event<> listChanged;
    // After every layout of the elements.
    Engine::Event<> listReposition;
    bool asyncMode = false;

    void SetItems(std::span<const Engine::Any> collection) override;
    void AddItems(std::span<const Engine::Any> items);
    // Every item equal to one of `items` goes, all occurrences.
    void RemoveItems(std::span<const Engine::Any> items);
    void Clear();
    GUIListElements GetCurrentElements() const override { return GUIListElements(*this); }
    ListItems currentListItems() const { return ListItems(*this); }
    Items currentElements() const { return Items(*this); }
    bool isUpdating() const { return _isUpdating; }
    Pooling::SceneNodePoolManager* poolManager() const { return _poolManager.get(); }

    // Lays out the elements that have a form, tells each form, then raises listReposition.
    void UpdateElementsPosition();
    // The layout: places the given transforms, in element order.
    virtual void UpdateElementsPosition(std::span<Engine::Transform* const> transforms) = 0;
    void CheckInit() { Init(); }
    // Gives the forms still held free back to their pools.
    void ClearUpdatingCache() { _freeFormContainer.RecycleFreeForms(); }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override { Init(); }
    void OnEnable() override { Init(); }
    void OnDisable() override;
    void OnDestroy() override;

    virtual void Initialization() {}
    virtual void OnUpdateItems(const UpdateListData& data) { (void)data; }
    void OnStateChanged() { stateChanged.Invoke(); }
    void OnListChanged() { listChanged.Invoke(); }

    int32_t ElementCount() const override { return static_cast<int32_t>(_elements.size()); }
    const IGUIListElement& ElementAt(int32_t index) const override { return _elements.at(static_cast<size_t>(index)); }

private:
    void Init();
    Engine::Routine C_Update(int32_t generation);
    // Makes the form the element's, at its index, named after its position.
    void Place(ElementData& element, Engine::Ref<GUIListItemForm> form);

    std::vector<ElementData> _elements;
    bool _isInit = false;
    std::unique_ptr<Pooling::SceneNodePoolManager> _poolManager;
    Utils::GUIListFormCreator _formCreator;
    Utils::GUIListFreeFormContainer _freeFormContainer;
    bool _isUpdating = false;
    // Reused from update to update: the snapshot, the gathered items of AddItems and
    // RemoveItems, the transforms handed to the layout, the node-name text.
    UpdateListData snapshot_;
    std::vector<Engine::Any> scratch_;
    std::vector<Engine::Transform*> transforms_;
    std::string nameBuffer_;
    // Counts updates, disables and the destruction; a running update that sees a newer
    // value stops.
    int32_t generation_ = 0;
};

}  // namespace Corvel::Forms::Lists
