// Protocol and message texts of the style training filled with their values in the C locale.
#pragma once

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

} // namespace training
