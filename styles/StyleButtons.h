// Which commands of the style management window a style allows.
#pragma once

#include "styles/StilEintrag.h"

#include <string_view>

/// The six commands of the style management window that act on the selected style.
struct StyleButtonStates {
    bool copy = false;
    bool modify = false;
    bool remove = false;
    bool train = false;
    bool exportStyle = false;
    bool info = false;

    bool operator==(const StyleButtonStates&) const = default;
};

/// The commands allowed for `selected` (null: no style selected, and none is allowed) while the
/// application's training mark and training name are `trainingMark` and `trainingName`.
///
/// - A style without training scores can only be deleted, and only when it is not built in.
/// - The style in training (the mark is set and it has the training name) can be copied and, unless
///   built in, trained; it cannot be changed, deleted, exported or shown, since the training thread
///   works on its catalogue entry.
/// - Any other style can be copied, exported and shown; changed and deleted unless built in; trained
///   unless built in or another training runs.
StyleButtonStates ButtonStatesFor(const StilEintrag* selected, int trainingMark,
                                  std::string_view trainingName);
