/*
 * Puts a payment's effect view over the place where its currency is shown. OnParams stores the
 * payment, then OnShow finds the point for that currency, moves the view there at once and lets
 * the base show it.
 */
#include "screens/views/economy/gui_view_game_resource_payment_effect.h"

#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/lang/errors.h"
#include "engine/reflect/module.h"
#include "screens/views/economy/gui_view_game_resource_point.h"

namespace Corvel::Brolt {

void MoveToResourcePoint(Forms::GUIView& view, const GameCounterInfo* counter) {
    const Engine::Ref<GUIViewGameResourcePoint> point = GUIViewGameResourcePoint::GetPoint(counter);
    // A null counter ends here too, since GetPoint finds none for it.
    if (!point || !point->point) {
        Engine::Log::Warning("No target view", Engine::Ref<Engine::Object>(&view));
        return;
    }
    const Engine::Vector3 target = point->point->position();
    Engine::Transform& own = view.transform();
    // With the target at (3, 4, 9) and the view at depth 2, the view lands on (3, 4, 2).
    own.set_position(Engine::Vector3(target.x, target.y, own.position().z));
}

void GUIViewGameResourcePaymentEffect::OnParams(const Forms::GUIFormArgArrayPtr& argArray) {
    // Cleared first, so a view opened again without a usable price does not keep the earlier
    // payment.
    _paymentData = {};
    if (argArray == nullptr) return;
    try {
        const Engine::Any price = argArray->Get("price");
        // A failed cast throws before the assignment, leaving the cleared payment in place.
        if (!price.IsNull()) _paymentData = price.As<PaymentData>();
    } catch (const Engine::InvalidCastException& error) {
        Engine::Log::Exception(error, Engine::Ref<Engine::Object>(this));
    }
}

void GUIViewGameResourcePaymentEffect::OnShow() {
    const Engine::Ref<GUIViewGameResourcePaymentEffect> alive(this);
    MoveToResourcePoint(*this, _paymentData.gameResource.get());
    // Tested again after the move; the base is not entered if the view is gone by then.
    if (alive) GUIViewDataSource::OnShow();
}

void GUIViewGameResourcePaymentEffect::DescribeType(Engine::Reflect::Module& module) {
    using View = GUIViewGameResourcePaymentEffect;
    Engine::ComponentClass<View>(module, "Corvel.Brolt.GUIViewGameResourcePaymentEffect")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Property("paymentData", &View::paymentData)
        .Property("count", &View::count);
}

}  // namespace Corvel::Brolt
