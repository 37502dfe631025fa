#pragma once

namespace Engine {
namespace Reflect {
class Module;
}

// Registration of the widget package's types and the atlas reader.
void RegisterWidgetTypes(Reflect::Module& engine);

}  // namespace Engine
