// The compose commands of the score view without window: harmonise, realise chords, score, the
// figured-bass realisation, passing notes, voice doubling, the two analyses and the option commands.
#pragma once

#include "view/compose/ComposeUi.h"

#include <memory>

class CVarnelDoc;
class Harmonisierung;
class Satzkontext;
struct ComposeServices;

/// Results of the compose commands. The score composition returns the first four exactly as the batch
/// request processor expects them.
inline constexpr int kComposeDone = 0;
inline constexpr int kComposeNoStyle = -1;   ///< the style could not be made ready; nothing changed
inline constexpr int kComposeRefused = -2;   ///< the phrasing question was refused; nothing written
inline constexpr int kComposeNoChord = -3;   ///< a harmony had no allowed voicing; nothing written
inline constexpr int kComposeCancelled = -4; ///< the command's dialog was cancelled; nothing changed

/// Runs the compose commands of one score view on its document: style made ready, dialog, melody voice
/// and range, one undo snapshot with the busy mark, a working context, the engine, the write-back and
/// the clean-up. Every working object lives only during one command and is deleted on every way out;
/// the busy mark is put back as found on every way out after the snapshot. Observes the document, the
/// services and the view; owns nothing beyond one command.
///
/// The commands are defined in ComposeDriver.cpp (harmonise, realise chords, score, figured bass, the
/// analysis for requests), ComposeAnalysis.cpp (passing notes, doubling, describing harmonies, the
/// voice-leading examination) and ComposeOptions.cpp (the option commands, which take no snapshot).
class ComposeDriver {
public:
    ComposeDriver(CVarnelDoc& doc, ComposeServices& services, ComposeUi& ui);

    /// "Harmonize...": replaces the symbols of the range by new harmonies, with cadence annotations.
    int OnHarmonisieren();
    /// "Realise chords...": sets the voices over the range's symbols, harmonising first when asked.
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

private:
    /// 1 minor, 0 major: the mode of the document key.
    int Mode() const;
    /// PrepareStil on the document's composing options.
    bool PrepareStyle();
    /// The chord schema of the style loaded for the document's mode.
    int LoadedSchema() const;
    /// The chord schema of the document's own style, without loading anything.
    int KompParSchema() const;
    void SetMelodyVoice(int voice) const;
    int GetMelodyVoice() const;
    /// The first marked voice of the view's marking and the range mode proposed for it.
    int ProposedRangeMode(int& firstVoice) const;
    /// Builds the working context of [start, end) and, when asked, the phrasing question; on success
    /// the wait cursor is set again. -3 when the score cannot be read into a context (a metre without
    /// bar length), -2 when the question is refused; the context is then gone and the arrow cursor set.
    int OpenContext(int start, int end, int schema, bool askPhrasing, std::unique_ptr<Satzkontext>& context);
    std::unique_ptr<Harmonisierung> Harmonise(Satzkontext& context, int start, int end) const;
    /// Steps 1-9 of the frame around the compose dialog of `kind`: wait cursor, style made ready, the
    /// dialog with the proposals, the style made ready again (its options button may have changed the
    /// style), the chord schema of the loaded style, the dialog's melody voice and the range.
    /// kComposeDone, or the result to end with (the arrow cursor then set).
    int BeginKompos(int kind, int& schema, int& start, int& end);
    /// The write-back of a command that set voices: symbols of the range removed, the voices written
    /// around the melody voice, the symbols written, surplus symbols trimmed; repaints between.
    void WriteBackVoices(Satzkontext& context, int start, int end, int melodyVoice);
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
