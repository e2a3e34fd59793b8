// The steps every compose command shares: melody voice, phrasing question, melody volume, the
// harmony test of a range and the cadence annotations.
#include "compose/ComposeFrame.h"

#include "compose/ComposeServices.h"
#include "document/CVarnelDoc.h"
#include "document/MarkedRows.h"
#include "engine/cadences/Kadenzliste.h"
#include "engine/context/Kadinfo.h"
#include "engine/context/Satzkontext.h"
#include "engine/context/SymbolSpan.h"
#include "harmony/symbols/CAbstractFunktion.h"
#include "harmony/symbols/CFunktionStandard.h"
#include "model/app/CVarnelApp.h"
#include "model/app/StringTable.h"
#include "model/score/CNotePause.h"
#include "model/values/Taktart.h"
#include "model/values/Tonart.h"

#include <algorithm>
#include <array>
#include <climits>

namespace {

constexpr int kVoices = CVarnelDoc::kVoiceCount;
constexpr int kMaxVolume = 127;
constexpr int kMelodyLead = 20;

bool HoldsFermata(const CVarnelDoc& doc, int v) {
    for (int i = 0; i < doc.GetNotePauseCount(v); ++i) {
        if (doc.GetNotePause(v, i).fermata != 0) {
            return true;
        }
    }
    return false;
}

bool IsVoice(int v) {
    return v >= 0 && v < kVoices;
}

} // namespace

void GetMarkedVoices(unsigned mask, int& first, int& last) {
    // The document holds the one table of marked rows.
    marking::MarkingToVoiceRange(static_cast<int>(mask), first, last);
}

int ChooseMelodyVoice(const CVarnelDoc& doc, const ComposeMarking& marking, int inputVoice) {
    std::array<bool, kVoices> candidate{};
    bool anyFermata = false;
    for (int v = 0; v < kVoices; ++v) {
        candidate[static_cast<std::size_t>(v)] = HoldsFermata(doc, v);
        anyFermata = anyFermata || candidate[static_cast<std::size_t>(v)];
    }
    if (!anyFermata) {
        candidate.fill(true);
    }
    const auto isCandidate = [&](int v) { return IsVoice(v) && candidate[static_cast<std::size_t>(v)]; };
    int first = -1;
    int last = -1;
    GetMarkedVoices(marking.mask, first, last);
    if (first == last && isCandidate(first)) {
        return first;
    }
    if (isCandidate(inputVoice) && doc.GetVoiceLength(inputVoice) > 0) {
        return inputVoice;
    }
    for (int v = 0; v < kVoices; ++v) {
        if (isCandidate(v) && doc.GetVoiceLength(v) > 0) {
            return v;
        }
    }
    return 0;
}

int AskPhrasing(const CVarnelDoc& doc, ComposeServices& services, ComposeUi& ui, int phrasesFromFermatas,
                const Taktart& metre) {
    const CVarnelApp* app = GetVarnelApp();
    if (phrasesFromFermatas != 0 || services.fermataWarningOff || (app != nullptr && app->IsBatchMode())) {
        return 1;
    }
    // A short piece is about four bars: four whole notes when a bar holds more than 12 sixteenths
    // (4/4: asked one sixteenth beyond four bars), two whole notes for shorter bars (2/4, 3/4, 6/8).
    const bool longBars = metre.denominator > 0 && metre.numerator * 16 / metre.denominator > 12;
    const int shortPiece = (longBars ? 4 : 2) * 48;
    if (doc.GetScoreLength() <= shortPiece) {
        return 1;
    }
    const FermateAnswer answer = ui.ShowFermate(LoadStringText(kFermataQuestionId));
    services.fermataWarningOff = answer.doNotAskAgain;
    return answer.ok ? 1 : 0;
}

void RaiseMelodyVolume(CVarnelDoc& doc) {
    const int melody = GetAppMelodyVoice();
    if (!IsVoice(melody)) {
        return;
    }
    int loudest = 0;
    for (int v = 0; v < kVoices; ++v) {
        if (v != melody) {
            loudest = std::max(loudest, doc.GetVolume(v));
        }
    }
    if (doc.GetVolume(melody) < loudest + kMelodyLead) {
        doc.SetVolume(melody, std::min(loudest + kMelodyLead, kMaxVolume));
    }
}

bool HasFunktionenInRange(const CVarnelDoc& doc, int start, int end) {
    // The symbols are read in index order up to the first one at or after `end`.
    const SymbolSpan span(doc, [&doc](int n) { return SymbolOnset(doc, n); });
    const int stop = span.First(end, INT_MAX);
    bool found = false;
    span.ForEach(start, end, [&doc, stop, &found](int n) {
        if (found || (stop >= 0 && n > stop)) {
            return;
        }
        Tonart key;
        CFunktionStandard fields;
        doc.GetFunktionAsStandard(n, key, fields);
        found = fields.function_type != 0;
    });
    return found;
}

int AddKadenzAnnotations(CVarnelDoc& doc, const Kadenzliste& cadences, const Kadinfoliste& infos) {
    doc.ClearFunktionAnnotations();
    for (int k = 0; k < infos.GetSize(); ++k) {
        const Kadinfo& info = infos.GetAt(k);
        // A record naming no cadence of the database has no text to show.
        if (info.kadenz_nr < 0 || info.kadenz_nr >= static_cast<int>(cadences.kadenzen.size())) {
            continue;
        }
        const Kadenz& kadenz = cadences.kadenzen[static_cast<std::size_t>(info.kadenz_nr)];
        const unsigned colour = k % 2 == 0 ? kKadenzColourFirst : kKadenzColourSecond;
        doc.SetFunktionAnnotation(info.first, info.last, kadenz.GetInfoText(info.kadenz_wert1), colour,
                                  CAbstractFunktion::kInfoCadence);
    }
    return 0;
}
