// Reading a decimal field of a chord-name table value into a byte.
#pragma once

#include <string_view>

/// A decimal integer with an optional sign after optional blanks, read as far as it goes (text
/// without digits reads as 0), wrapped like a byte into 0..255: "-1" gives 255. Never overflows.
int ReadDecimalByte(std::string_view text);
