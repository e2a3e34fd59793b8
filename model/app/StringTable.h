// The program's string table: every message text by its numeric id.
#pragma once

/// The text of string-table entry `id`, exactly as the program shows it; an empty text for an id the
/// table does not hold. The texts live as long as the program.
const char* LoadStringText(int id);
