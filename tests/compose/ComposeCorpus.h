// "Score" on a whole melody and its checks: the shipped "Pop style" data, the melody kept note for note,
// the set voices inside their ranges and the voice-leading examination of the whole piece.
#pragma once

#include "compose/ComposeDriver.h"
#include "compose/ComposeFrame.h"
#include "compose/ComposeServices.h"
#include "compose/ComposeUi.h"
#include "document/CVarnelDoc.h"
#include "document/ScoreLayouter.h"
#include "engine/cadences/Kadenzliste.h"
#include "engine/context/Satzkontext.h"
#include "engine/search/Akkordaussetzung.h"
#include "engine/styleprep/PrepareStil.h"
#include "model/app/CVarnelApp.h"
#include "model/score/CNotePause.h"
#include "styles/Stilliste.h"
#include "tests/document/TestLayouter.h"
#include "tools/chorales/ChoraleDocument.h"
#include "tools/chorales/ChoraleJson.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace composecorpus {

/// Loads the shipped style catalogue (its files read from `dataDir`/networks) and the shipped cadences;
/// false with a reason in `error` when either cannot be read. Forgets any prepared style, so that the
/// next composition loads the shipped statistics.
inline bool LoadShippedData(const std::filesystem::path& dataDir, Stilliste& styles, Kadenzliste& cadences,
                            std::string& error) {
    const std::filesystem::path networks = dataDir / "networks";
    if (!styles.LoadFromFile((networks / "Stilliste.txt").string())) {
        error = "cannot read " + (networks / "Stilliste.txt").string();
        return false;
    }
    styles.SetNetworksFolder(networks.string() + "/");
    if (!cadences.Load(dataDir / "cadences" / "Kadenz.txt", &error)) {
        return false;
    }
    ForgetPreparedStil();
    return true;
}

/// The view of a run on part of a score: the caret on a soprano element, and the phrase or the whole
/// piece as the range of the dialogs that ask for one; everything else as in a batch run.
class RangeComposeUi final : public BatchComposeUi {
public:
    ComposeCaret GetCaret() const override { return {0, caretIndex}; }
    std::optional<KomposAnswer> ShowKompos(int, const KomposAnswer& proposal) override {
        KomposAnswer answer = proposal;
        answer.rangeMode = rangeMode;
        return answer;
    }
    std::optional<KanonFields> ShowKanon(const KanonFields& preset, ComposeDialogHost&) override {
        KanonFields answer = preset;
        answer.rangeMode = rangeMode;
        return answer;
    }
    std::optional<FugeFields> ShowFuge(const FugeFields& preset, Formschemaliste&,
                                       ComposeDialogHost&) override {
        FugeFields answer = preset;
        answer.rangeMode = rangeMode;
        return answer;
    }

    int caretIndex = 0;
    int rangeMode = kRangePhrase;
};

/// What "Score" needs outside the document, as a run without window has it: a layouter registered for
/// the object's life (the deterministic test layouter, or the one given), the batch view, and the
/// shipped catalogue and cadences once `Load` has read them. Owns all of them but a given layouter;
/// one object at a time (the layouter is process-wide).
struct ShippedCompose {
    explicit ShippedCompose(ScoreLayouter* given = nullptr)
        : active(given != nullptr ? given : &layouter), scope(active) {}
    ShippedCompose(const ShippedCompose&) = delete;
    ShippedCompose& operator=(const ShippedCompose&) = delete;

    bool Load(const std::filesystem::path& dataDir, std::string& error) {
        return LoadShippedData(dataDir, stilliste, kadenzliste, error);
    }
    /// Gives the score the composing options of the catalogue's style `name` (that name among them) and
    /// lays it out; false when the catalogue has no such style.
    bool UseStyle(CVarnelDoc& doc, const std::string& name) {
        const int index = stilliste.FindStil(name);
        if (index < 0) {
            return false;
        }
        KompPar komp = stilliste.ElementAt(index).komp;
        komp.style = name;
        doc.SetKompPar(komp);
        active->LayoutScore(doc);
        return true;
    }
    /// "Score" on the whole piece with the soprano as melody: the command's result. The caller updates
    /// the view afterwards, as the "Score" command does.
    int Score(CVarnelDoc& doc) {
        ComposeDriver driver(doc, services, ui);
        return driver.OnTonsatzKomponieren(0, 0, doc.GetScoreLength());
    }

    TestLayouter layouter;
    ScoreLayouter* active; ///< the registered layouter
    ScopedScoreLayouter scope;
    BatchComposeUi ui;
    Stilliste stilliste;
    Kadenzliste kadenzliste;
    ComposeServices services{stilliste, kadenzliste};
};

/// The chorale in four voices, in function-theory display, after "Harmonize..." with the shipped
/// "Pop style" read from `dataDir`, laid out through `layouter` (registered while composing); false with
/// a reason in `error` when a file cannot be read or the command fails.
inline bool HarmoniseChorale(const std::filesystem::path& dataDir, const std::filesystem::path& chorale,
                             ScoreLayouter& layouter, CVarnelDoc& doc, std::string& error) {
    ShippedCompose compose(&layouter);
    ChoraleRecord record;
    if (!compose.Load(dataDir, error) || !LoadChorale(chorale, record, error) ||
        !FillDocument(record, doc, ChoraleVoices::kAllFour, error)) {
        return false;
    }
    doc.SetFunktionDisplayMode(CVarnelDoc::kFunctionTheory);
    layouter.LayoutScore(doc);
    ComposeDriver driver(doc, compose.services, compose.ui);
    if (driver.OnHarmonisieren() != kComposeDone) {
        error = "Harmonize failed";
        return false;
    }
    return true;
}

/// One time unit of a voice as it sounds: the MIDI key (-1 silent) and whether a note or rest starts.
struct SoundingUnit {
    int key = -1;
    bool onset = false;
    bool operator==(const SoundingUnit&) const = default;
};

/// The units of a chorale voice.
inline std::vector<SoundingUnit> Sounding(const std::vector<ChoraleNote>& notes) {
    std::vector<SoundingUnit> units;
    for (const ChoraleNote& note : notes) {
        for (int u = 0; u < note.d48; ++u) {
            units.push_back({note.IsRest() ? -1 : note.key, u == 0});
        }
    }
    return units;
}

/// The units of document voice v: a note tied from an equal one starts nothing, so that a note the
/// write-back splits into tied pieces reads as the one note it was.
inline std::vector<SoundingUnit> Sounding(const CVarnelDoc& doc, int v) {
    std::vector<SoundingUnit> units;
    bool tiedOn = false;
    int previousKey = -2;
    for (int i = 0; i < doc.GetNotePauseCount(v); ++i) {
        const CNotePause& element = doc.GetNotePause(v, i);
        const int key = element.IsRest() ? -1 : doc.ToAbsolutePitch(element.pitch) + 12;
        const bool onset = !(tiedOn && key == previousKey && key >= 0);
        for (int u = 0; u < element.length; ++u) {
            units.push_back({key, onset && u == 0});
        }
        if (element.length > 0) {
            tiedOn = doc.GetTie(v, i);
            previousKey = key;
        }
    }
    return units;
}

/// The first unit where two voices differ, or their common length when one is the start of the other.
inline std::size_t FirstDifference(const std::vector<SoundingUnit>& a, const std::vector<SoundingUnit>& b) {
    std::size_t u = 0;
    while (u < a.size() && u < b.size() && a[u] == b[u]) {
        ++u;
    }
    return u;
}

/// A note of a set voice outside the document's range for that voice.
struct OutOfRange {
    int voice = 0;
    int index = 0;
    int pitch = 0;
};

/// The notes of voices 1-3 that lie outside the document's TonsatzAmbitus.
inline std::vector<OutOfRange> NotesOutOfRange(CVarnelDoc& doc) {
    const TonsatzAmbitus& ranges = doc.GetTonsatzAmbitus();
    std::vector<OutOfRange> outside;
    for (int v = 1; v < CVarnelDoc::kVoiceCount; ++v) {
        const auto s = static_cast<std::size_t>(v);
        for (int i = 0; i < doc.GetNotePauseCount(v); ++i) {
            const CNotePause& element = doc.GetNotePause(v, i);
            const int pitch = doc.ToAbsolutePitch(element.pitch);
            if (!element.IsRest() && element.length > 0 &&
                (pitch < ranges.min_pitch[s] || pitch > ranges.max_pitch[s])) {
                outside.push_back({v, i, pitch});
            }
        }
    }
    return outside;
}

/// A violation the examination left: rule, severity (0 error), the time of its harmony and its text.
struct Violation {
    int regel = 0;
    int warnung = 0;
    int time = 0;
    std::string text;
};

/// Rates the score's own voices over the whole piece as the voice-leading examination does: a working
/// context in chord schema `schema` with its feature records, no voice fixed as melody, the document's
/// voice count; the application's melody voice is put back afterwards. The symbols are found by their
/// layout positions, so the score must be laid out. Nothing when the score cannot be read into a
/// context. Takes no undo snapshot.
inline std::optional<std::vector<Violation>> Examine(CVarnelDoc& doc, int schema) {
    const int start = 0;
    const int end = doc.GetScoreLength();
    doc.SetBusy(true);
    Satzkontext context(&doc, doc.GetKompPar(), doc.GetVarPar(), start, end, schema,
                        Satzkontext::kModusCompose);
    if (context.GetExtractResult() != Satzkontext::ExtractResult::kOk) {
        doc.SetBusy(false);
        return std::nullopt;
    }
    context.BuildParameters(start);
    CVarnelApp* app = GetVarnelApp();
    const std::uint8_t melodyVoice = app != nullptr ? app->GetMelodyVoice() : 0;
    if (app != nullptr) {
        app->SetMelodyVoice(CVarnelApp::kNoMelodyVoice);
    }
    const KompPar& komp = doc.GetKompPar();
    Akkordaussetzung examination;
    examination.ExamineVoices(&context, komp, doc.GetTonsatzAmbitus(), start, end, komp.nr_of_voices, false);
    if (app != nullptr) {
        app->SetMelodyVoice(melodyVoice);
    }
    doc.SetBusy(false);

    std::vector<Violation> found;
    for (const Parameter& record : context.parameter) {
        for (const Stimmfuehrungsfehler& error : record.Akkordbewertung.fehler) {
            Violation violation{error.regel, error.warnung, record.Harmonie.zeit, {}};
            error.GetText(violation.text, true);
            found.push_back(std::move(violation));
        }
    }
    return found;
}

} // namespace composecorpus
