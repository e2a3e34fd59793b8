// The harmonies a chorale style's own networks choose for the training melodies, kept as the second
// history its harmony networks are trained on.
#include "tools/styledata/OwnChoices.h"

#include "compose/ComposeDriver.h"
#include "compose/ComposeServices.h"
#include "compose/ComposeUi.h"
#include "document/CVarnelDoc.h"
#include "document/ScoreLayouter.h"
#include "engine/cadences/Kadenzliste.h"
#include "engine/context/Satzkontext.h"
#include "engine/styleprep/PrepareStil.h"
#include "styles/Stilliste.h"
#include "tools/chorales/ChoraleDocument.h"
#include "tools/styledata/MelodyVoiceScope.h"

#include <algorithm>

namespace {

// Sets chorale melodies with a style's own networks, reads the resulting harmony symbols back and
// serves them as an alternative history for training patterns. ComposeOwnChoices runs the compose
// command on a fresh document per chorale and stores the harmonies under the chorale file's path.
// TakeInTurn merges several such maps into one, and ChosenHistory looks the result up by path and
// time. The path strings must therefore match exactly, and each list must be in time order for the
// binary search.
constexpr int kSopranoMelody = 0;

/// The harmonies of the setting's symbols, read through a working context as the program reads them.
std::vector<Harmonie> SymbolHarmonies(CVarnelDoc& doc) {
    const int end = doc.GetScoreLength();
    // The constructor reads the whole score, so its result has to be checked before harmonien is
    // used.
    Satzkontext context(&doc, doc.GetKompPar(), doc.GetVarPar(), 0, end, kChoraleSchema,
                        Satzkontext::kModusCompose);
    std::vector<Harmonie> harmonies;
    if (context.GetExtractResult() != Satzkontext::ExtractResult::kOk) {
        return harmonies;
    }
    for (int j = 0; j < context.harmonien.GetSize(); ++j) {
        harmonies.push_back(context.harmonien[j]);
    }
    // Harmonies with equal times keep their reading order, and the search in ChosenHistory then
    // picks the last of them.
    std::stable_sort(harmonies.begin(), harmonies.end(),
                     [](const Harmonie& a, const Harmonie& b) { return a.zeit < b.zeit; });
    return harmonies;
}

/// "Score" on the melody of one chorale with the style's composing options; empty when it fails.
std::vector<Harmonie> ScoreChorale(const CorpusChorale& chorale, const KompPar& komp,
                                   ComposeServices& services, BatchComposeUi& ui) {
    ScoreLayouter* layouter = GetScoreLayouter();
    CVarnelDoc doc;
    std::string reason;
    if (layouter == nullptr || !FillDocument(chorale.record, doc, ChoraleVoices::kMelody, reason)) {
        return {};
    }
    doc.SetKompPar(komp);
    layouter->LayoutScore(doc);
    ComposeDriver driver(doc, services, ui);
    if (driver.OnTonsatzKomponieren(0, 0, doc.GetScoreLength()) != kComposeDone) {
        return {};
    }
    // The symbols are found by their places, as after the command's own view update.
    layouter->LayoutScore(doc);
    return SymbolHarmonies(doc);
}

} // namespace

bool ComposeOwnChoices(const std::vector<const CorpusChorale*>& chorales,
                       const ChoraleStyleSettings& settings, const std::string& netFolder,
                       const std::filesystem::path& cadences, ChosenHarmonies& chosen, std::string& error) {
    Stilliste catalogue;
    StilEintrag entry = ShippedChoraleEntry(settings);
    catalogue.AddStil(entry);
    catalogue.SetNetworksFolder(netFolder);
    Kadenzliste rows;
    if (!rows.Load(cadences, &error)) {
        return false;
    }
    ComposeServices services{catalogue, rows};
    BatchComposeUi ui;
    KompPar komp = entry.komp;
    komp.style = settings.name;
    // Held until the function returns, so the soprano is the melody voice for the whole loop.
    const MelodyVoiceScope soprano(kSopranoMelody);
    ForgetPreparedStil();
    for (const CorpusChorale* chorale : chorales) {
        std::vector<Harmonie> harmonies = ScoreChorale(*chorale, komp, services, ui);
        if (!harmonies.empty()) {
            // The map is not cleared first, so entries already there for other paths stay.
            chosen[chorale->file.string()] = std::move(harmonies);
        }
    }
    ForgetPreparedStil();
    return true;
}

ChosenHarmonies TakeInTurn(const std::vector<ChosenHarmonies>& sets,
                           const std::vector<const CorpusChorale*>& chorales) {
    ChosenHarmonies taken;
    for (std::size_t i = 0; i < chorales.size() && !sets.empty(); ++i) {
        const std::string path = chorales[i]->file.string();
        for (std::size_t k = 0; k < sets.size(); ++k) {
            // The search starts at the chorale's own set and wraps round: with three sets, chorale
            // 4 tries sets 1, 2 and 0. A chorale found in none gets no entry.
            const ChosenHarmonies& set = sets[(i + k) % sets.size()];
            const auto found = set.find(path);
            if (found != set.end()) {
                taken[path] = found->second;
                break;
            }
        }
    }
    return taken;
}

HistorySource ChosenHistory(std::shared_ptr<const ChosenHarmonies> chosen) {
    // The callback shares ownership of the map, so it stays valid after the caller drops its
    // pointer.
    return [chosen](const std::string& path, const Satzkontext& context) {
        std::vector<Harmonie> history;
        const auto found = chosen->find(path);
        if (found == chosen->end()) {
            return history;
        }
        const std::vector<Harmonie>& harmonies = found->second;
        for (int i = 0; i < context.parameter.GetSize(); ++i) {
            const Harmonie& analysed = context.parameter.GetAt(i).Harmonie;
            // The last chosen harmony starting at or before the record's time sounds there.
            const auto after = std::upper_bound(harmonies.begin(), harmonies.end(), analysed.zeit,
                                                [](int t, const Harmonie& h) { return t < h.zeit; });
            // With chosen harmonies at 0, 24 and 48, a record at 30 finds 48 as the first later
            // one and takes the one at 24. Falling back to the analysed harmony keeps one entry
            // per record, so history and records line up by index.
            history.push_back(after == harmonies.begin() ? analysed : *(after - 1));
            history.back().zeit = analysed.zeit;
        }
        return history;
    };
}
