/*
 * Registers the typed links with the reflection module, each under its own name. One shared
 * template does the common part and hands back its builder, so a link with extra data can go on
 * adding to it, as the bool link does. No values are copied here: that work is in the class
 * template the links derive from.
 */
#include "binding/data_receiver_link_property.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Binding {

namespace Reflect = Engine::Reflect;

namespace {

// The stored fields every link shares.
template <typename Link>
Reflect::TypeBuilder<Link> DescribeLink(Reflect::Module& module, const char* name) {
    // Link is a template parameter, so the builder's type is dependent and the call below needs
    // the `template` keyword to parse.
    Reflect::TypeBuilder<Link> builder = Engine::ComponentClass<Link>(module, name);
    // The base is given as DataReceiver: the class template between it and the link is not
    // registered.
    builder.template Base<DataReceiver>()
        .Field("_sourceProperty", &Link::_sourceProperty, Reflect::Private | Reflect::Stored)
        .Field("_targetProperty", &Link::_targetProperty, Reflect::Private | Reflect::Stored)
        .Property("isEnabledInEditor", &Link::isEnabledInEditor);
    return builder;
}

}  // namespace

void DataReceiverLinkBool::DescribeType(Reflect::Module& module) {
    // _inverse exists on the bool link alone, so it is chained here and not in DescribeLink.
    DescribeLink<DataReceiverLinkBool>(module, "Corvel.Binding.DataReceiverLinkBool")
        .Field("_inverse", &DataReceiverLinkBool::_inverse, Reflect::Private | Reflect::Stored);
}

void DataReceiverLinkColor::DescribeType(Reflect::Module& module) {
    DescribeLink<DataReceiverLinkColor>(module, "Corvel.Binding.DataReceiverLinkColor");
}

void DataReceiverLinkFloat::DescribeType(Reflect::Module& module) {
    DescribeLink<DataReceiverLinkFloat>(module, "Corvel.Binding.DataReceiverLinkFloat");
}

void DataReceiverLinkInt::DescribeType(Reflect::Module& module) {
    DescribeLink<DataReceiverLinkInt>(module, "Corvel.Binding.DataReceiverLinkInt");
}

void DataReceiverLinkObject::DescribeType(Reflect::Module& module) {
    DescribeLink<DataReceiverLinkObject>(module, "Corvel.Binding.DataReceiverLinkObject");
}

void DataReceiverLinkString::DescribeType(Reflect::Module& module) {
    DescribeLink<DataReceiverLinkString>(module, "Corvel.Binding.DataReceiverLinkString");
}

void DataReceiverLinkVector2::DescribeType(Reflect::Module& module) {
    DescribeLink<DataReceiverLinkVector2>(module, "Corvel.Binding.DataReceiverLinkVector2");
}

void DataReceiverLinkVector3::DescribeType(Reflect::Module& module) {
    DescribeLink<DataReceiverLinkVector3>(module, "Corvel.Binding.DataReceiverLinkVector3");
}

}  // namespace Corvel::Binding
