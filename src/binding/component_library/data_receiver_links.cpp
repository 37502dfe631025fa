/*
 * Links that copy one property into another at each update. The template reads the source as T,
 * passes the value through Filter and writes it to the target; the string link does the same with
 * a source of any type, turned into text. Only the source's owner is reported as a data source, so
 * a change on the target's side does not cause an update through it.
 */
#include "binding/component_library/data_receiver_links.h"

#include "binding/delegates/property_delegate_utils.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Binding::ComponentLibrary {

namespace Reflect = Engine::Reflect;
using Delegates::PropertyDelegateUtils;

// Both ends are set up for the same T. If the source fails, the target is not tried.
template <typename T>
bool DataReceiverLink<T>::Init() {
    return _sourceProperty.Initialize<T>() && _targetProperty.Initialize<T>();
}

template <typename T>
void DataReceiverLink<T>::GetDataSources(IDataSourceApplier& applier) {
    applier.ApplyDataSource(_sourceProperty.GetTarget());
}

// The target is written without comparing it to its present value. Filter returns the value
// unchanged except in the bool link, where a source of true with _inverse set writes false.
template <typename T>
void DataReceiverLink<T>::OnUpdateReceiver() {
    PropertyDelegateUtils::Set<T>(_targetProperty, Filter(PropertyDelegateUtils::Get<T>(_sourceProperty)));
}

// The template's members are defined in this file only, so a link for another value type needs its
// instantiation here or it will not link.
template class DataReceiverLink<bool>;
template class DataReceiverLink<float>;
template class DataReceiverLink<int32_t>;
template class DataReceiverLink<Engine::Any>;
template class DataReceiverLink<Engine::Vector3>;

bool DataReceiverLinkString::Init() {
    return _sourceProperty.Initialize<Engine::Any>() && _targetProperty.Initialize<std::string>();
}

void DataReceiverLinkString::GetDataSources(IDataSourceApplier& applier) {
    applier.ApplyDataSource(_sourceProperty.GetTarget());
}

void DataReceiverLinkString::OnUpdateReceiver() {
    PropertyDelegateUtils::Set<std::string>(_targetProperty,
                                            PropertyDelegateUtils::Get<Engine::Any>(_sourceProperty).ToString());
}

namespace {

// Works for any class with these two fields, DataReceiverLinkString included, though it does not
// derive from the template. The base described is DataReceiver; the template between them does not
// appear in reflection.
template <typename Link>
Reflect::TypeBuilder<Link> DescribeLink(Reflect::Module& module, const char* name) {
    Reflect::TypeBuilder<Link> builder = Engine::ComponentClass<Link>(module, name);
    builder.template Base<DataReceiver>()
        .Field("_sourceProperty", &Link::_sourceProperty, Reflect::Private | Reflect::Stored)
        .Field("_targetProperty", &Link::_targetProperty, Reflect::Private | Reflect::Stored);
    return builder;
}

}  // namespace

// Written out because DescribeLink knows only the two properties; here _inverse comes ahead of
// them.
void DataReceiverLinkBool::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<DataReceiverLinkBool>(module, "Corvel.Binding.DataReceiverLinkBool")
        .Base<DataReceiver>()
        .Field("_inverse", &DataReceiverLinkBool::_inverse, Reflect::Private | Reflect::Stored)
        .Field("_sourceProperty", &DataReceiverLinkBool::_sourceProperty, Reflect::Private | Reflect::Stored)
        .Field("_targetProperty", &DataReceiverLinkBool::_targetProperty, Reflect::Private | Reflect::Stored);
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

void DataReceiverLinkVector3::DescribeType(Reflect::Module& module) {
    DescribeLink<DataReceiverLinkVector3>(module, "Corvel.Binding.DataReceiverLinkVector3");
}

void DataReceiverLinkString::DescribeType(Reflect::Module& module) {
    DescribeLink<DataReceiverLinkString>(module, "Corvel.Binding.DataReceiverLinkString");
}

}  // namespace Corvel::Binding::ComponentLibrary
