#pragma once

namespace Corvel::Binding {

// Whether a component also works while a scene is edited in the authoring tools. The
// running game never asks.
class IEditorScript {
public:
    virtual ~IEditorScript() = default;

    virtual bool isEnabledInEditor() const = 0;
};

}  // namespace Corvel::Binding
