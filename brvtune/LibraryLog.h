// The playback library's own diagnostics: a reason written once to the standard error.
#pragma once

#include <string>

namespace brvtune {

/// Writes "brvtune: <text>" to the standard error the first time `key` is seen in this process, so that
/// a state that lasts (no audio output, no soundfont) is reported once, not at every start.
void LogOnce(const std::string& key, const std::string& text);

} // namespace brvtune
