/*
 * Lets one component press others through a text key built from bound properties. An enabled
 * GUIButtonInstance sits in a static registry and stores its key in OnUpdateReceiver;
 * GUIButtonInstanceInvoke builds a key at its own click and passes it to InvokeButtons, which runs
 * the messages of registered instances with an equal key. Both sides use BuildKey, so a press
 * lands only when the two finished texts are identical.
 */
#include "widgets/buttons/gui_button_instance.h"

#include <utility>

#include "binding/delegates/property_delegate_utils.h"
#include "core/extra/static_items.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/lang/format.h"
#include "engine/lang/hash_set.h"
#include "engine/reflect/module.h"
#include "widgets/buttons/widget_click_buttons.h"

namespace Corvel::Brolt {

namespace {

Engine::HashSet<std::string>& WarnedFormats() {
    // One set serves instances and invokers alike, so a format refused on both sides is logged
    // once.
    static Engine::HashSet<std::string> formats;
    return formats;
}

using Registry = StaticItems<GUIButtonInstance*>;

}  // namespace

// The position in `properties` is the placeholder index: format "{0}_{1}" with the texts "shop"
// and "3" gives "shop_3". A property without a value still takes its place, here giving "shop_",
// so later indexes do not shift.
std::optional<std::string> GUIButtonInstance::BuildKey(const std::string& format,
                                                       std::vector<Delegates::PropertyDelegate>& properties) {
    std::vector<std::string> texts;
    texts.reserve(properties.size());
    for (size_t i = 0; i < properties.size(); ++i) {
        std::string text;
        Delegates::PropertyDelegateUtils::TryGet<std::string>(properties[i], text, std::string());
        texts.push_back(std::move(text));
    }
    std::vector<Engine::FormatArg> args(texts.begin(), texts.end());
    try {
        return Engine::FormatList(format, args);
    } catch (const Engine::FormatException&) {
        // Add tells whether the format was new, which keeps a refused format from being logged
        // again at every update.
        if (WarnedFormats().Add(format)) Engine::Log::Warning(Engine::Format("Bad key format \"{0}\"", format));
        return std::nullopt;
    }
}

void GUIButtonInstance::ResetState() { WarnedFormats().Clear(); }

bool GUIButtonInstance::Init() {
    // Stops at the first property that fails; an empty list succeeds.
    for (Delegates::PropertyDelegate& property : keyProperties) {
        if (!property.Initialize<std::string>()) return false;
    }
    return true;
}

void GUIButtonInstance::GetDataSources(IDataSourceApplier& applier) {
    for (const Delegates::PropertyDelegate& property : keyProperties) applier.ApplyDataSource(property.GetTarget());
}

// A refused format overwrites the old key with none, so the instance cannot be pressed by an
// outdated key.
void GUIButtonInstance::OnUpdateReceiver() { _key = BuildKey(keyFormat, keyProperties); }

void GUIButtonInstance::HandleEnabled() {
    DataReceiver::HandleEnabled();
    StaticItemsUtils::AddToItems<GUIButtonInstance*>(this);
}

void GUIButtonInstance::HandleDisabled() {
    // InvokeButtons may be walking a snapshot that still holds this instance; removal from the
    // registry does not reach that copy, and only the cleared key makes the walk skip it.
    _key.reset();
    DataReceiver::HandleDisabled();
    StaticItemsUtils::RemoveFromItems<GUIButtonInstance*>(this);
}

void GUIButtonInstance::HandleDestroyed() {
    _key.reset();
    // The registry holds raw pointers and InvokeButtons makes handles from them, so the entry has
    // to go before the object does.
    StaticItemsUtils::RemoveFromItems<GUIButtonInstance*>(this);
    DataReceiver::HandleDestroyed();
}

void GUIButtonInstance::UseClick() { InvokeMessagesWhileAlive(*this, messages); }

int32_t GUIButtonInstance::InvokeButtons(const std::string& key, int32_t limit) {
    int32_t count = 0;
    if (limit <= 0) return count;
    // Actions may enable, disable or destroy any instance: walk handles to the set as it
    // was at the start. A disabled instance has no key; a destroyed one reads as none.
    std::vector<Engine::Ref<GUIButtonInstance>> snapshot;
    snapshot.reserve(static_cast<size_t>(Registry::items().Count()));
    for (GUIButtonInstance* instance : Registry::items()) snapshot.emplace_back(instance);
    for (const Engine::Ref<GUIButtonInstance>& instance : snapshot) {
        if (count >= limit) break;
        GUIButtonInstance* live = instance.get();
        // The key is compared when the instance's turn comes, so changes made by earlier buttons
        // count. With keys a, b, a, a and limit 2, a call for "a" uses the first and third, and
        // the loop ends before the fourth.
        if (live == nullptr || !live->_key.has_value() || *live->_key != key) continue;
        live->UseClick();
        // `live` may be gone after UseClick, so nothing here touches it again.
        ++count;
    }
    return count;
}

int32_t GUIButtonInstanceInvoke::UseClick() {
    // This component is a plain Behaviour without the receiver's Init step, so it sees to its
    // properties at each click, before BuildKey reads them.
    for (Delegates::PropertyDelegate& property : keyProperties) {
        Delegates::PropertyDelegateUtils::CheckInitialization<std::string>(property, true);
    }
    const std::optional<std::string> key = GUIButtonInstance::BuildKey(keyFormat, keyProperties);
    if (!key.has_value()) return 0;
    return GUIButtonInstance::InvokeButtons(*key, limit);
}

void GUIButtonInstance::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIButtonInstance;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIButtonInstance")
        .Base<Corvel::Binding::DataReceiver>()
        .Field("keyFormat", &T::keyFormat)
        .Field("keyProperties", &T::keyProperties)
        .Field("messages", &T::messages)
        .Method("UseClick", &T::UseClick)
        .Method("InvokeButtons", &T::InvokeButtons);
}

void GUIButtonInstanceInvoke::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIButtonInstanceInvoke;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIButtonInstanceInvoke")
        .Base<Engine::Behaviour>()
        .Field("keyFormat", &T::keyFormat)
        .Field("limit", &T::limit)
        .Field("keyProperties", &T::keyProperties)
        .Method("UseClick", &T::UseClick);
}

}  // namespace Corvel::Brolt
