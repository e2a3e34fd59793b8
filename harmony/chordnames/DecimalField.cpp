// Reading a decimal field of a chord-name table value into a byte.
#include "harmony/chordnames/DecimalField.h"

#include <cstddef>

int ReadDecimalByte(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) {
        ++pos;
    }
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
        negative = text[pos] == '-';
        ++pos;
    }
    // Kept modulo 256 digit by digit, so any run of digits stays in range.
    int value = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        value = (value * 10 + (text[pos] - '0')) % 256;
    }
    return negative ? (256 - value) % 256 : value;
}
