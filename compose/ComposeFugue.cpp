// The fugue command: the subject cut out of the melody, each subject variant the template calls for
// composed once as working material, the fugue built from it and marked, and the schema window.
#include "compose/BusyMark.h"
#include "compose/ComposeDriver.h"
#include "compose/ComposeFrame.h"
#include "compose/ComposeServices.h"
#include "document/CVarnelDoc.h"
#include "engine/context/Satzkontext.h"
#include "engine/figuration/Umspielung.h"
#include "engine/formhelpers/FormMarks.h"
#include "engine/formhelpers/ScoreClearing.h"
#include "engine/formhelpers/ShiftedCopy.h"
#include "engine/formhelpers/VoiceSection.h"
#include "engine/harmoniser/Harmonisierung.h"
#include "engine/search/Akkordaussetzung.h"
#include "engine/styleprep/StilNetze.h"
#include "forms/fugue/Formschemaliste.h"
#include "forms/fugue/Fugenkomposition.h"
#include "forms/fugue/ThemaabschnittMap.h"
#include "forms/fugue/Themeneinsatz.h"
#include "model/app/MessageBox.h"
#include "model/score/CTaktstrich.h"
#include "styles/Stilliste.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

constexpr int kFugueTitleId = 33118;
/// Assigned voices from this value on count as unassigned when the rows are ordered.
constexpr int kUnassigned = 1000;

/// Each template voice's row in the schema window (ordered by the score voice it is assigned to, -1
/// beyond the template's voices) and the assigned score voices in that order.
void OrderSchemaRows(const FugenPar& fugen, int voiceCount, std::array<int, 4>& places,
                     std::vector<int>& voices) {
    places.fill(-1);
    voices.clear();
    const int count = std::clamp(voiceCount, 0, FugenPar::kVoiceCount);
    std::array<bool, FugenPar::kVoiceCount> taken{};
    for (int place = 0; place < count; ++place) {
        int best = -1;
        for (int i = 0; i < count; ++i) {
            const int voice = fugen.voice_assignment[static_cast<std::size_t>(i)];
            if (!taken[static_cast<std::size_t>(i)] && voice < kUnassigned &&
                (best < 0 || voice < fugen.voice_assignment[static_cast<std::size_t>(best)])) {
                best = i;
            }
        }
        if (best < 0) {
            break;
        }
        taken[static_cast<std::size_t>(best)] = true;
        places[static_cast<std::size_t>(best)] = place;
        voices.push_back(fugen.voice_assignment[static_cast<std::size_t>(best)]);
    }
}

/// Leaves the bar lines of a fugue ending at `end` to its metre: the writer keeps bar lines of other
/// kinds where they stand, so the melody's final bar line, repeat signs and double bar lines would stand
/// inside the fugue, and a bar line of the working material after its end would follow the final one.
void KeepMetreBarLines(CVarnelDoc& doc, int end) {
    for (int i = doc.GetTaktstrichCount() - 1; i >= 0; --i) {
        if (doc.GetTaktstrichType(i) != CTaktstrich::kPlain ||
            doc.GetTaktstrichTime(i) > static_cast<unsigned int>(end)) {
            doc.DeleteTaktstrich(i);
        }
    }
}

/// Puts the document key back on every way out of a subject variant composed in the other mode.
class KeyKeeper {
public:
    explicit KeyKeeper(CVarnelDoc& doc) : doc_(doc), key_(doc.GetKey()) {}
    ~KeyKeeper() { doc_.SetKey(key_); }
    KeyKeeper(const KeyKeeper&) = delete;
    KeyKeeper& operator=(const KeyKeeper&) = delete;

private:
    CVarnelDoc& doc_;
    Tonart key_;
};

} // namespace

void ComposeDriver::ComposeKanonTeil(const Formteil& part, int mode, int& s, int& e,
                                     const VoiceSection& subject, int voiceCount) {
    const Stilliste& styles = services_.stilliste;
    const int schema = styles.IsEmpty() ? 0 : styles.GetAt(GetLoadedStilIndex(mode)).akkordschema;
    const int melody = GetMelodyVoice();
    std::unique_ptr<Satzkontext> context;
    if (OpenContext(s, e, schema, false, context) != kComposeDone) {
        return;
    }
    ShiftedCopyRequest request;
    request.tonal = part.Comes;
    request.minor = mode;
    request.steps = part.Lage;
    request.changeMode = mode != Mode();
    request.invert = part.Umkehrung;
    request.augment = part.Notenwertaenderung == 1;
    request.voice = melody;
    request.delay = subject.firstOnset;
    request.endTime = subject.voiceLength;
    request.firstIndex = subject.firstIndex;
    request.lastIndex = subject.count;
    CopyVoiceShifted(*context, request, s, e);
    Tonleiter variantKey = context->tonleiter;

    KeyKeeper keeper(doc_);
    if (request.changeMode) {
        // The variant is set and written in its own mode; the document key follows for its time.
        variantKey.minor = mode;
        variantKey.ComputeSignature();
        doc_.SetKey(Tonart(variantKey.signature, mode != 0));
    }
    ui_.UpdateAfterEdit(doc_);
    context.reset();

    if (OpenContext(s, e, schema, false, context) != kComposeDone) {
        return;
    }
    FourPartSetting setting = SetFourParts(*context, s, e, voiceCount, true, mode);
    if (doc_.GetFugenPar().obbligati != 0) {
        int start = s;
        VaryAccompaniment(*context, voiceCount, start, e, schema);
    }
    context->WriteVoicesToDocument(s, e, static_cast<signed char>(melody), variantKey);
    context->WriteFunktionen(s, e);
    ui_.RepaintScore(doc_);
    doc_.TrimFunktionen(false);
    setting = FourPartSetting();
    context.reset();
    ui_.UpdateAfterEdit(doc_);
}

void ComposeDriver::ShowSchemaWindow(const Formschema& schema) {
    FugenSchemaView shown;
    OrderSchemaRows(doc_.GetFugenPar(), schema.AnzahlStimmen, shown.places, shown.rowVoices);
    shown.schema = schema.Clone();
    shown.barLength16 = doc_.GetBarLength16();
    ui_.ShowFugenSchema(std::move(shown));
}

std::optional<ComposeDriver::FugueSubject> ComposeDriver::CutFugueSubject(int schema, int start, int end) {
    std::unique_ptr<Satzkontext> context;
    const int offset = PadMelodyToGrid(schema, start, end, context);
    if (!context) {
        return std::nullopt;
    }
    doc_.ShiftTaktstriche(offset, 0);
    context.reset();

    if (OpenSectionContext(start, end, schema, context) != kComposeDone) {
        return std::nullopt;
    }
    FugueSubject subject;
    subject.section = CutVoiceToSection(*context, GetMelodyVoice(), start, end);
    subject.key = context->tonleiter;
    ui_.UpdateAfterEdit(doc_);
    return subject;
}

int ComposeDriver::LongestSubjectOverlap(int rangeMode, int melodyVoice) {
    int start = 0;
    int end = 0;
    GetComposeRange(doc_, ui_, rangeMode, formFirstVoice_, melodyVoice, start, end);
    const int melodyBefore = GetMelodyVoice();
    SetMelodyVoice(melodyVoice);
    const int longest = LongestSubjectOverlapOf(start, end);
    SetMelodyVoice(melodyBefore);
    return longest;
}

int ComposeDriver::LongestSubjectOverlapOf(int start, int end) {
    // The subject is cut out of a copy exactly as the command will cut it, grid rests and all, so that
    // the bound is the one the composer meets; the score stays as it is.
    CVarnelDoc copy;
    copy.CopyFrom(doc_);
    copy.GetKompPar() = doc_.GetKompPar();
    copy.GetVarPar() = doc_.GetVarPar();
    BatchComposeUi quiet;
    ComposeDriver dryRun(copy, services_, quiet);
    const std::optional<FugueSubject> subject = dryRun.CutFugueSubject(LoadedSchema(), start, end);
    if (!subject) {
        // No context to cut with: the command itself stops before the overlap is used.
        return Formteil::kMaxLength16;
    }
    constexpr int kSixteenth = 3;
    const int length = subject->section.voiceLength - subject->section.firstOnset;
    return std::clamp((length + kSixteenth - 1) / kSixteenth - 1, 0, Formteil::kMaxLength16);
}

std::string SubjectOverlapRefusal(int longest) {
    return "A subject overlap longer than " + std::to_string(longest) +
           " sixteenths leaves no subject to enter: enter an integer between 0 and " +
           std::to_string(longest) + ".";
}

int ComposeDriver::OnFuge() {
    const std::optional<FormSubject> proposed = BeginForm();
    if (!proposed) {
        return kComposeNoStyle;
    }
    const int firstVoice = proposed->firstVoice;
    formFirstVoice_ = firstVoice;
    int start = proposed->start;
    int end = proposed->end;
    // The list reports a file it cannot read itself.
    Formschemaliste& templates = GetFormschemaliste();
    templates.LoadIfEmpty();

    const KeptFormOptions kept{doc_.GetKompPar(), doc_.GetVarPar(), doc_.GetCanonPar()};
    const FugenPar& stored = doc_.GetFugenPar();
    FugeFields preset;
    preset.rangeMode = proposed->rangeMode;
    preset.melodyVoice = proposed->melodyVoice;
    preset.varyAccompaniment = stored.obbligati;
    preset.voiceAllocation = stored.voice_assignment;
    preset.templateIndex = stored.pattern;
    preset.overlap = stored.overlap;
    preset.rangeStart = start;
    preset.rangeEnd = end;

    const std::optional<FugeFields> answer = ui_.ShowFuge(preset, templates, *this);
    // Without a template there is nothing to compose from: nothing changes.
    int schema = 0;
    if (const int result =
            TakeFormAnswer(answer && !templates.IsEmpty(), answer ? answer->melodyVoice : -1, kept, schema);
        result != kComposeDone) {
        return result;
    }
    const int melody = GetMelodyVoice();
    // The dialog refuses such an overlap; one that reaches the command otherwise composes nothing.
    if (const int longest = LongestSubjectOverlap(answer->rangeMode, melody);
        answer->overlap < 0 || answer->overlap > longest) {
        ShowMessageBox(SubjectOverlapRefusal(longest), kMbOk | kMbIconExclamation, 0);
        doc_.GetKompPar() = kept.komp;
        doc_.GetVarPar() = kept.var;
        doc_.GetCanonPar() = kept.canon;
        ui_.SetArrowCursor();
        return kComposeCancelled;
    }
    FugenPar& fugen = doc_.GetFugenPar();
    // An index outside the list (templates deleted since) takes the first template.
    fugen.pattern =
        answer->templateIndex >= 0 && answer->templateIndex < templates.GetSize() ? answer->templateIndex : 0;
    fugen.obbligati = answer->varyAccompaniment;
    fugen.voice_assignment = answer->voiceAllocation;
    fugen.overlap = answer->overlap;
    // The composer stores the parts' positions: it works on a copy of the list's template.
    const std::unique_ptr<Formschema> form = templates.GetAt(fugen.pattern)->Clone();
    GetComposeRange(doc_, ui_, answer->rangeMode, firstVoice, melody, start, end);

    {
        BusyMark busy(doc_, CVarnelDoc::kUndoFugue);
        const std::optional<FugueSubject> cut = CutFugueSubject(schema, start, end);
        if (!cut) {
            return kComposeNoChord;
        }
        const VoiceSection& subject = cut->section;
        const Tonleiter& subjectKey = cut->key;
        std::unique_ptr<Satzkontext> context;

        std::array<bool, CVarnelDoc::kVoiceCount> inUse{};
        for (int i = 0; i < std::min(form->AnzahlStimmen, FugenPar::kVoiceCount); ++i) {
            const int voice = fugen.voice_assignment[static_cast<std::size_t>(i)];
            if (voice >= 0 && voice < CVarnelDoc::kVoiceCount) {
                inUse[static_cast<std::size_t>(voice)] = true;
            }
        }
        const int voiceCount = static_cast<int>(std::count(inUse.begin(), inUse.end(), true));

        // Each distinct variant is composed once; later parts that call for it reuse it.
        int s = subject.firstOnset;
        int e = subject.voiceLength;
        int materialEnd = e;
        ThemaabschnittMap variants;
        for (int i = 0; i < form->GetCount(); ++i) {
            Formteil& part = *form->GetAt(i);
            const ThemaabschnittKey key = ThemaabschnittKey::Of(part, subjectKey);
            if (const Themaabschnitt* found = variants.Find(key)) {
                part.themaabschnitt = *found;
                continue;
            }
            ComposeKanonTeil(part, key.mode, s, e, subject, voiceCount);
            part.themaabschnitt = Themaabschnitt(s, e - s);
            variants.Set(key, part.themaabschnitt);
            materialEnd = e;
        }
        variants.DeleteAll();

        if (OpenContext(0, materialEnd, schema, false, context) != kComposeDone) {
            return kComposeNoChord;
        }
        ClearDocument(*context);
        ui_.UpdateAfterEdit(doc_);
        int fugueEnd = 0;
        Themeneinsatzliste entries;
        Formabschnittliste sections;
        Fugenkomposition(*context, doc_.GetKompPar(), doc_.GetKontrapunktAmbitus(), fugen, *form,
                         subject.firstOnset, subject.voiceLength, melody, fugueEnd, entries, sections);
        if (fugueEnd > 0) {
            KeepMetreBarLines(doc_, fugueEnd);
        }
        context->WriteVoices(0, fugueEnd, -1);
        SetPhraseEndFermatas(*context, 0, fugueEnd);
        if (fugueEnd > 0) {
            SetEndBarLine(*context, fugueEnd);
        }
        // The marks read the layout positions.
        ui_.UpdateAfterEdit(doc_);
        MarkThemeneinsaetze(*context, ToEntryMarks(entries));
        LabelFormabschnitte(*context, ToSectionMarks(sections));
        context.reset();
        PrefixTitle(kFugueTitleId);
        ui_.UpdateAfterEdit(doc_);
    }
    ui_.SetArrowCursor();
    ShowSchemaWindow(*form);
    return kComposeDone;
}
