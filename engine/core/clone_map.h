#pragma once

#include <algorithm>
#include <utility>
#include <vector>

namespace Engine {

class Object;

// The originals of a clone and their copies (nodes and components), for turning handles
// that point into the cloned tree into handles to the copies. Filled while copying, then
// sorted once; lookups are binary searches.
class CloneMap {
public:
    void Add(const Object* original, Object* copy) { pairs_.emplace_back(original, copy); }
    void Seal() {
        std::sort(pairs_.begin(), pairs_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    // The copy of `original`, or null when it is not part of the cloned tree.
    Object* Find(const Object* original) const {
        auto it = std::lower_bound(pairs_.begin(), pairs_.end(), original,
                                   [](const auto& pair, const Object* key) { return pair.first < key; });
        return it != pairs_.end() && it->first == original ? it->second : nullptr;
    }
    void reserve(size_t count) { pairs_.reserve(count); }
    size_t size() const { return pairs_.size(); }

private:
    std::vector<std::pair<const Object*, Object*>> pairs_;
};

}  // namespace Engine
