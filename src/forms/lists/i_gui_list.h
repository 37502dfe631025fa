#pragma once

#include <cstdint>
#include <span>

#include "engine/core/ref.h"
#include "engine/lang/any.h"

namespace Corvel::Forms::Lists {

class GUIListItemForm;

// One element of a list: its item and the form lent to it (none when no provider took it).
class IGUIListElement {
public:
    virtual ~IGUIListElement() = default;
    virtual const Engine::Any& item() const = 0;
    virtual Engine::Ref<GUIListItemForm> form() const = 0;
};

class IGUIList;

// A live, read-only view of a list's elements: it reads the list at every access, so it
// sees later updates. It must not outlive the list.
class GUIListElements {
public:
    explicit GUIListElements(const IGUIList& list) : list_(&list) {}
    int32_t size() const;
    const IGUIListElement& operator[](int32_t index) const;

private:
    const IGUIList* list_;
};

class IGUIList {
public:
    virtual ~IGUIList() = default;
    virtual void SetItems(std::span<const Engine::Any> collection) = 0;
    virtual GUIListElements GetCurrentElements() const = 0;

protected:
    friend class GUIListElements;
    virtual int32_t ElementCount() const = 0;
    virtual const IGUIListElement& ElementAt(int32_t index) const = 0;
};

inline int32_t GUIListElements::size() const { return list_->ElementCount(); }
inline const IGUIListElement& GUIListElements::operator[](int32_t index) const { return list_->ElementAt(index); }

}  // namespace Corvel::Forms::Lists
