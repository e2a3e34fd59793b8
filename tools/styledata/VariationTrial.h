// One voice of a four-part score varied with a variation style, as the phrase-variation command does it,
// for measuring the shipped variation models.
#pragma once

#include "document/CVarnelDoc.h"
#include "model/lists/Notenliste.h"
#include "model/values/Tonleiter.h"

#include <string>

/// What varying one voice did.
struct VariationTrialResult {
    bool ran = false;     ///< the score could be read into a working context
    int beats = 0;        ///< beats of the varied voice inside the piece
    int changedBeats = 0; ///< beats whose notes differ afterwards
    Notenliste before;    ///< the voice's grid before and after (one note per time unit)
    Notenliste after;
    Tonleiter key; ///< the key the grids are written in
};

/// Varies `voice` of the whole score in the variation style `style` at beats of `distance` sixteenths:
/// a working context in compose mode 2 over the score's own harmony symbols, the variation generator
/// (the process's style list and model, the networks folder of the application's user data folder),
/// then the voices, phrase-end fermatas and symbols written back. The document must hold harmony
/// symbols and be laid out; it is laid out again afterwards.
VariationTrialResult VaryVoice(CVarnelDoc& doc, const std::string& style, int distance, int voice);
