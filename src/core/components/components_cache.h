#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/lang/errors.h"

namespace Corvel {

// A growing list of the engine components of one type gathered from node subtrees. It
// only grows until Clear: gathering the same subtree twice stores its components twice.
// Items are handles, so a component destroyed since it was gathered reads as none.
template <typename T>
class ComponentsCache {
public:
    int32_t Count() const { return _count; }

    const Engine::Ref<T>& operator[](int32_t index) const {
        if (index < 0 || index >= _count) {
            throw Engine::ArgumentOutOfRangeException(
                "Index was out of range. Must be non-negative and less than the size of the collection.");
        }
        return _list[static_cast<size_t>(index)];
    }

    void Clear() {
        _list.clear();
        _tmp.clear();
        _count = 0;
    }

    // Appends the T components of `go` and its descendants, in the engine's order for a
    // search among descendants, those under inactive nodes too when asked.
    void GetMoreComponentsInChildren(const Engine::SceneNode& go, bool inculdeInactive) {
        _tmp.clear();
        go.GetComponentsInChildren<T>(inculdeInactive, _tmp);
        _list.insert(_list.end(), _tmp.begin(), _tmp.end());
        _tmp.clear();
        _count = static_cast<int32_t>(_list.size());
    }
    void GetMoreComponentsInChildren(const Engine::Component& component, bool inculdeInactive) {
        GetMoreComponentsInChildren(component.sceneNode(), inculdeInactive);
    }

    // Walks by position, reading the count before each step, so items gathered during
    // the walk are reached too.
    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = Engine::Ref<T>;
        using difference_type = std::ptrdiff_t;

        Iterator() = default;
        explicit Iterator(const ComponentsCache* cache) : cache_(cache) {}
        const Engine::Ref<T>& operator*() const { return (*cache_)[index_]; }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        void operator++(int) { ++*this; }
        friend bool operator==(const Iterator& it, std::default_sentinel_t) {
            return it.cache_ == nullptr || it.index_ >= it.cache_->Count();
        }

    private:
        const ComponentsCache* cache_ = nullptr;
        int32_t index_ = 0;
    };

    Iterator begin() const { return Iterator(this); }
    std::default_sentinel_t end() const { return {}; }

private:
    std::vector<Engine::Ref<T>> _list;
    std::vector<T*> _tmp;
    int32_t _count = 0;
};

}  // namespace Corvel
