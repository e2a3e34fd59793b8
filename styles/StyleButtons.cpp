// Which commands of the style management window a style allows.
#include "styles/StyleButtons.h"

// Starts with every command off and switches on what the selected style allows; early returns
// settle a missing selection, a style without training scores and the style in training.
StyleButtonStates ButtonStatesFor(const StilEintrag* selected, int trainingMark,
                                  std::string_view trainingName) {
    StyleButtonStates states;
    if (selected == nullptr) {
        return states;
    }
    const bool builtIn = IsBuiltInStyle(*selected);
    const bool inTraining = trainingMark != 0 && selected->name == trainingName;
    if (selected->trainingScores.IsEmpty()) {
        states.remove = !builtIn && !inTraining;
        return states;
    }
    states.copy = true;
    if (inTraining) {
        states.train = !builtIn;
        return states;
    }
    states.modify = !builtIn;
    states.remove = !builtIn;
    // A set mark here belongs to another style, as the one in training has already returned.
    states.train = !builtIn && trainingMark == 0;
    states.exportStyle = true;
    states.info = true;
    return states;
}
