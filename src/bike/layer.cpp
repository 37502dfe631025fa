/*
 * Publishes seven layer numbers to reflection as properties with a getter alone, each a
 * captureless lambda turned into a function pointer by the unary plus. The aliases `Ragdoll` and
 * `SpawnPoint` are not among them.
 */
#include "bike/layer.h"

#include "engine/reflect/module.h"

namespace Corvel::Brolt {

void Layer::DescribeType(Engine::Reflect::Module& module) {
    module.Class<Layer>("Corvel.Brolt.Layer")
        .Property(
            "Bike", +[] { return Layer::Bike; })
        .Property(
            "Wheel", +[] { return Layer::Wheel; })
        .Property(
            "Rider", +[] { return Layer::Rider; })
        .Property(
            "IgnorePlayer", +[] { return Layer::IgnorePlayer; })
        .Property(
            "Target", +[] { return Layer::Target; })
        .Property(
            "Detector", +[] { return Layer::Detector; })
        .Property(
            "Preview", +[] { return Layer::Preview; });
}

}  // namespace Corvel::Brolt
