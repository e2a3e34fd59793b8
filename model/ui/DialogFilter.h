// File-type filters of the file dialogs, from the stored form "name|pattern|name|pattern||".
#pragma once

#include <string>
#include <string_view>

/// The filter a file dialog takes ("name (pattern);;name (pattern)") from the stored form, which
/// lists names and patterns separated by "|" and ends in "||". A name that does not show its pattern
/// in parentheses gets it appended; an odd name at the end gets none. Empty entries are skipped.
std::string DialogFilter(std::string_view stored);
