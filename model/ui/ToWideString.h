// Text in memory (UTF-8) as the wide text the window code draws.
#pragma once

#include <string>
#include <string_view>

/// The text as UTF-16; a byte that begins no well-formed UTF-8 sequence becomes U+FFFD, so a damaged
/// text is still drawn, with nothing dropped around the bad byte. Every text the score's canvas draws
/// goes through it.
std::u16string ToWideString(std::string_view text);
