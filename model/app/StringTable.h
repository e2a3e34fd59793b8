// The program's string table: every message text by its numeric id.
#pragma once

#include <string>

/// The text of string-table entry `id`, exactly as the program shows it; an empty text for an id the
/// table does not hold. The texts live as long as the program.
const char* LoadStringText(int id);

/// The text of string-table entry `id` with its first "%s" replaced by `value` (the text unchanged when
/// it has none).
std::string FormatStringText(int id, const std::string& value);

/// How many chord schemas have a name in the table.
inline constexpr int kChordSchemaCount = 4;

/// The name of chord schema `schema` ("Baroque style", "Romantic style", "Classical style", "Jazz");
/// an empty text for a schema outside 0 to kChordSchemaCount - 1.
const char* ChordSchemaNameText(int schema);

/// Puts the text of string-table entry `id` into `text`; true when the text has at least one character
/// (an id the table does not hold gives an empty text and false).
bool LoadResourceString(std::string& text, int id);
