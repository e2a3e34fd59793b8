// Test fixture for the compose commands: a document with a laid-out melody, a "Pop style" catalogue over
// the test statistics, the test cadences and a scripted view.
#pragma once

#include "compose/ComposeDriver.h"
#include "compose/ComposeServices.h"
#include "compose/ComposeUi.h"
#include "engine/cadences/Kadenzliste.h"
#include "engine/styleprep/PrepareStil.h"
#include "model/options/StyleNames.h"
#include "model/score/CNotePause.h"
#include "model/score/CTaktstrich.h"
#include "styles/Stilliste.h"
#include "tests/document/DocumentFixture.h"
#include "tests/document/TestLayouter.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

/// A view whose marking, caret and dialog answers the test sets, and which counts what it was asked.
class ScriptedComposeUi : public ComposeUi {
public:
    ComposeMarking GetMarking() const override { return marking; }
    ComposeCaret GetCaret() const override { return caret; }
    void SetWaitCursor() override { waitCursor = true; }
    void SetArrowCursor() override { waitCursor = false; }
    void RepaintScore(CVarnelDoc& doc) override {
        ++repaints;
        layouter.LayoutScore(doc);
    }
    void UpdateAfterEdit(CVarnelDoc& doc) override {
        ++updates;
        layouter.LayoutScore(doc);
        if (onUpdate) {
            onUpdate(doc);
        }
    }
    std::optional<KomposAnswer> ShowKompos(int kind, const KomposAnswer& proposal) override {
        komposKind = kind;
        komposProposal = proposal;
        if (!komposOk) {
            return std::nullopt;
        }
        return komposAnswer ? *komposAnswer : proposal;
    }
    std::optional<GbKomposAnswer> ShowGbKompos(const GbKomposAnswer& proposal) override {
        if (!komposOk) {
            return std::nullopt;
        }
        if (!gbAnswer) {
            return proposal;
        }
        return gbAnswer;
    }
    FermateAnswer ShowFermate(const char* text) override {
        ++fermateShown;
        fermateText = text;
        return fermateAnswer;
    }
    std::optional<DoppelnAnswer> ShowDoppelnKompos(const DoppelnAnswer& proposal) override {
        doppelnProposal = proposal;
        return Answer(doppelnAnswer, proposal);
    }
    std::optional<HarmanalyseAnswer> ShowHarmanalyse(const HarmanalyseAnswer& proposal) override {
        harmanalyseProposal = proposal;
        return Answer(harmanalyseAnswer, proposal);
    }
    std::optional<StimmfAnalyseAnswer> ShowStimmfAnalyse(const StimmfAnalyseAnswer& proposal) override {
        ++stimmfShown;
        stimmfProposal = proposal;
        return Answer(stimmfAnswer, proposal);
    }
    std::optional<OptionenFields> ShowOptionen(const Stilliste& styles,
                                               const OptionenFields& preset) override {
        optionenStyleCount = styles.GetSize();
        optionenPreset = preset;
        return Answer(optionenAnswer, preset);
    }
    std::optional<VarOptionFields> ShowVarOption(const Variationsstilliste&,
                                                 const VarOptionFields& preset) override {
        varOptionPreset = preset;
        return Answer(varOptionAnswer, preset);
    }
    std::optional<AmbitusFields> ShowAmbitus(const AmbitusFields& ranges) override {
        if (!komposOk) {
            return std::nullopt;
        }
        AmbitusFields edited = ranges;
        if (editAmbitus) {
            editAmbitus(edited);
        }
        return edited;
    }
    bool ShowFugenschemata(Formschemaliste& list, std::string& name) override {
        fugenschemataName = name;
        if (!komposOk) {
            return false;
        }
        if (editTemplates) {
            editTemplates(list, name);
        }
        return true;
    }

    std::optional<VariationFields> ShowVariation(const VariationFields& preset,
                                                 ComposeDialogHost& host) override {
        variationPreset = preset;
        RunButtons(host);
        return FormAnswer(variationAnswer, preset);
    }
    std::optional<KanonFields> ShowKanon(const KanonFields& preset, ComposeDialogHost& host) override {
        kanonPreset = preset;
        RunButtons(host);
        return FormAnswer(kanonAnswer, preset);
    }
    std::optional<FugeFields> ShowFuge(const FugeFields& preset, Formschemaliste&,
                                       ComposeDialogHost& host) override {
        fugePreset = preset;
        ++fugeShown;
        RunButtons(host);
        return FormAnswer(fugeAnswer, preset);
    }
    std::optional<BegleitPatFields> ShowBegleitPat(const BegleitPatFields& preset, const Begleitpatternliste&,
                                                   ComposeDialogHost& host) override {
        begleitPreset = preset;
        ++begleitShown;
        RunButtons(host);
        return FormAnswer(begleitAnswer, preset);
    }
    void ShowFugenSchema(FugenSchemaView view) override {
        ++schemaShown;
        schemaView = std::move(view);
    }

    /// Presses the dialog buttons the test asks for, while the dialog is up.
    void RunButtons(ComposeDialogHost& host) const {
        if (pressButtons) {
            pressButtons(host);
        }
    }

    /// The scripted answer of the vary, canon, fugue and pattern dialogs (the proposal when unset);
    /// nothing when `formOk` is false. The dialogs they open through their buttons answer as usual.
    template <class Fields>
    std::optional<Fields> FormAnswer(const std::optional<Fields>& scripted, const Fields& proposal) const {
        if (!formOk) {
            return std::nullopt;
        }
        return scripted ? *scripted : proposal;
    }

    /// The scripted answer when set, else the proposal; nothing when the dialogs are cancelled.
    template <class Fields>
    std::optional<Fields> Answer(const std::optional<Fields>& scripted, const Fields& proposal) const {
        if (!komposOk) {
            return std::nullopt;
        }
        return scripted ? *scripted : proposal;
    }

    ComposeMarking marking;
    ComposeCaret caret;
    bool komposOk = true;                     ///< false: every dialog is cancelled
    std::optional<KomposAnswer> komposAnswer; ///< the proposal when unset
    std::optional<GbKomposAnswer> gbAnswer;   ///< the proposal when unset
    FermateAnswer fermateAnswer;
    int komposKind = -1;
    KomposAnswer komposProposal;
    int fermateShown = 0;
    std::string fermateText;
    std::optional<DoppelnAnswer> doppelnAnswer;
    DoppelnAnswer doppelnProposal;
    std::optional<HarmanalyseAnswer> harmanalyseAnswer;
    HarmanalyseAnswer harmanalyseProposal;
    std::optional<StimmfAnalyseAnswer> stimmfAnswer;
    StimmfAnalyseAnswer stimmfProposal;
    int stimmfShown = 0;
    std::optional<OptionenFields> optionenAnswer;
    OptionenFields optionenPreset;
    int optionenStyleCount = -1;
    std::optional<VarOptionFields> varOptionAnswer;
    VarOptionFields varOptionPreset;
    std::function<void(AmbitusFields&)> editAmbitus;
    std::function<void(Formschemaliste&, std::string&)> editTemplates;
    std::string fugenschemataName;
    bool formOk = true; ///< false: the vary, canon, fugue and pattern dialogs are cancelled
    int repaints = 0;
    int updates = 0;
    std::function<void(CVarnelDoc&)> onUpdate; ///< called after each refresh after notes changed
    std::function<void(ComposeDialogHost&)>
        pressButtons; ///< run inside the vary, canon, fugue and pattern dialogs
    std::optional<VariationFields> variationAnswer;
    VariationFields variationPreset;
    std::optional<KanonFields> kanonAnswer;
    KanonFields kanonPreset;
    std::optional<FugeFields> fugeAnswer;
    FugeFields fugePreset;
    int fugeShown = 0;
    std::optional<BegleitPatFields> begleitAnswer;
    BegleitPatFields begleitPreset;
    int begleitShown = 0;
    int schemaShown = 0;
    FugenSchemaView schemaView;
    bool waitCursor = false;
    TestLayouter layouter;
};

/// Voices first..last as "pitch/length" per element (pitch -1 a rest), one line per voice: the notes a
/// test compares, readable in a failure.
inline std::string VoicesText(const CVarnelDoc& doc, int first = 0, int last = CVarnelDoc::kVoiceCount - 1) {
    std::string text;
    for (int v = first; v <= last; ++v) {
        for (int i = 0; i < doc.GetNotePauseCount(v); ++i) {
            const CNotePause& element = doc.GetNotePause(v, i);
            text += std::to_string(element.IsRest() ? -1 : doc.ToAbsolutePitch(element.pitch)) + "/" +
                    std::to_string(element.length) + " ";
        }
        text += "\n";
    }
    return text;
}

/// Onset, staff line (-1 a rest) and length of every element of voice v: what a command that rewrites
/// the voice changes, and a sign it adds does not.
inline std::vector<std::array<int, 3>> Positions(const CVarnelDoc& doc, int v) {
    std::vector<std::array<int, 3>> positions;
    int t = 0;
    for (int i = 0; i < doc.GetNotePauseCount(v); ++i) {
        const CNotePause& element = doc.GetNotePause(v, i);
        positions.push_back({t, element.IsRest() ? -1 : element.line, element.length});
        t += std::max(element.length, 0);
    }
    return positions;
}

/// One melody note: staff line (15 = C), length in 1/48 units, fermata.
struct MelodyNote {
    int line;
    int length;
    bool fermata = false;
};

/// Makes `folder` (ending in a separator) the catalogue's networks folder and adds "Pop style" (chord
/// schema 3) over the fixture statistics there.
inline void AddFixturePopStyle(Stilliste& styles, const std::string& folder) {
    styles.SetNetworksFolder(folder);
    StilEintrag pop;
    pop.name = std::string(kPopStyleName);
    pop.akkordschema = 3;
    pop.files[StilEintrag::MarkovSlot(0)] = "pop_dur.txt";
    pop.files[StilEintrag::MarkovSlot(1)] = "pop_moll.txt";
    styles.AddStil(pop);
}

/// The application in test mode, a new document, "Pop style" over the fixture statistics and the
/// fixture cadences.
class ComposeTest : public DocumentTest {
protected:
    ComposeTest() : scope_(&ui_.layouter) {
        app_.SetTestMode(true);
        const std::string folder = std::string(VARNEL_TEST_DATA_DIR) + "/compose_data/";
        AddFixturePopStyle(stilliste_, folder);
        cadencesLoaded_ = kadenzliste_.Load(folder + "Kadenz.txt");
        // The prepared style is process-wide: every test loads its own files.
        ForgetPreparedStil();
    }
    ~ComposeTest() override { ForgetPreparedStil(); }

    /// Appends the notes to voice v, bar lines every 4/4 bar and a final one, computes the pitches and
    /// lays the score out.
    void AddMelody(const std::vector<MelodyNote>& notes, int v = 0) {
        doc->SetBusy(true);
        int length = 0;
        for (const MelodyNote& note : notes) {
            doc->InsertNote(v, doc->GetNotePauseCount(v), 0, 0, note.line, note.length, note.fermata, 0);
            length += note.length;
        }
        for (int t = 48; t < length; t += 48) {
            doc->InsertTaktstrich(static_cast<unsigned>(t), CTaktstrich::kPlain, false);
        }
        doc->InsertTaktstrich(static_cast<unsigned>(length), CTaktstrich::kFinal, false);
        doc->SetBusy(false);
        doc->ApplyAccidentals(0);
        ui_.layouter.LayoutScore(*doc);
    }

    /// Four bars in C major, quarters with a half note under each of the two fermatas:
    /// C D E C | E F G. | G A G F | E D C.
    void AddTwoPhraseMelody() {
        AddMelody({{15, 12},
                   {16, 12},
                   {17, 12},
                   {15, 12},
                   {17, 12},
                   {18, 12},
                   {19, 24, true},
                   {19, 12},
                   {20, 12},
                   {19, 12},
                   {18, 12},
                   {17, 12},
                   {16, 12},
                   {15, 24, true}});
    }

    /// Runs a command that finds nothing to work on and checks how it ends: `message` is the one box
    /// shown, the score is as it was, and no undo step was taken (the last one is still `lastAction`'s);
    /// no busy mark, no wait cursor. `name` labels the failures.
    void ExpectNothingToDo(const std::function<int()>& command, const std::string& message, int lastAction,
                           const std::string& name) {
        const std::string voices = VoicesText(*doc);
        const std::string before = doc->SaveToBytes();
        const int snapshots = doc->GetUndoSnapshotCount();
        presenter_.shown.clear();

        EXPECT_EQ(command(), kComposeNothingToDo) << name;

        EXPECT_EQ(presenter_.shown, std::vector<std::string>{message}) << name;
        EXPECT_EQ(VoicesText(*doc), voices) << name;
        EXPECT_TRUE(doc->SaveToBytes() == before) << name << ": the score is as it was";
        EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots) << name << ": no undo step";
        EXPECT_EQ(doc->GetLastActionCode(), lastAction) << name;
        EXPECT_FALSE(doc->IsBusy()) << name;
        EXPECT_FALSE(ui_.waitCursor) << name;
    }

    ScriptedComposeUi ui_;
    ScopedScoreLayouter scope_;
    Stilliste stilliste_;
    Kadenzliste kadenzliste_;
    bool cadencesLoaded_ = false;
    ComposeServices services_{stilliste_, kadenzliste_};
};
