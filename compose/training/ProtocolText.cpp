// Protocol and message texts of the style training filled with their values in the C locale.
#include "compose/training/ProtocolText.h"

#include "engine/netz/NetzText.h"
#include "model/app/StringTable.h"

#include <array>
#include <cctype>

namespace training {

namespace {

constexpr std::array<int, 8> kRowLabelIds = {32940, 32941, 32942, 32943, 32954, 32944, 32945, 32946};

/// The length of the conversion that starts at `at` (a '%'), or 0 when none starts there: flags, a
/// width and a precision, then a conversion letter.
std::size_t ConversionLength(std::string_view format, std::size_t at) {
    std::size_t i = at + 1;
    while (i < format.size() && (std::isdigit(static_cast<unsigned char>(format[i])) != 0 ||
                                 format[i] == '.' || format[i] == '-')) {
        ++i;
    }
    if (i < format.size() && std::isalpha(static_cast<unsigned char>(format[i])) != 0) {
        return i + 1 - at;
    }
    return 0;
}

} // namespace

std::string FillFormat(std::string_view format, std::initializer_list<std::string_view> values) {
    std::string text;
    text.reserve(format.size() + 32);
    auto value = values.begin();
    std::size_t i = 0;
    while (i < format.size()) {
        if (format[i] != '%') {
            text += format[i++];
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            text += '%';
            i += 2;
            continue;
        }
        const std::size_t length = ConversionLength(format, i);
        if (length == 0) {
            text += format[i++];
            continue;
        }
        if (value != values.end()) {
            text += *value++;
        }
        i += length;
    }
    return text;
}

std::string FormatText(int id, std::initializer_list<std::string_view> values) {
    return FillFormat(LoadStringText(id), values);
}

std::string Fixed2(double value) {
    return netztext::FormatFixed(value, 2, 2);
}

std::string QualityRow(int netIndex, float trainingQuality, float testQuality) {
    if (netIndex < 0 || netIndex >= static_cast<int>(kRowLabelIds.size())) {
        return {};
    }
    std::string row =
        LoadStringText(kRowLabelIds[static_cast<std::size_t>(netIndex)]) + Fixed2(trainingQuality);
    if (testQuality >= 0.0f) {
        row += "\t" + Fixed2(testQuality);
    }
    return row;
}

} // namespace training
