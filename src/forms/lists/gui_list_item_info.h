#pragma once

#include <cstdint>
#include <string>

#include "forms/gui_form_info.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel {

// A form made to be a list row: the type of item it shows and how many instances the
// list module makes in advance (none for 0 or less).
class GUIListItemInfo : public Forms::GUIFormInfo {
public:
    // The stored "{full name},{module}" of the item type.
    std::string fullTypeName;
    int32_t poolCount = 0;

    static void DescribeType(Engine::Reflect::Module& module);
};

// Marks a class with the type of item it shows. An authoring note: nothing reads it.
class GUIListItemTypeAttribute {
public:
    explicit GUIListItemTypeAttribute(const Engine::Reflect::Type* itemType) : itemType(itemType) {}
    const Engine::Reflect::Type* itemType;
};

}  // namespace Corvel
