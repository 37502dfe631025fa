#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/routine.h"
#include "engine/core/routine_handle.h"
#include "forms/binding/gui_view_data_source.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// Rotating advice texts: each of `_count` advices once a round, in a new random order each
// round, `_delay` seconds of real time each.
class GUIViewAdvices : public Forms::Binding::GUIViewDataSource {
public:
    // Set from scene data: a composite format with one placeholder for the advice number.
    std::string _keyFormat;
    int32_t _count = 1;
    float _delay = 3.0f;
    std::string _currentAdviceKey;

    // The localised text of the current advice key.
    std::string currentAdvice() const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnShow() override;

private:
    Engine::Routine C_Advices();
    std::string KeyOf(int32_t number);

    Engine::RoutineHandle _routine;
    std::vector<int32_t> _order;
    bool _warnedFormat = false;
};

// The terms-of-use popup's accept.
class GUIViewTermsOfUse : public Forms::Binding::GUIViewDataSource {
public:
    // Stores the acceptance at once, so that it survives a restart.
    void AcceptTerms();

    static void DescribeType(Engine::Reflect::Module& module);
};

// Opens the support mail link of the platform helper; nothing without one.
class GUIViewContactWithUs : public Forms::Binding::GUIViewDataSource {
public:
    void ContactWithUs();

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
