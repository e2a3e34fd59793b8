// The compose commands of the score view without window: harmonise, realise chords, score, the
// figured-bass realisation, passing notes, voice doubling, the two analyses and the option commands.
#pragma once

#include "compose/ComposeUi.h"
#include "engine/formhelpers/VoiceSection.h"
#include "model/values/Tonleiter.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class Akkordaussetzung;
class CVarnelDoc;
class Formschema;
class Harmonisierung;
class Satzkontext;
class Umspielung;
struct ComposeServices;
struct KeptFormOptions;
struct CanonPar;
class Formschemaliste;
class Formteil;
struct KompPar;
struct TimeSpan;
struct VarPar;
struct VoiceSection;

/// Results of the compose commands. The score composition returns the first four exactly as the batch
/// request processor expects them.
inline constexpr int kComposeDone = 0;
inline constexpr int kComposeNoStyle = -1;   ///< the style could not be made ready; nothing changed
inline constexpr int kComposeRefused = -2;   ///< the phrasing question was refused; nothing written
inline constexpr int kComposeNoChord = -3;   ///< a harmony had no allowed voicing; nothing written
inline constexpr int kComposeCancelled = -4; ///< the command's dialog was cancelled; nothing changed
/// The section held nothing the command could work on: the user was told why, nothing changed and no
/// undo step was taken.
inline constexpr int kComposeNothingToDo = -5;

/// What the figured-bass realisation says when the section holds no harmony symbol to set the upper
/// voices over.
inline constexpr const char* kNoHarmoniesToRealiseText =
    "The chosen section holds no harmony symbols, so no upper voices can be set over the bass. "
    "Nothing was changed.";
/// What "Add passing notes" says when its figuration network finds no passing or neighbour note that fits.
inline constexpr const char* kNoPassingNotesFitText =
    "No passing or neighbour notes fit the voices of the chosen section. Nothing was changed.";
/// What "Add passing notes" says when the style in use has no figuration network (a style that runs on
/// chord statistics).
std::string NoFigurationNetworkText(const std::string& style);

/// Runs the compose commands of one score view on its document: style made ready, dialog, melody voice
/// and range, one undo snapshot with the busy mark, a working context, the engine, the write-back and
/// the clean-up. Every working object lives only during one command and is deleted on every way out;
/// the busy mark is put back as found on every way out after the snapshot. Observes the document, the
/// services and the view; owns nothing beyond one command.
///
/// The commands are defined in ComposeDriver.cpp (harmonise, realise chords, score, figured bass, the
/// analysis for requests), ComposeAnalysis.cpp (passing notes, doubling, describing harmonies, the
/// voice-leading examination), ComposeOptions.cpp (the option commands, which take no snapshot),
/// ComposeVariation.cpp (the two variation commands and the rhythm proposal), ComposeAccompaniment.cpp
/// (the accompaniment pattern), ComposeCanon.cpp and ComposeFugue.cpp.
///
/// The driver is also the host of its dialogs' buttons ("&Options", "&Variation style", "&Determine",
/// the template editor), which run on the same document while the dialog is up.
class ComposeDriver : private ComposeDialogHost {
public:
    ComposeDriver(CVarnelDoc& doc, ComposeServices& services, ComposeUi& ui);

    /// "Harmonize...": replaces the symbols of the range by new harmonies, with cadence annotations.
    int OnHarmonisieren();
    /// "Realize chords...": sets the voices over the range's symbols, harmonising first when asked.
    int OnAussetzen();
    /// "Score": harmonises and sets the whole piece around the proposed melody voice.
    int OnTonsatz();
    /// The score composition without dialog (also the batch mode's): 0 composed, -1 the style was not
    /// made ready, -2 the phrasing question was refused, -3 a harmony has no allowed voicing (nothing
    /// written back; the snapshot stays). Does not repaint.
    int OnTonsatzKomponieren(int melodyVoice, int start, int end);
    /// The figured-bass realisation: the upper voices over the bass as written.
    int OnGeneralbass();
    /// "Describe harmonies" without dialog (the batch requests): the harmonies of [start, end) recognised
    /// in chord schema 0-3 and written as symbols, one undo step; the melody voice becomes 0. No
    /// repaint; the caller lays the score out first so that every note column has a symbol. Always 0.
    int HarmonischeAnalyseForRequest(int chordSchema, int start, int end);

    // ---- figuration, doubling and analysis (ComposeAnalysis.cpp) ----

    /// "Add passing notes": figuration over the voices and harmonies that are there (undo code 42).
    int OnUmspielen();
    /// "Double voice": the melody voice copied into another voice at an interval (undo code 50).
    int OnStimmeDoppeln();
    /// "Describe harmonies": the chords of the range recognised and written as symbols (undo code 44).
    int OnHarmonischeAnalyse();
    /// "Examine voice leading" with its dialog.
    int OnStimmfanalyse() { return OnStimmfuehrungsanalyse(true); }
    /// The voice-leading examination (undo code 49): the notes of every rule violation coloured and
    /// annotated. Without the dialog the settings of the last examination in this run are used.
    int OnStimmfuehrungsanalyse(bool withDialog);

    // ---- option commands (ComposeOptions.cpp): no undo snapshot ----

    /// "Options...": the document's composing options.
    int OnOptionen();
    /// The variation model of the document.
    int OnVariationsmodell();
    /// The fugue templates of the program, saved to the user's template file on OK.
    int OnFugenschemata();
    /// "Voice range...": the document's three voice-range presets.
    int OnAmbitus();

    // ---- variation, accompaniment, canon and fugue ----

    /// "Varies phrase": the voices the dialog chooses varied over the range's harmonies (undo code 45).
    int OnVariieren();
    /// "Composes complete phrase variation": the whole piece set in four voices and its melody voice
    /// varied, the document's variation options left as they are (undo code 46).
    int OnTonsatzvariation();
    /// "Accompanying pattern...": a pattern of the library laid under the melody (undo code 41).
    int OnBegleitmuster();
    /// "Composes complete Canon": the melody passage made the subject of a round canon (undo code 47).
    int OnKanon();
    /// "Composes complete fugue": the melody passage made the subject of a fugue after a template
    /// (undo code 48); the schema window shows the template afterwards.
    int OnFuge();

    /// The rhythms proposed for the melody over [start, end): both rhythms in sixteenths by the time
    /// signature (left as they are for a denominator outside 1-16), the variation style of `varPar`
    /// switched to the first style whose motif length divides the variation rhythm, `finer` 1 when the
    /// accompaniment should be varied (notes in the range, a variation rhythm above 2 and fewer than 34 %
    /// of the notes at most one motif step long), and `remainder` the part of the range after its
    /// first note that does not fill a bar (a half bar for even numerators), in sixteenths. Without a
    /// note in the range `finer` is 0 and `remainder` keeps its value.
    void ProposeRhythm(int start, int end, int& harmonyRhythm, int& variationRhythm, VarPar& varPar,
                       int& finer, int& remainder) const;

    /// Why the style could not be made ready the last time a command answered kComposeNoStyle: the first
    /// file that could not be read and why (GetStyleProblem).
    static std::string StyleProblem();
    /// What the last style preparation that succeeded said of the document's style and mode: that the
    /// style is not in the catalogue, and that the mode is composed with the fallback style's networks
    /// instead of the style's own; empty when the style's own are used (GetStyleNotice).
    static std::string StyleNotice();

private:
    /// The working objects of a passage set in four parts: harmonised, voiced, with passing notes.
    /// Deleted in the order figuration, realisation, harmoniser.
    struct FourPartSetting {
        std::unique_ptr<Harmonisierung> harmoniser;
        std::unique_ptr<Akkordaussetzung> realisation;
        std::unique_ptr<Umspielung> figuration;
        FourPartSetting();
        FourPartSetting(FourPartSetting&&) noexcept;
        FourPartSetting& operator=(FourPartSetting&&) noexcept;
        ~FourPartSetting();
    };

    // ComposeDialogHost: the buttons of the dialogs, run on this driver's document.
    void RunOptionen() override;
    void RunVariationsmodell() override;
    void ProposeRhythm(int start, int end, int& varyAccompaniment, int& overlap) override;
    int HarmonyRhythm() const override;
    int VariationRhythm() const override;
    void GetMetre(int& numerator, int& denominator) const override;
    bool EditTemplates(Formschemaliste& list, std::string& name) override;
    int LongestSubjectOverlap(int rangeMode, int melodyVoice) override;

    /// 1 minor, 0 major: the mode of the document key.
    int Mode() const;
    /// PrepareStil on the document's composing options.
    bool PrepareStyle();
    /// The chord schema of the style loaded for the document's mode.
    int LoadedSchema() const;
    /// The chord schema of the document's own style, without loading anything.
    int KompParSchema() const;
    /// The chord schema of a command that harmonises again only when asked: the loaded style's after
    /// making it ready, else the document's own style's. False (arrow cursor set) when the style
    /// could not be made ready.
    bool SchemaToSet(bool harmonizeAgain, int& schema);
    void SetMelodyVoice(int voice) const;
    int GetMelodyVoice() const;
    /// The first marked voice of the view's marking and the range mode proposed for it.
    int ProposedRangeMode(int& firstVoice) const;
    /// Builds the working context of [start, end) and, when asked, the phrasing question; on success
    /// the wait cursor is set again. -3 when the score cannot be read into a context (a metre without
    /// bar length), -2 when the question is refused; the context is then gone and the arrow cursor set.
    int OpenContext(int start, int end, int schema, bool askPhrasing, std::unique_ptr<Satzkontext>& context);
    /// The same on composing options other than the document's (the accompaniment's copy).
    int OpenContext(int start, int end, int schema, bool askPhrasing, const KompPar& komp,
                    std::unique_ptr<Satzkontext>& context);
    std::unique_ptr<Harmonisierung> Harmonise(Satzkontext& context, int start, int end) const;
    /// The harmoniser on `komp` with the networks and statistics of `mode` (1 minor).
    std::unique_ptr<Harmonisierung> Harmonise(Satzkontext& context, int start, int end, const KompPar& komp,
                                              int mode) const;
    /// Harmonises [start, end) with the networks of `mode`, voices it in `voiceCount` voices (a harmony
    /// without an allowed voicing reported and the search's result kept) and adds passing notes.
    FourPartSetting SetFourParts(Satzkontext& context, int start, int end, int voiceCount, bool fourths,
                                 int mode) const;
    /// When `varPar`'s rhythm differs from the context's harmonic-rhythm step: the context is written
    /// back (the voices around `melodyVoice` and phrase-end fermatas first, unless it is -1, which
    /// writes only the harmonies, and only when `harmonised`: they then take the place of the range's
    /// symbols; otherwise the score holds them already) and extracted again at the variation rhythm from
    /// `savedStart`.
    void ExtractAtVariationRhythm(Satzkontext& context, const VarPar& varPar, int& start, int savedStart,
                                  int end, int schema, int melodyVoice, bool harmonised = true);
    /// Varies the voices that take part in the setting other than the melody (canon and fugue with
    /// "Vary accompaniment"), on a copy of the document's variation options.
    void VaryAccompaniment(Satzkontext& context, int voiceCount, int& start, int end, int schema);
    /// What the four form commands (canon, fugue, vary, accompaniment) propose in their dialog: the range
    /// mode (with `phraseAtLeast` the current phrase unless there is a marking), the melody voice (made
    /// the document's) and the span of that range. `firstVoice` is the marking's first voice (-1 none).
    struct FormSubject {
        int rangeMode = 0;
        int firstVoice = -1;
        int melodyVoice = 0;
        int start = 0;
        int end = 0;
    };
    FormSubject ProposeFormSubject(bool phraseAtLeast);
    /// The marking's first voice of the form command that runs (-1 none), for the dialog's ranges.
    int formFirstVoice_ = -1;
    /// Steps shared by canon and fugue before the dialog: wait cursor, style ready, then the proposed
    /// subject. Nothing when the style is not ready.
    std::optional<FormSubject> BeginForm();
    /// Steps shared by canon and fugue after the dialog: without an answer (or with a melody voice
    /// outside 0-3) the kept options are put back and kComposeCancelled returned; else the style is made
    /// ready again (the dialog's buttons may have changed it; kComposeNoStyle when it cannot be), the
    /// wait cursor set, `schema` the loaded style's chord schema and the answer's melody voice the
    /// document's. kComposeDone to go on.
    int TakeFormAnswer(bool answered, int melodyVoice, const KeptFormOptions& kept, int& schema);
    /// Moves the melody so that its first bar line lies on the harmonic-rhythm grid: rests of the grid
    /// offset inserted at its start; `end` moves by them. Gives the offset.
    int PadMelodyToGrid(int schema, int start, int& end, std::unique_ptr<Satzkontext>& context);
    /// A context of the section [start, end) as far as cutting the melody to it needs (the grid, the
    /// section, the bar offsets; no voices or symbols read). kComposeDone, or kComposeNoChord with the
    /// context null and the arrow cursor when the document refuses it.
    int OpenSectionContext(int start, int end, int schema, std::unique_ptr<Satzkontext>& context);
    /// The fugue's subject as the command cuts it out of the melody voice: the melody moved onto the
    /// harmonic-rhythm grid (bar lines with it), then trimmed to [start, end) as the only voice, with
    /// the key of the section. Nothing when the document refuses a context (the arrow cursor then set).
    struct FugueSubject {
        VoiceSection section;
        Tonleiter key;
    };
    std::optional<FugueSubject> CutFugueSubject(int schema, int start, int end);
    /// `LongestSubjectOverlap` of the subject [start, end) in the melody voice in use.
    int LongestSubjectOverlapOf(int start, int end);
    /// A title that begins with the string `prefixId` once.
    void PrefixTitle(int prefixId);
    /// One subject variant of the fugue appended to the material [s, e) and set in four parts.
    void ComposeKanonTeil(const Formteil& part, int mode, int& s, int& e, const VoiceSection& subject,
                          int voiceCount);
    /// The schema window of a composed fugue.
    void ShowSchemaWindow(const Formschema& schema);
    /// Steps 1-9 of the frame around the compose dialog of `kind`: wait cursor, style made ready, the
    /// dialog with the proposals, the style made ready again (its options button may have changed the
    /// style), the chord schema of the loaded style, the dialog's melody voice and the range.
    /// kComposeDone, or the result to end with (the arrow cursor then set).
    int BeginKompos(int kind, int& schema, int& start, int& end);
    /// The write-back of a command that set voices: symbols of the range removed, the voices written
    /// around the melody voice (-1 all four) where the command changed them (a voice it left alone stays
    /// as it was, and one that ended early is not lengthened with rests), with `fermatas` the phrase ends
    /// given their fermatas, the symbols written, surplus symbols trimmed; repaints between.
    void WriteBackVoices(Satzkontext& context, int start, int end, int melodyVoice, bool fermatas = false);
    /// The same over the range from the first span's start to the last span's end, with the voices
    /// written in the spans only (not empty).
    void WriteBackVoices(Satzkontext& context, const std::vector<TimeSpan>& voiceSpans, int melodyVoice,
                         bool fermatas = false);
    /// The write-back of a command that set voices over the harmonies the score holds and changed none
    /// of them (doubling, passing notes, a variation that did not harmonise): the voices as
    /// `WriteBackVoices` writes them, the symbols of the range left as they were (keys included), an
    /// onset the notes gained given an empty symbol in the key in force, surplus symbols trimmed.
    void WriteBackVoicesKeepingSymbols(Satzkontext& context, int start, int end, int melodyVoice,
                                       bool fermatas = false);
    /// The voices of the spans written where the command changed them, with `fermatas` the phrase ends
    /// of the whole range given their fermatas; the score laid out again.
    void WriteChangedVoices(Satzkontext& context, const std::vector<TimeSpan>& voiceSpans, int melodyVoice,
                            bool fermatas);
    /// The end of a command that found nothing to work on: the arrow cursor and `text` in a message box.
    /// Gives kComposeNothingToDo.
    int TellNothingToDo(const std::string& text);
    /// The name of the catalogue style loaded for the document's mode (empty for an empty catalogue).
    std::string LoadedStyleName() const;
    /// The harmonic analysis of [start, end) in a chord schema, written as symbols.
    void AnalyseHarmonies(int chordSchema, int start, int end);
    /// The catalogue index of the document's style. A style that left the catalogue is replaced in the
    /// document by "Pop style"'s composing options, with the message of the style preparation when
    /// `withMessage`. -1 for an empty catalogue.
    int FindDocumentStyle(bool withMessage);
    /// The chord schema of the catalogue style at `index` (clamped); 0 for an empty catalogue.
    int SchemaOfStyle(int index) const;

    CVarnelDoc& doc_;
    ComposeServices& services_;
    ComposeUi& ui_;
};
