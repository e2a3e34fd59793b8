// The text of the style management window's Info command: a style's analysis counts and the
// classification qualities of its trained networks.
#pragma once

#include "styles/StilEintrag.h"

#include <array>
#include <string>

/// The classification quality in percent of each of a style's eight nets (by net slot) on its training
/// and its test patterns; -1 where it was not measured.
struct StyleQualities {
    std::array<float, StilEintrag::kNetzSlots> training{};
    std::array<float, StilEintrag::kNetzSlots> test{};

    StyleQualities() {
        training.fill(StilEintrag::kNotMeasured);
        test.fill(StilEintrag::kNotMeasured);
    }
};

/// Measures every named net of `style` on the style's pattern files of the same mode and net, all in
/// `networksFolder` (ending in a separator). A net that cannot be measured keeps -1 (the trainer says
/// why in a message box).
StyleQualities MeasureStyleQualities(const StilEintrag& style, const std::string& networksFolder);

/// The Info text of a style: its name, the analysed scores (or "None"), then the training statistics:
/// the table heading with its rule when any net has a quality, one row per measured net of a mode whose
/// harmony-function training pattern file is named, or "No networks trained". CR LF line ends.
std::string StyleInfoText(const StilEintrag& style, const StyleQualities& qualities);
