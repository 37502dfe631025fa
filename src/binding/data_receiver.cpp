/*
 * Binds a component to the sources it reads and keeps the lists' records of it in step with its
 * state. Enabling leads to Initialize, which runs Init and, on success, collects the sources
 * through a pooled applier and joins the list of each live one. Updates then come from enabling,
 * from ForceInit or from a source's pass. Changes that a record mirrors are announced through
 * RefreshPassRecords, after the state itself has changed.
 */
#include "binding/data_receiver.h"

#include <string>
#include <vector>

#include "binding/binding_detail.h"
#include "binding/data_binding_utils.h"
#include "core/pooling/object_pool.h"
#include "engine/core/application.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/lang/any.h"
#include "engine/reflect/module.h"
#include "utility/scene/transform_utils.h"

namespace Corvel::Binding {

namespace {

using ApplierPool = Pooling::ObjectPool<DataReceiver::InternalDataSourceApplier>;

// Built on first use, so no other static object can reach it before it exists.
ApplierPool& Appliers() {
    static ApplierPool pool(
        nullptr, ApplierPool::Hook([](DataReceiver::InternalDataSourceApplier& applier) { applier.Clear(); }));
    return pool;
}

// Gives the applier back however the collection ends.
struct ApplierLease {
    std::shared_ptr<DataReceiver::InternalDataSourceApplier> applier =
        DataReceiver::InternalDataSourceApplierPool::Get();
    ~ApplierLease() { DataReceiver::InternalDataSourceApplierPool::Release(applier); }
};

}  // namespace

void DataReceiver::InternalDataSourceApplier::ApplyDataSource(const Engine::Any& dataSource) {
    Engine::Ref<IDataSource> source;
    if (dataSource.TryGet(source)) Add(source);
}

// The cast gives null for a null pointer as well as for an object that is no source, so both are
// ignored.
void DataReceiver::InternalDataSourceApplier::ApplyDataSource(Engine::Object* dataSource) {
    if (auto* source = dynamic_cast<IDataSource*>(dataSource)) Add(Engine::Ref<IDataSource>(source));
}

void DataReceiver::InternalDataSourceApplier::Add(const Engine::Ref<IDataSource>& source) {
    // A destroyed object offers nothing to subscribe to.
    if (!source.IsAlive()) return;
    // A list takes the same receiver twice and would then update it twice a pass, so repeats stop
    // here. Reports of A, B, A leave A, B; reports of A, A leave one entry, which lets _soleSource
    // be used.
    for (const auto& held : _list) {
        if (held.instanceId() == source.instanceId()) return;
    }
    _list.push_back(source);
}

void DataReceiver::InternalDataSourceApplier::ApplyResultToArray(
    std::optional<std::vector<Engine::Ref<IDataSource>>>& array) const {
    // Replaces whatever the array held. The handles are copied, so the applier can be cleared
    // afterwards.
    array.emplace(_list.begin(), _list.end());
}

std::shared_ptr<DataReceiver::InternalDataSourceApplier> DataReceiver::InternalDataSourceApplierPool::Get() {
    return Appliers().Get();
}

void DataReceiver::InternalDataSourceApplierPool::Release(const std::shared_ptr<InternalDataSourceApplier>& applier) {
    Appliers().Release(applier);
}

DataReceiver::~DataReceiver() {
    // An update still running on this receiver learns here that it must return without raising
    // receiverUpdated.
    CallWatch::MarkDestroyed(_updating);
    const std::vector<PassMembership> memberships = std::move(_passLists);
    _passLists.clear();
    for (size_t i = 0; i < memberships.size(); ++i) {
        // A list appears once per record it holds, but one call covers all its records. With lists
        // A, B, A the third entry finds A at index 0 and is skipped.
        bool seen = false;
        for (size_t j = 0; j < i && !seen; ++j) seen = memberships[j].list == memberships[i].list;
        if (!seen) memberships[i].list->ForgetMember(*this);
    }
}

void DataReceiver::RefreshPassRecords() {
    for (size_t i = 0; i < _passLists.size(); ++i) {
        bool seen = false;
        for (size_t j = 0; j < i && !seen; ++j) seen = _passLists[j].list == _passLists[i].list;
        if (!seen) _passLists[i].list->RefreshMember(*this);
    }
}

void DataReceiver::ReceiverUpdatedChanged(void* receiver) noexcept {
    // The cast is valid because receiverUpdated is constructed with `this` as the pointer it
    // passes back.
    auto& self = *static_cast<DataReceiver*>(receiver);
    const bool listened = !self.receiverUpdated.empty();
    for (size_t i = 0; i < self._passLists.size(); ++i) {
        bool seen = false;
        for (size_t j = 0; j < i && !seen; ++j) seen = self._passLists[j].list == self._passLists[i].list;
        if (!seen) self._passLists[i].list->SetListened(self, listened);
    }
}

void DataReceiver::UpdateReceiver() {
    UpdateReceiverWith([this] { OnUpdateReceiver(); });
}

void DataReceiver::UpdateIfEnabled() {
    if (receiverEnabled() || (initialized() && updatedWhileInactive())) UpdateReceiver();
}

bool DataReceiver::isEditorMode() const { return !Engine::Application::isPlaying(); }

void DataReceiver::ForceInit() {
    // Only the attempt flag is cleared: _initialized keeps its earlier value until Init answers,
    // and outside play mode it stays as it was.
    _hasInitialization = false;
    Initialize();
    if (receiverEnabled()) UpdateReceiver();
}

void DataReceiver::Initialize() {
    // Outside play mode (the authoring tools) a receiver never binds.
    if (_hasInitialization || !Engine::Application::isPlaying()) return;
    // Set before Init runs, so a nested call returns at once and a failure is not retried at the
    // next enabling.
    _hasInitialization = true;
    _initialized = Init();
    if (_initialized) {
        UpdateDataSourceList();
        return;
    }
    // Needed besides the refresh in ClearDataSourceList, which returns early when no sources were
    // ever collected; lists this receiver was added to directly would then miss the failure.
    RefreshPassRecords();
    // A receiver that fails after an earlier success must not stay in its old lists.
    ClearDataSourceList();
    Engine::Log::Error("Cant initialize receiver " + Detail::RuntimeClassName(*this) + "\n" +
                           Utils::TransformUtils::GetPath(transform()),
                       Engine::Ref<Engine::Object>(this));
}

void DataReceiver::HandleEnabled() {
    Initialize();
    if (receiverEnabled()) UpdateReceiver();
}

void DataReceiver::HandleDestroyed() { ClearDataSourceList(); }

void DataReceiver::UpdateDataSourceList() {
    // Must come before collecting: leaving the old lists relies on the old _dataSources, and
    // joining again without leaving would enter the receiver twice.
    ClearDataSourceList();
    {
        // The inner scope returns the applier to the pool before any list is joined, and also when
        // GetDataSources throws.
        ApplierLease lease;
        GetDataSources(*lease.applier);
        lease.applier->ApplyResultToArray(_dataSources);
    }
    // With no source or several, the handle stays unassigned from the clearing above and
    // allSourcesEnabled walks the array instead.
    if (_dataSources->size() == 1) _soleSource = _dataSources->front();
    for (const auto& source : *_dataSources) {
        // A source that died since it was collected is not joined but stays in the array, so
        // allSourcesEnabled answers false.
        if (IDataSource* live = source.get()) DataBindingUtils::AddReceiver(*live, *this);
    }
    // Lists this link was added to directly, not through its sources, see it anew.
    RefreshPassRecords();
}

void DataReceiver::ClearDataSourceList() {
    if (!_dataSources.has_value()) return;
    for (const auto& source : *_dataSources) {
        if (IDataSource* live = source.get()) DataBindingUtils::RemoveReceiver(*live, *this);
    }
    // From here allSourcesEnabled answers false, so UpdateReceiver does nothing unless
    // canUpdateDisabled holds. Both handles go before the refresh, which rewrites the records from
    // the present state.
    _dataSources.reset();
    _soleSource.reset();
    RefreshPassRecords();
}

void DataReceiver::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<DataReceiver>(module, "Corvel.Binding.DataReceiver")
        .Base<Engine::Behaviour>()
        .Interface<IDataReceiver>()
        .Interface<IEditorScript>()
        .Field("priority", &DataReceiver::priority_, Engine::Reflect::Stored)
        .Event("receiverUpdated", &DataReceiver::receiverUpdated)
        .Property("receiverEnabled", &DataReceiver::receiverEnabled)
        .Property("canUpdateDisabled", &DataReceiver::canUpdateDisabled)
        .Property("allSourcesEnabled", &DataReceiver::allSourcesEnabled)
        .Property("initialized", &DataReceiver::initialized)
        .Property("isEditorMode", &DataReceiver::isEditorMode)
        .Property("isEnabledInEditor", &DataReceiver::isEnabledInEditor)
        .Method("UpdateReceiver", &DataReceiver::UpdateReceiver)
        .Method("ForceInit", &DataReceiver::ForceInit);
}

}  // namespace Corvel::Binding
