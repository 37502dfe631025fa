#pragma once

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// Notices, lock conditions, the item views that show them, and the economy flow steps.
void DescribeNoticeTypes(Engine::Reflect::Module& module);

}  // namespace Corvel::Brolt
