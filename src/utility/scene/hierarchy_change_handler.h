#pragma once

namespace Corvel::Utils {

// A component that wants to know when the node hierarchy around it has been rebuilt (a
// list item or a nested form placed under new parents).
class IHierarchyChangeHandler {
public:
    virtual ~IHierarchyChangeHandler() = default;
    virtual void OnHierarchyChanged() = 0;
};

}  // namespace Corvel::Utils
