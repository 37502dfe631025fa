/*
 * Two receivers copy bound colours onto a component of their own node: one onto a widget's colour,
 * the other onto a sprite's vertical gradient. Init finds that component and binds the colour
 * delegates, GetDataSources hands the delegates' targets to the applier, and OnUpdateReceiver
 * reads the colours and applies them. RegisterEconomyBindingTypes describes both for reflection,
 * together with the progress binding.
 */
#include "economy/binding/date_receiver_ui_widget_color.h"

#include "binding/delegates/property_delegate_utils.h"
#include "economy/binding/float_progress_binding.h"
#include "engine/core/component_factory.h"
#include "engine/math/color.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "engine/widgets/widget.h"
#include "engine/widgets/widget_sprite.h"

namespace Corvel::Brolt {

using Corvel::Delegates::PropertyDelegateUtils;

bool DateReceiverUIWidgetColor::Init() {
    widget = Engine::Ref<Engine::Widget>(GetComponent<Engine::Widget>());
    // Without a widget the method fails before the delegate is bound, so colorProperty stays
    // uninitialised.
    if (!widget) return false;
    return colorProperty.Initialize<Engine::Color>();
}

void DateReceiverUIWidgetColor::GetDataSources(IDataSourceApplier& applier) {
    applier.ApplyDataSource(colorProperty.GetTarget());
}

void DateReceiverUIWidgetColor::OnUpdateReceiver() {
    // The colour is read first and the widget reference is tested afresh on each update, so an
    // update that finds no widget changes nothing.
    const Engine::Color color = PropertyDelegateUtils::Get<Engine::Color>(colorProperty);
    if (Engine::Widget* live = widget.get()) live->set_color(color);
}

bool DateReceiverUIWidgetGradient::Init() {
    sprite = Engine::Ref<Engine::WidgetSprite>(GetComponent<Engine::WidgetSprite>());
    if (!sprite) return false;
    // Both are bound, so that a broken second reference is reported too.
    const bool top = topColorProperty.Initialize<Engine::Color>();
    const bool bottom = bottomColorProperty.Initialize<Engine::Color>();
    // The results are combined only after both calls have run; writing the calls themselves around
    // && would skip the bottom one whenever the top one failed.
    return top && bottom;
}

void DateReceiverUIWidgetGradient::GetDataSources(IDataSourceApplier& applier) {
    applier.ApplyDataSource(topColorProperty.GetTarget());
    applier.ApplyDataSource(bottomColorProperty.GetTarget());
}

void DateReceiverUIWidgetGradient::OnUpdateReceiver() {
    const Engine::Color top = PropertyDelegateUtils::Get<Engine::Color>(topColorProperty);
    const Engine::Color bottom = PropertyDelegateUtils::Get<Engine::Color>(bottomColorProperty);
    Engine::WidgetSprite* live = sprite.get();
    if (live == nullptr) return;
    // Set on each update, not once in Init, so a gradient switched off elsewhere comes back with
    // the next colours.
    live->set_applyGradient(true);
    live->set_gradientTop(top);
    live->set_gradientBottom(bottom);
}

void DateReceiverUIWidgetColor::DescribeType(Engine::Reflect::Module& module) {
    // The strings are separate from the C++ names: renaming a member leaves its registered name as
    // it was.
    Engine::ComponentClass<DateReceiverUIWidgetColor>(module, "Corvel.Brolt.DateReceiverUIWidgetColor")
        .Base<Corvel::Binding::DataReceiver>()
        .Field("colorProperty", &DateReceiverUIWidgetColor::colorProperty)
        .Field("widget", &DateReceiverUIWidgetColor::widget);
}

void DateReceiverUIWidgetGradient::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<DateReceiverUIWidgetGradient>(module, "Corvel.Brolt.DateReceiverUIWidgetGradient")
        .Base<Corvel::Binding::DataReceiver>()
        .Field("topColorProperty", &DateReceiverUIWidgetGradient::topColorProperty)
        .Field("bottomColorProperty", &DateReceiverUIWidgetGradient::bottomColorProperty)
        .Field("sprite", &DateReceiverUIWidgetGradient::sprite);
}

// One block describes all three types into the same module; a further component of this group
// needs its own DescribeType call here.
void RegisterEconomyBindingTypes() {
    Engine::Reflect::Registry::RegisterLibrary("Corvel.EconomyBinding", [] {
        Engine::Reflect::Module& brolt = Engine::Reflect::Registry::DefineModule("Corvel.Brolt");
        FloatProgressBinding::DescribeType(brolt);
        DateReceiverUIWidgetColor::DescribeType(brolt);
        DateReceiverUIWidgetGradient::DescribeType(brolt);
    });
}

}  // namespace Corvel::Brolt
