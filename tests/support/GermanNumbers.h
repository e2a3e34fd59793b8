// The German number format (decimal comma) switched on for a test, so that locale-independence is tested.
#pragma once

#include <clocale>
#include <string>

namespace testsupport {

/// Sets LC_NUMERIC to de_DE.UTF-8 for its lifetime and puts the previous setting back at its end.
/// tools/install-deps makes the locale available; where it is missing, Active() is false and the test
/// that needs it must fail (ASSERT_TRUE(german.Active()) << kMissingGermanLocale), rather than pass
/// without testing anything.
class GermanNumbers {
public:
    GermanNumbers() {
        const char* previous = std::setlocale(LC_NUMERIC, nullptr);
        previous_ = previous != nullptr ? previous : "C";
        active_ = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr &&
                  std::string(std::localeconv()->decimal_point) == ",";
    }
    ~GermanNumbers() { std::setlocale(LC_NUMERIC, previous_.c_str()); }
    GermanNumbers(const GermanNumbers&) = delete;
    GermanNumbers& operator=(const GermanNumbers&) = delete;

    /// True when numbers are now formatted with a decimal comma.
    bool Active() const { return active_; }

private:
    std::string previous_;
    bool active_ = false;
};

inline constexpr const char* kMissingGermanLocale =
    "the locale de_DE.UTF-8 is not installed (tools/install-deps installs it)";

} // namespace testsupport
