#include "forms/lists/gui_list.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "core/jobs/async_job_loop.h"
#include "core/pooling/pool_utils.h"
#include "engine/core/application.h"
#include "engine/core/scene_node.h"
#include "engine/lang/shared_object.h"

namespace Corvel::Forms::Lists {

namespace {

// Stores `from` in `to` unless `to` already holds that very shared object: a re-set of
// the same objects then copies no handle (each copy is an atomic count).
void StoreItem(Engine::Any& to, const Engine::Any& from) {
    const Engine::SharedObject* held = to.GetIfShared<Engine::SharedObject>();
    if (held != nullptr && held == from.GetIfShared<Engine::SharedObject>()) return;
    to = from;
}

}  // namespace

void GUIList::Init() {
    if (_isInit) return;
    _isInit = true;
    _poolManager = std::make_unique<Pooling::SceneNodePoolManager>(transform());
    for (const Engine::Ref<Pooling::Private::SceneNodePool>& pool : _poolManager->pools()) {
        if (Pooling::Private::SceneNodePool* live = pool.get()) live->sceneNode().SetActive(true);
    }
    _formCreator.CollectProvidersFromListComponent(*this);
    Initialization();
}

void GUIList::SetItems(std::span<const Engine::Any> collection) {
    // The caller may pass the snapshot itself back.
    std::vector<Engine::Any>& list = snapshot_.list;
    if (collection.data() != list.data()) {
        const size_t common = std::min(list.size(), collection.size());
        for (size_t i = 0; i < common; ++i) StoreItem(list[i], collection[i]);
        if (collection.size() < list.size()) {
            list.resize(collection.size());
        } else {
            list.insert(list.end(), collection.begin() + static_cast<std::ptrdiff_t>(common), collection.end());
        }
    }
    StopAllRoutines();
    const int32_t generation = ++generation_;
    const bool immediate = !(asyncMode && Engine::Application::isPlaying() && isActiveAndEnabled());
    auto job =
        std::make_shared<Jobs::AsyncJobLoop>(Engine::Ref<Engine::Behaviour>(this), C_Update(generation), immediate);
    job->Start();
}

void GUIList::AddItems(std::span<const Engine::Any> items) {
    scratch_.clear();
    for (const ElementData& element : _elements) scratch_.push_back(element.item_);
    scratch_.insert(scratch_.end(), items.begin(), items.end());
    // Moved out, so that a nested call cannot change it under SetItems.
    std::vector<Engine::Any> gathered = std::exchange(scratch_, {});
    SetItems(gathered);
    gathered.clear();
    if (scratch_.capacity() < gathered.capacity()) scratch_ = std::move(gathered);
}

void GUIList::RemoveItems(std::span<const Engine::Any> items) {
    scratch_.clear();
    for (const ElementData& element : _elements) {
        bool removed = false;
        for (const Engine::Any& item : items) {
            if (element.item_.Equals(item)) {
                removed = true;
                break;
            }
        }
        if (!removed) scratch_.push_back(element.item_);
    }
    std::vector<Engine::Any> gathered = std::exchange(scratch_, {});
    SetItems(gathered);
    gathered.clear();
    if (scratch_.capacity() < gathered.capacity()) scratch_ = std::move(gathered);
}

void GUIList::Clear() { SetItems({}); }

void GUIList::Place(ElementData& element, Engine::Ref<GUIListItemForm> form) {
    GUIListItemForm& live = *form;
    element.listItem = std::move(form);
    live.set_index(element.index);
    // Written only when it changes, so a kept form in its place costs no text; the form
    // remembers for which position it was last named.
    if (live.namedIndex_ == element.index) return;
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, element.index).ptr;
    nameBuffer_.assign("ListItem_");
    nameBuffer_.append(digits, end);
    Engine::SceneNode& node = live.sceneNode();
    if (node.name() != nameBuffer_) node.set_name(nameBuffer_);
    live.namedIndex_ = element.index;
}

Engine::Routine GUIList::C_Update(int32_t generation) {
    const Engine::Ref<GUIList> self(this);
    const auto current = [&] { return self && generation_ == generation; };

    _isUpdating = true;
    OnStateChanged();
    if (!current()) co_return;
    Init();
    if (!current()) co_return;

    // The element records are reused in place; their forms move to the free list.
    for (ElementData& element : _elements) _freeFormContainer.CollectFreeForm(std::move(element.listItem));
    _elements.resize(snapshot_.list.size());
    for (size_t i = 0; i < snapshot_.list.size(); ++i) {
        ElementData& element = _elements[i];
        element.index = static_cast<int32_t>(i);
        StoreItem(element.item_, snapshot_.list[i]);
    }

    // Unchanged items keep their forms, untouched.
    for (ElementData& element : _elements) {
        Engine::Ref<GUIListItemForm> form = _freeFormContainer.TakeFreeFormWithSameItem(element.item_);
        if (form) Place(element, std::move(form));
    }

    _freeFormContainer.PrepareFreeFormsForReuse();
    if (!current()) co_return;

    // New items, one form per step. By index, read afresh after every call out.
    for (size_t i = 0; i < _elements.size(); ++i) {
        if (_elements[i].listItem) continue;
        const Engine::Any item = _elements[i].item_;
        const Engine::Ref<GUIListItemForm> form = _formCreator.GetFormForItem(item, *_poolManager, _freeFormContainer);
        if (!current()) co_return;
        if (form) {
            Utils::GUIListFormCreator::InitListItem(*form, item, static_cast<int32_t>(i), *this, *this);
            if (!current()) co_return;
            if (form) {
                Place(_elements[i], form);
                form->Show();
                if (!current()) co_return;
            }
        }
        co_yield nullptr;
        if (!current()) co_return;
    }

    _freeFormContainer.RecycleFreeForms();
    if (!current()) co_return;
    OnUpdateItems(snapshot_);
    if (!current()) co_return;
    UpdateElementsPosition();
    if (!current()) co_return;
    _isUpdating = false;
    OnListChanged();
    if (!current()) co_return;
    OnStateChanged();
}

void GUIList::UpdateElementsPosition() {
    const Engine::Ref<GUIList> self(this);
    transforms_.clear();
    for (const ElementData& element : _elements) {
        if (Engine::Transform* transform = element.transform()) transforms_.push_back(transform);
    }
    // Moved out: the layout may call back into the list.
    std::vector<Engine::Transform*> transforms = std::exchange(transforms_, {});
    UpdateElementsPosition(std::span<Engine::Transform* const>(transforms));
    if (!self) return;
    transforms.clear();
    if (transforms_.capacity() < transforms.capacity()) transforms_ = std::move(transforms);
    // By index with a fresh read each time: a handler may change the list. The form is
    // not touched after its call.
    for (size_t i = 0; i < _elements.size(); ++i) {
        if (GUIListItemForm* live = _elements[i].listItem.get()) live->OnReposition();
        if (!self) return;
    }
    listReposition.Invoke();
}

void GUIList::OnDisable() {
    if (!_isUpdating) return;
    ++generation_;
    _isUpdating = false;
    for (size_t i = 0; i < _elements.size(); ++i) {
        const Engine::Ref<GUIListItemForm> form = _elements[i].listItem;
        _freeFormContainer.AddFreeFormAndPrepareToUse(form);
    }
    _elements.clear();
}

void GUIList::OnDestroy() {
    ++generation_;
    std::vector<ElementData> elements = std::move(_elements);
    _elements.clear();
    for (const ElementData& element : elements) {
        const Engine::Ref<GUIListItemForm> form = element.listItem;
        if (!form) continue;
        form->Hide();
        if (form) form->ClearItem();
        if (form) Pooling::PoolUtils::Recycle(form->sceneNode());
    }
}

}  // namespace Corvel::Forms::Lists
