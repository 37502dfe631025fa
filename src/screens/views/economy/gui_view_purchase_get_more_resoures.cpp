/*
 * Works out how much of a price is missing, what converting that much costs, and carries an accept
 * through to its release. OnParams stores the price and the "accept" action; target, price and
 * enoughForConvert derive everything else from them and the current balances. G_Accept either
 * opens the shop, goes straight to CheckAccept, or starts C_Accept, which waits for the purchases
 * module and then calls CheckAccept. Close and OnHide end the flow, and new arguments restart it.
 */
#include "screens/views/economy/gui_view_purchase_get_more_resoures.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/app_modules.h"
#include "economy/counters/game_counters.h"
#include "economy/purchases/game_purchases.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/lang/errors.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"
#include "forms/extended/gui_back_component.h"
#include "forms/gui_form.h"
#include "screens/gui_game.h"

namespace Corvel::Brolt {

int32_t ConversionCost(float converted) {
    // Turning a float outside the int range (or not a number) into an int is undefined.
    if (std::isnan(converted)) return 0;
    // Double holds both int limits exactly, which float does not, so the comparisons below are
    // exact. 2.1 becomes 3, -2.5 becomes -2, and 3e9 becomes 2147483647.
    const double cost = std::ceil(static_cast<double>(converted));
    if (cost >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (cost <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(cost);
}

void GUIViewPurchaseGetMoreResoures::OnParams(const Forms::GUIFormArgArrayPtr& argArray) {
    // New arguments: an accept of the earlier ones no longer applies.
    if (_acceptRoutine.isRunning()) StopRoutine(_acceptRoutine);
    _acceptRoutine = {};
    _price = {};
    // Both are cleared before reading, so an absent or wrong argument never leaves the earlier
    // popup's value behind.
    _accept = {};
    if (argArray == nullptr) return;
    // Each argument on its own: a wrong "accept" still shows the price.
    try {
        const Engine::Any price = argArray->Get("price");
        if (!price.IsNull()) _price = price.As<PaymentData>();
    } catch (const Engine::InvalidCastException& error) {
        Engine::Log::Exception(error, Engine::Ref<Engine::Object>(this));
    }
    try {
        const Engine::Any accept = argArray->Get("accept");
        if (!accept.IsNull()) _accept = accept.As<std::shared_ptr<Forms::GUIFormArgCallback0>>();
    } catch (const Engine::InvalidCastException& error) {
        Engine::Log::Exception(error, Engine::Ref<Engine::Object>(this));
    }
}

Engine::Ref<GameCurrencyInfo> GUIViewPurchaseGetMoreResoures::priceGameResourceInfo() const {
    // None as well when there is no price currency at all.
    const GameCurrencyInfo* target = _price.gameResource.get();
    return target != nullptr ? target->convertResource : Engine::Ref<GameCurrencyInfo>();
}

int32_t GUIViewPurchaseGetMoreResoures::target() const {
    if (!_price.gameResource) return 0;
    // Subtracted in 64 bits, as a large price less a negative balance can pass the int range. A
    // price of 500 with 320 owned gives 180; with 600 owned it gives -100, clamped to 0.
    const int64_t missing = int64_t{_price.count} - int64_t{GameCountersUtils::GetCount(_price.gameResource.get())};
    return static_cast<int32_t>(std::clamp<int64_t>(missing, 0, std::numeric_limits<int32_t>::max()));
}

int32_t GUIViewPurchaseGetMoreResoures::price() const {
    const Engine::Ref<GameCurrencyInfo> paying = priceGameResourceInfo();
    if (!_price.gameResource || !paying) return 0;
    // Rounded up on the whole missing amount, not per unit: if 180 missing units convert to 36.2,
    // the cost is 37.
    return ConversionCost(GameBalance::Convert(target(), _price.gameResource.get(), paying.get()));
}

bool GUIViewPurchaseGetMoreResoures::enoughForConvert() const {
    const Engine::Ref<GameCurrencyInfo> paying = priceGameResourceInfo();
    // No paying currency means not enough, which sends G_Accept to the shop branch.
    return paying && GameCountersUtils::GetCount(paying.get()) >= price();
}

void GUIViewPurchaseGetMoreResoures::G_Accept() {
    if (!enoughForConvert()) {
        // Taken into a local before Close, since closing may change or end this view; nothing of
        // the view is used afterwards.
        const Engine::Ref<GameCurrencyInfo> paying = priceGameResourceInfo();
        Close();
        GUIGame::ShowPurchases(paying);
        return;
    }
    // Nothing to convert: the server refuses a conversion of 0, so none is sent.
    if (price() <= 0) {
        // CheckAccept tests the missing amount itself, so a cost of 0 while units are still
        // missing neither runs the action nor closes the popup.
        CheckAccept();
        return;
    }
    // A repeated press replaces the waiting routine, so two of them cannot both release the
    // action.
    if (_acceptRoutine.isRunning()) StopRoutine(_acceptRoutine);
    _acceptRoutine = StartRoutine(C_Accept());
}

Engine::Routine GUIViewPurchaseGetMoreResoures::C_Accept() {
    // Kept as a Ref because the wait loop below tests it again after each yield.
    const Engine::Ref<GamePurchases> purchases(AppModules::GetInstance<GamePurchases>());
    if (!purchases) {
        Engine::Log::Error("No purchases module", Engine::Ref<Engine::Object>(this));
        co_return;
    }
    // A restarted accept does not send a second conversion: the one already waiting decides.
    if (!purchases->itemBuying()) {
        // The cost is worked out here from the balances at this moment; the arguments are the
        // cost, the currency paid and the currency wanted.
        Engine::RoutineHandle sent =
            purchases->ConvertResource(price(), priceGameResourceInfo(), targetGameResourceInfo());
        // An empty handle gives nothing to wait for, and the flow goes on to the flag and the
        // balance check.
        if (sent) co_yield sent;
    }
    while (purchases && purchases->itemBuying()) co_yield {};
    // The conversion's outcome is judged by the balance alone: if units are still missing, the
    // popup stays open and can be accepted again. This must remain the last step, as closing can
    // lead to OnHide, which stops this routine.
    CheckAccept();
}

void GUIViewPurchaseGetMoreResoures::CheckAccept() {
    if (target() != 0) return;
    Engine::Log::Info(Engine::Format("Release from {0}", "GUIViewPurchaseGetMoreResoures"),
                      Engine::Ref<Engine::Object>(this));
    // A copy: the action may reopen this popup with other arguments, or destroy it.
    const std::shared_ptr<Forms::GUIFormArgCallback0> accept = _accept;
    const Engine::Ref<GUIViewPurchaseGetMoreResoures> alive(this);
    // Both the pointer and the callback it holds can be empty; the popup then just closes.
    if (accept != nullptr && *accept) (*accept)();
    if (alive) alive->Close();
}

void GUIViewPurchaseGetMoreResoures::Close() {
    // Climbs from this view's node to the root. On each form found, an ICloseForm component is
    // preferred over the form's own formClose; a form with neither is passed over and the search
    // continues above it.
    for (Engine::Transform* node = &transform(); node != nullptr; node = node->parent()) {
        Forms::GUIForm* form = node->sceneNode().GetComponent<Forms::GUIForm>();
        if (form == nullptr) continue;
        if (auto* close = form->sceneNode().GetComponent<Extended::ICloseForm>()) {
            close->Close();
            return;
        }
        if (form->formClose != nullptr) {
            form->Close();
            return;
        }
    }
    Engine::Log::Warning("No form to close", Engine::Ref<Engine::Object>(this));
}

void GUIViewPurchaseGetMoreResoures::OnHide() {
    // A closed popup releases nothing: its waiting accept ends here.
    if (_acceptRoutine.isRunning()) StopRoutine(_acceptRoutine);
    // Only the waiting ends here; a conversion already handed to the module is not called back.
    _acceptRoutine = {};
    GUIViewDataSource::OnHide();
}

void GUIViewPurchaseGetMoreResoures::DescribeType(Engine::Reflect::Module& module) {
    using View = GUIViewPurchaseGetMoreResoures;
    Engine::ComponentClass<View>(module, "Corvel.Brolt.GUIViewPurchaseGetMoreResoures")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Property("targetGameResourceInfo", &View::targetGameResourceInfo)
        .Property("priceGameResourceInfo", &View::priceGameResourceInfo)
        .Property("target", &View::target)
        .Property("price", &View::price)
        .Property("enoughForConvert", &View::enoughForConvert)
        .Method("G_Accept", &View::G_Accept)
        .Method("Close", &View::Close)
        .Method("CheckAccept", &View::CheckAccept);
}

}  // namespace Corvel::Brolt
