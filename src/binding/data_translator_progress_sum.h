#pragma once

#include <cstdint>
#include <vector>

#include "binding/data_translator.h"
#include "binding/delegates/property_delegate.h"

namespace Corvel::Binding {

// A weighted sum of progress values (each 0 to 1), as a fraction and a whole percent.
// Every term is counted in ten-thousandths, so the sum moves in fixed steps and small
// wobbles of a source do not re-notify.
class DataTranslatorProgressSum final : public DataTranslator {
public:
    static constexpr int32_t MaxPercent = 100;
    static constexpr int32_t ProgressAccuracy = 10000;

    struct ProgressSource {
        Delegates::PropertyDelegate property;
        float size = 0.0f;
    };

    // Set from scene data.
    std::vector<ProgressSource> progressProperties;

    // 0 to 1; 0 when the sizes sum to nothing.
    float progress() const;
    // The progress in percent, to the nearest whole number (halves to the even one).
    int32_t percent() const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Init() override;
    void GetDataSources(IDataSourceApplier& applier) override;
    void PrepareData(bool& changed) override;

private:
    int32_t _progressValue = 0;
    int32_t _maxProgress = 0;
};

}  // namespace Corvel::Binding
