// One harmonisation style: defaults, clearing and the built-in names.
#include "styles/StilEintrag.h"

#include "model/options/StyleNames.h"

// Ties the file slots of a style to their catalogue keys and answers which files a style names for
// a mode. The keys are matched by position, so their order must agree with PatternSlot, NetzSlot
// and MarkovSlot: NetzSlot(1, 2) is 16 + 4 + 2 = 22, "HD_Netz_moll".
const std::array<std::string_view, StilEintrag::kFileSlots> kStyleFileKeys = {
    "HF_Patterns_Training_Dur",
    "HU_Patterns_Training_Dur",
    "HD_Patterns_Training_Dur",
    "NU_Patterns_Training_Dur",
    "HF_Patterns_Test_Dur",
    "HU_Patterns_Test_Dur",
    "HD_Patterns_Test_Dur",
    "NU_Patterns_Test_Dur",
    "HF_Patterns_Training_moll",
    "HU_Patterns_Training_moll",
    "HD_Patterns_Training_moll",
    "NU_Patterns_Training_moll",
    "HF_Patterns_Test_moll",
    "HU_Patterns_Test_moll",
    "HD_Patterns_Test_moll",
    "NU_Patterns_Test_moll",
    "HF_Netz_Dur",
    "HU_Netz_Dur",
    "HD_Netz_Dur",
    "NU_Netz_Dur",
    "HF_Netz_moll",
    "HU_Netz_moll",
    "HD_Netz_moll",
    "NU_Netz_moll",
    "Markov_Dur",
    "Markov_moll",
};

const std::string& StilEintrag::NetzFile(int mode, int net) const {
    // Static, because the method returns a reference that must outlive the call.
    static const std::string kNone;
    if (mode < 0 || mode > 1 || net < 0 || net > 3) {
        return kNone;
    }
    return files[static_cast<std::size_t>(NetzSlot(mode, net))];
}

bool StilEintrag::NamesFilesFor(int mode) const {
    if (mode < 0 || mode > 1) {
        return false;
    }
    // A network style with major networks alone gives false for minor, even if its minor
    // statistics slot is filled.
    return IsNetworkStyle() ? HasNetworks(mode) : !files[static_cast<std::size_t>(MarkovSlot(mode))].empty();
}

void StilEintrag::Clear() {
    // Copied first, since the assignment below resets every field.
    const KompPar keep = komp;
    *this = StilEintrag{};
    komp = keep;
}

bool IsBuiltInStyle(const StilEintrag& entry) {
    return IsBuiltInStyleName(entry.name);
}

bool IsBuiltInStyleName(std::string_view name) {
    return name == ChoraleStyleName || name == SecondChoraleStyleName || name == ComposerStyleName ||
           name == kJazzStyleName || name == kPopStyleName;
}
