// Protocol and message texts of the style training filled with their values in the C locale.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace training {

/// `format` with its conversions ("%s", "%d", "%2.2f", ...) replaced in order by `values`, which the
/// caller has formatted already; "%%" gives "%", and a "%" that starts no conversion ("in %)") stays.
/// Conversions beyond the values are left out.
std::string FillFormat(std::string_view format, std::initializer_list<std::string_view> values);

/// FillFormat on string-table entry `id`.
std::string FormatText(int id, std::initializer_list<std::string_view> values);

/// A number as "%2.2f" prints it in the C locale.
std::string Fixed2(double value);

/// The rule under the heading of a quality table: this many hyphens.
inline constexpr std::size_t kQualityRuleLength = 89;

/// One row of a quality table: the label of net `netIndex` (0-7; "\r\nHarmonization function (major)\t\t",
/// ...), the training quality as "%2.2f" and, when it was measured (at least 0), a tab and the test
/// quality. Empty for an index outside 0-7.
std::string QualityRow(int netIndex, float trainingQuality, float testQuality);

} // namespace training
