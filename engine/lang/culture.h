#pragma once

#include <memory>
#include <string>
#include <utility>

namespace Engine {

// The symbols number text is written and read with. Group sizes are always three and
// the sign and percent patterns are the invariant ones ("-n", "n %", "¤n", "(¤n)"):
// the game pins every thread it formats on to the invariant culture, so only the
// symbols are worth varying (a test can stand up a comma-decimal culture with them).
struct NumberFormatInfo {
    std::string decimalSeparator = ".";
    std::string groupSeparator = ",";
    std::string negativeSign = "-";
    std::string positiveSign = "+";
    std::string percentSymbol = "%";
    std::string perMilleSymbol = "\xE2\x80\xB0";  // U+2030
    std::string currencySymbol = "\xC2\xA4";      // U+00A4, the generic currency sign
    std::string nanSymbol = "NaN";
    std::string positiveInfinitySymbol = "Infinity";
    std::string negativeInfinitySymbol = "-Infinity";
    int numberDecimalDigits = 2;
    int currencyDecimalDigits = 2;
    int percentDecimalDigits = 2;
};

class CultureInfo {
public:
    CultureInfo(std::string name, NumberFormatInfo numberFormat)
        : name_(std::move(name)), numberFormat_(std::move(numberFormat)) {}

    // The invariant culture's name is the empty text.
    const std::string& Name() const { return name_; }
    const NumberFormatInfo& NumberFormat() const { return numberFormat_; }
    bool IsInvariant() const { return name_.empty(); }

    static const CultureInfo& InvariantCulture() {
        static const CultureInfo invariant("", NumberFormatInfo{});
        return invariant;
    }

    // Per thread, as the runtime the game was written for keeps it; a thread that never
    // sets one formats with the invariant culture. The reference stays valid until this
    // thread sets another culture; CurrentCultureHandle() keeps it alive past that.
    static const CultureInfo& CurrentCulture();
    static std::shared_ptr<const CultureInfo> CurrentCultureHandle();
    static void SetCurrentCulture(const CultureInfo& culture);

private:
    std::string name_;
    NumberFormatInfo numberFormat_;
};

}  // namespace Engine
