// The score document: four voices, harmony symbols, bar lines, key, metre and the undo history.
#pragma once

#include "document/Recording.h"
#include "document/ScoreVoices.h"
#include "document/SharedSymbol.h"
#include "document/StaffSigns.h"
#include "document/TrackedRow.h"
#include "harmony/symbols/BassNoteSource.h"
#include "harmony/symbols/CAbstractFunktion.h"
#include "model/app/FrameDocument.h"
#include "model/options/CanonPar.h"
#include "model/options/FugenPar.h"
#include "model/options/KompPar.h"
#include "model/options/VarPar.h"
#include "model/ranges/Ambitus.h"
#include "model/score/CNotePause.h"
#include "model/score/CTaktstrich.h"
#include "model/sound/TuneRecords.h"
#include "model/values/Tonart.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CFunktionGeneralbass;
class CMainFrame_t;
struct MusikIOSettings;
class CFunktionRenderObjects;
class TextMeasurer;
struct ChordSlots;
class CFunktionJazz;
class CFunktionStandard;
class DocumentView;
class PlaybackSession;
struct RomanFields;
struct StufenFields;
struct DocFileContents;

/// One open score: four voices (0 soprano, 1 alto, 2 tenor, 3 bass) of notes, rests and
/// placeholders, the row of harmony symbols, the bar lines, title, key, time signature, tempo,
/// page size, per-voice sound settings, the option records of the compose commands, three
/// voice-range presets and the undo snapshots.
///
/// The document owns its elements, symbols, bar lines and snapshots. It observes (never owns) the
/// views registered with it and notifies them; it never draws. Most operations test their arguments and
/// return silently when a test fails; the accessors of one element, symbol or bar line, and an edit
/// that would reach outside a voice, throw InvalidArgumentError instead, before anything changes. The
/// windows and the batch requests catch such an error around each command and put the document back
/// (MarkUndo, RollBackTo). Element references returned by the accessors stay valid until the next
/// insertion or deletion in that voice.
///
/// Map of the operations and the files that define them:
/// - contents, creation, copies, accessors, path,
///   playback state ..................................... CVarnelDoc.cpp
/// - undo and redo ...................................... DocUndo.cpp
/// - note and rest editing, searches, part lengths ...... DocNotes.cpp
/// - beams, ties and triplets ........................... DocBeamsTriplets.cpp
/// - colours, annotations and the refresh after edits ... DocAnnotations.cpp
/// - accidental passes .................................. DocAccidentals.cpp
/// - bar lines .......................................... DocBarLines.cpp
/// - the symbol row: setting, reading, annotations ..... DocSymbols.cpp
/// - keys and modulations of the symbol row ............ DocSymbolKeys.cpp
/// - one symbol per onset ............................... DocSymbolOnsets.cpp
/// - symbol positions, search by position and time ..... DocSymbolPositions.cpp
/// - chord tones of the symbols, jazz respelling ........ DocChordTones.cpp
/// - conversions between the stored symbol kinds ....... DocConversions.cpp
/// - drawing items of the symbols ....................... DocRendering.cpp
/// - symbols as roman numerals and chord degrees ........ DocDisplayModes.cpp
/// - layout positions, layout lookups and spacing ...... DocLayout.cpp
/// - the document file: open, save, current format ..... DocFile.cpp
/// - rhythmic playing-in: recording and writing ......... DocRecording.cpp
/// - older binary document versions .................... DocLegacyFile.cpp
class CVarnelDoc : public BassNoteSource, public FrameDocument {
public:
    static constexpr int kVoiceCount = 4;
    /// A voice takes new elements while it holds at most this many (so it holds at most 16301).
    static constexpr int kMaxVoiceElements = 16300;
    /// The most elements a voice holds.
    static constexpr int kVoiceCapacity = kMaxVoiceElements + 1;
    /// The bar-line list takes new bar lines while it holds fewer than this many.
    static constexpr int kMaxTaktstriche = 16300;
    /// Pasted symbols are skipped while the row holds more than this many.
    static constexpr int kMaxFunktionen = 16300;
    /// Undo snapshots kept at most.
    static constexpr int kMaxUndoSnapshots = 40;

    /// Display modes of the harmony symbols.
    enum DisplayMode {
        kFunctionTheory = 0,
        kRomanNumerals = 1,
        kChordDegrees = 2,
        kJazz = 3,
        kFiguredBass = 4
    };

    /// Undo action codes (the code of the snapshot taken before an action).
    enum UndoCode {
        kUndoNewDocument = 0,
        kUndoTitle = 10,
        kUndoKey = 11,
        kUndoTimeSignature = 12,
        kUndoNoteEntry = 20,
        kUndoNoteDelete = 21,
        kUndoChordDescription = 22,
        kUndoChordDescriptionDelete = 23,
        kUndoBarline = 24,
        kUndoCut = 30,
        kUndoInsert = 31,
        kUndoHarmonization = 40,
        kUndoRealizeChords = 41,
        kUndoPassingNotes = 42,
        kUndoCompose = 43,
        kUndoHarmonicAnalysis = 44,
        kUndoVary = 45,
        kUndoPhraseVariation = 46,
        kUndoCanon = 47,
        kUndoFugue = 48,
        kUndoVoiceLeadingAnalysis = 49,
        kUndoDuplicateVoice = 50,
    };

    CVarnelDoc();
    ~CVarnelDoc() override;
    CVarnelDoc(const CVarnelDoc&) = delete;
    CVarnelDoc& operator=(const CVarnelDoc&) = delete;

    // ---- Creation and copies (CVarnelDoc.cpp) ----

    /// Resets the score to an empty 4/4 C-major page and takes the first undo snapshot.
    bool OnNewDocument();
    /// Copies the musical state (voices, symbols, bar lines, title, key, metre, tempo, page,
    /// sound settings, annotation texts); not the options, ranges, display mode or history.
    void CopyFrom(const CVarnelDoc& source);
    /// Replaces voice v by copies of the source's voice v; returns the count copied.
    int CopyVoiceFrom(const CVarnelDoc& source, int v);
    /// Deletes every element of voice v; no snapshot.
    void ClearVoice(int v);
    /// Deletes every harmony symbol; no snapshot.
    void DeleteAllFunktionen();

    // ---- Views (CVarnelDoc.cpp) ----

    void AddView(DocumentView* view);
    void RemoveView(DocumentView* view);
    DocumentView* GetFirstView() const { return views_.empty() ? nullptr : views_.front(); }
    void UpdateAllViews();

    // ---- Path (CVarnelDoc.cpp) ----

    /// Stores the path as the document's own file; the window title becomes the file title in upper
    /// case; optionally adds the path to the recent-file list.
    void SetPathName(const std::string& path, bool addToRecentFiles = true);
    /// Gives the document a path it was not read from and has not been written to (an import names its
    /// score after the imported file): path and title as SetPathName, not in the recent files. The path
    /// stays proposed until the document is saved there or given a path of its own.
    void ProposePathName(const std::string& path);
    /// Whether the path is only proposed (ProposePathName).
    bool IsPathProposed() const { return pathProposed_; }
    /// Whether a save may write to the path without asking for a name: the document has a path, and it is
    /// the document's own or no file (nor any other entry) of that name exists. A proposed path never
    /// leads a save over a file that is there.
    bool MaySaveToPathUnasked() const;
    const std::string& GetPathName() const { return pathName_; }
    const std::string& GetTitle() const { return windowTitle_; }
    /// The window title of a document without a file (the shell numbers new documents).
    void SetTitle(const std::string& title) { windowTitle_ = title; }

    // ---- Accessors (CVarnelDoc.cpp) ----

    bool IsModified() const { return modified_; }
    void SetModifiedFlag(bool modified = true) { modified_ = modified; }

    int GetNotePauseCount(int v) const;
    /// Element i of voice v; throws InvalidArgumentError outside the voice. The mutable form counts as a
    /// change of the voice (the time lookups index it again): read through a const document where
    /// nothing changes.
    CNotePause& GetNotePause(int v, int i);
    const CNotePause& GetNotePause(int v, int i) const;

    int GetFunktionCount() const { return static_cast<int>(funktionen_.size()); }
    /// Symbol n; throws InvalidArgumentError outside the row.
    CAbstractFunktion& GetFunktion(int n);
    const CAbstractFunktion& GetFunktion(int n) const;

    bool IsMinor() const { return key_.minor != 0; }
    int GetKeyAccidentals() const { return key_.accidentals; }
    const Tonart& GetKey() const { return key_; }
    /// Sets the key without transposing or snapshot (the key-change command comes with the bar-line
    /// operations; readers and tests set the key directly).
    void SetKey(const Tonart& key) { key_ = key; }

    void GetTaktart(int& numerator, int& denominator) const;
    /// Snapshot 12, stores the time signature. A denominator of 0 or below is refused (it would
    /// divide by zero later); other values are stored as given.
    void SetTimeSignature(int numerator, int denominator);
    int GetBarLength16() const;
    int GetBarLength48() const;

    const std::string& GetScoreTitle() const { return title_; }
    void SetScoreTitle(const std::string& title);

    int GetTempo() const { return tempo_; }
    void SetTempo(int millisecondsPerQuarter) { tempo_ = millisecondsPerQuarter; }

    void SetPageSize(int width, int height);
    int GetPageWidth() const { return pageWidth_; }
    int GetPageHeight() const { return pageHeight_; }

    int GetModCount() const { return modcount_; }
    void SetModCount(int modcount) { modcount_ = modcount; }
    int GetMaxLine() const { return maxline_; }
    void SetMaxLine(int maxline) { maxline_ = maxline; }
    int GetStaffDistance() const { return staffDistance_; }
    int GetSystemDistance() const { return systemDistance_; }
    /// Sets the distance between the two staves of a system and between systems. The distances are
    /// not saved, so this takes no snapshot and leaves the modified flag alone.
    void SetDistances(int staffDistance, int systemDistance) {
        staffDistance_ = staffDistance;
        systemDistance_ = systemDistance;
    }

    bool IsEmpty() const;
    int GetScoreLength() const;
    int GetVoiceLength(int v) const;

    int GetTonicPitchClass() const;
    std::string GetKeyName() const;
    int ToAbsolutePitch(int pitch) const { return pitch + GetTonicPitchClass(); }
    void GetKeyAlterations(int8_t alterations[7]) const;

    int GetFunktionDisplayMode() const { return displayMode_; }
    void SetFunktionDisplayMode(int mode) { displayMode_ = mode; }
    bool GetExportChordDescription() const { return exportChordDescription_ != 0; }
    /// Whether the exports write the harmony symbols; set for each new document from [Export]
    /// "Chord_Description".
    void SetExportChordDescription(bool exported) { exportChordDescription_ = exported ? 1 : 0; }

    TuneVoiceSettings& GetVoiceSettings(int v);
    /// The sound a new voice gets: the playback library's default port, its instrument looked up
    /// (empty settings without the library).
    void FetchDefaultSoundSettings(TuneVoiceSettings& settings) const;
    const TuneVoiceSettings& GetVoiceSettings(int v) const;
    int GetVolume(int v) const;
    void SetVolume(int v, int volume);

    KompPar& GetKompPar() { return kompPar_; }
    const KompPar& GetKompPar() const { return kompPar_; }
    void SetKompPar(const KompPar& par) { kompPar_ = par; }
    VarPar& GetVarPar() { return varPar_; }
    CanonPar& GetCanonPar() { return canonPar_; }
    FugenPar& GetFugenPar() { return fugenPar_; }
    TonsatzAmbitus& GetTonsatzAmbitus() { return tonsatzAmbitus_; }
    VariationsAmbitus& GetVariationsAmbitus() { return variationsAmbitus_; }
    KontrapunktAmbitus& GetKontrapunktAmbitus() { return kontrapunktAmbitus_; }

    /// The voice a rhythmic playing-in records into (the last one started).
    int GetRecordingVoice() const { return recorder_.voice; }

    // ---- Playback state (CVarnelDoc.cpp; playback itself is document/playback) ----

    bool IsPlaying() const { return playing_.load() != 0; }
    /// Asks the playback to stop at its next tick; any thread.
    void RequestStopPlay() override { stopRequest_.store(1); }
    bool IsStopRequested() const { return stopRequest_.load() != 0; }
    void ClearStopRequest() { stopRequest_.store(0); }
    /// Set and cleared by the playback only.
    void SetPlaying(bool playing) { playing_.store(playing ? 1 : 0); }
    /// The document's playback, made by the first play; ended and destroyed before the document.
    PlaybackSession* GetPlaybackSession() const { return playbackSession_.get(); }
    void SetPlaybackSession(std::unique_ptr<PlaybackSession> session);

    // ---- Undo and redo (DocUndo.cpp) ----

    /// Takes a whole-document snapshot before an action (nothing while busy).
    void PushUndo(int code);
    void Undo();
    void Redo();
    void DeleteUndoSnapshots();
    void UpdateViewsAfterRestore();
    int GetLastActionCode() const { return lastActionCode_; }
    int GetUndoPosition() const { return undoPosition_; }
    int GetUndoSnapshotCount() const { return static_cast<int>(undoSnapshots_.size()); }
    /// How many undo snapshots the documents of the process have made so far, each a copy of a whole
    /// score: work that is to take none (an export's scratch copy) is checked by it.
    static std::uint64_t SnapshotsMade();
    bool CanUndo() const { return lastActionCode_ != 0; }
    bool CanRedo() const { return undoPosition_ < GetUndoSnapshotCount() - 1; }
    /// The Undo command's text for an action code ("Undo" for 0 or an unknown code).
    static std::string GetUndoText(int code);
    /// Where the undo history stood before a command: what RollBackTo needs to undo the command when it
    /// fails. Taking it copies nothing.
    struct UndoMark {
        const CVarnelDoc* newest = nullptr; ///< the newest snapshot then; null with an empty history
        int count = 0;
        int position = -1;
        int lastActionCode = 0;
        bool busy = false;
        bool modified = false;
    };
    UndoMark MarkUndo() const;
    /// After a command that failed: when it took an undo snapshot since the mark (edits take one before
    /// they change anything), the document becomes the first of those snapshots, its state before the
    /// command, and they leave the history; busy state, modified flag, action code and undo position
    /// are as at the mark. Without such a snapshot the command changed nothing that can be undone, and
    /// only those flags go back. The views are refreshed either way.
    void RollBackTo(const UndoMark& mark);
    /// After a command that took its undo snapshot and then changed nothing: the snapshots taken since
    /// the mark leave the history unrestored, and the action code and undo position are as at the mark,
    /// so that the next Undo takes back the step before the command. The document itself, its busy state
    /// and its modified flag stay as they are.
    void DiscardUndoSince(const UndoMark& mark);
    bool IsBusy() const { return busy_ != 0; }
    /// Compound operations set busy after their one snapshot and clear it at their end.
    void SetBusy(bool busy) { busy_ = busy ? 1 : 0; }

    // ---- Note and rest editing (DocNotes.cpp) ----

    void InsertNote(int v, int i, int pitch, int accidental, int line, int length, bool fermata, int volta);
    void InsertNoteNoVolta(int v, int i, int pitch, int accidental, int line, int length, bool fermata);
    void ChangeNote(int v, int i, int pitch, int accidental, int line, int length, bool fermata);
    void ChangeToRest(int v, int i, int length, bool fermata);
    void InsertRest(int v, int i, int length);
    void InsertPlaceholder(int v, int i);
    /// Appends a copy of the element to voice v as it is: no snapshot, no refresh, no repair of beams
    /// or triplets (the readers of outside files, which refresh once at their end). False when v is
    /// not a voice or the voice is full.
    bool AppendNotePause(int v, const CNotePause& element);
    void DeleteNote(int v, int i, bool refresh);
    /// Deletes elements [first, first + count) of voice v in one step, with one snapshot and the checks
    /// of beams, ties and triplets at the join that DeleteNote makes: deleting many elements one by one
    /// from the front of a long voice moves the rest of the voice each time.
    void DeleteNotes(int v, int first, int count);
    /// Keeps elements [first, first + count) of voice v and deletes all others in one step, with one
    /// snapshot. When elements after the kept ones go, the last sounding kept element's beam and tie
    /// are checked as DeleteNote checks them at the join; triplet groups are repaired at both ends.
    /// A voice shared with the undo history copies only the kept elements.
    void KeepNotes(int v, int first, int count);
    void SetNotePitch(int v, int i, int pitch);
    void SetNoteAlteration(int v, int i, int alteration);
    void SetNoteVolta(int v, int i, int volta);
    int GetNotePitch(int v, int i) const;
    void GetNote(int v, int i, int& pitch, int& accidental, int& line, int& length, bool& fermata) const;
    void GetNoteWithVolta(int v, int i, int& pitch, int& accidental, int& line, int& length, bool& fermata,
                          int& volta) const;

    /// The longest writable value for a remaining length; 0 (with a message) below 2.
    static int MakePartLength(int length);
    int NextSoundingIndex(int v, int i) const;
    int PrevSoundingIndex(int v, int i) const;
    int FindNoteStartingAt(int v, int t) const;
    int FindNoteSoundingAt(int v, int t) const;

    // ---- Beams, ties and triplets (DocBeamsTriplets.cpp) ----

    bool CanBeamToNext(int v, int i) const;
    void ValidateBeam(int v, int i);
    void SetBeam(int v, int i, bool value);
    bool GetBeam(int v, int i) const;
    void ToggleBeam(int v, int i);
    bool CanTieToNext(int v, int i) const;
    void ValidateTie(int v, int i);
    void SetTie(int v, int i, bool value);
    bool GetTie(int v, int i) const;
    void ToggleTie(int v, int i);

    bool IsInTriplet(int v, int i) const;
    bool IsTripletStart(int v, int i) const;
    bool CanMakeTriplet(int v, int from, int to) const;
    void SetTriplet(int v, int from, int to, bool make);
    void GetTripletGroup(int v, int i, int& last, int& sum) const;
    void RepairTriplets(int v, int i);

    // ---- Colours, annotations and the refresh after edits (DocAnnotations.cpp) ----

    void SetNoteColour(int v, int i, int colour);
    int GetNoteColour(int v, int i) const;
    void ClearNoteColours();
    void SetNoteAnnotation(int v, int i, const std::string& text);
    std::string GetNoteAnnotation(int v, int i) const;
    std::string GetAnnotationText(int n) const;
    int GetAnnotationTextCount() const { return static_cast<int>(annotationTexts_.size()); }
    void ClearNoteAnnotations();
    bool IsNoteAnnotationDrawn() const { return noteAnnotationsDrawn_ != 0; }
    void SetNoteAnnotationDrawn(bool drawn) { noteAnnotationsDrawn_ = drawn ? 1 : 0; }
    /// Clears the transient highlights after an edit: note annotations, bar labels, note colours,
    /// fugue-schema graphics and voice-leading symbol notes.
    void UpdateAfterEdit();

    // ---- Accidental passes (DocAccidentals.cpp) ----

    /// Key-relative pitch of a staff position (0 upper, 1 lower staff) under the alterations in force.
    int PitchFromLine(int staff, int line, const int8_t alterations[7], int* alteration = nullptr) const;
    /// Walks the score in time order: mode 0 computes pitches from the writing, mode 1 writes a sign
    /// wherever the alteration a note holds is not in force (after bar lines moved). Returns the score
    /// length reached.
    int ApplyAccidentals(int mode);
    void RefreshAccidentalsAndTies();
    /// Walks the score as the pitch pass (`ApplyAccidentals`(0)) reads it and gives every note for
    /// which `meant` names a pitch the sign its `SignRule` asks for, so that the pass reads that pitch
    /// (a tie into a note meant to sound another pitch than the note before it goes, as a tie joins
    /// equal pitches); a note whose pitch lies more than a double sign from its line keeps its writing,
    /// and so does every note `meant` names nothing for. Leaves the score refreshed
    /// (`RefreshAccidentalsAndTies`). Takes one undo snapshot before its first change unless busy;
    /// returns how many writings changed (signs, and ties into notes).
    int WriteSigns(const MeantPitchOf& meant);
    /// The alterations in force on voice v's staff where the pitch pass reads element i of the voice
    /// (a note appended to it when i is its count or more); returns the time of that element.
    int GetAlterationsAt(int v, int i, int8_t alterations[7]) const;
    /// Removes every written sign that its note does not need to sound as it does.
    void RemoveRedundantAccidentals();

    // ---- Bar lines (DocBarLines.cpp) ----

    int GetTaktstrichCount() const { return static_cast<int>(taktstriche_.size()); }
    void InsertTaktstrich(unsigned int t, int type, bool refresh);
    void DeleteTaktstrich(int i);
    void DeleteAllTaktstriche();
    void ClearTaktLabels();
    void SetTaktLabel(int i, const std::string& text);
    /// Bar line i; -1 gives the opening bar line; throws InvalidArgumentError otherwise outside.
    CTaktstrich& GetTaktstrich(int i);
    const CTaktstrich& GetTaktstrich(int i) const;
    unsigned int GetTaktstrichTime(int i) const;
    int GetTaktstrichType(int i) const;
    int FindTaktstrichAt(unsigned int t) const;
    CTaktstrich* FindTaktstrichObjectAt(unsigned int t);
    int GetTaktIndexAt(unsigned int t) const;
    int FindLastTaktstrichBefore(unsigned int t) const;
    /// The number of the bar in which time t lies, as the score shows it (`BarNumbers`: a pick-up or a
    /// bar split by a repeat sign does not count as a bar of its own). For many times, make one
    /// `BarNumbers`.
    int GetBarNumberAt(unsigned int t) const;
    /// Deletes every plain bar line (type 0), last to first, and empties the opening label.
    void DeleteRegularTaktstriche();
    /// Labels the bar in which time t lies (before the first bar line: the opening bar line).
    void SetTaktLabelAt(unsigned int t, const std::string& text);
    /// Moves every bar line later than t by d units.
    void ShiftTaktstriche(int d, unsigned int t);
    /// Plain bar lines every n units from f (n when f is 0) to the score's end; rests split at
    /// and merged within bars; accidental signs rewritten for the new bars. Snapshot 24.
    void MakeRegularBarLines(int n, int f);
    /// Splits the rests of voice v at bar lines, then merges consecutive rests within each bar
    /// into the shortest run of writable values. A rest's fermata stays where the rest ended (a run
    /// merged ends there, its last rest carrying it), its volta where it began; the rests of triplet
    /// groups, and rests that no values would write exactly, stay as they are.
    void SplitRestsAtBarLines(int v);
    /// Inserts rests of writable values for length L at index i; returns the index after the last
    /// one (a remainder below 2 units is dropped, and so is what a full voice refuses).
    int InsertRests(int v, int i, int length);
    /// InsertRests for rests that stand for `length` units of the rest `whole`: when `first`, the first
    /// of them takes its volta, when `last`, the last its fermata (MarkNotePiece).
    int InsertRestPieces(int v, int i, int length, const CNotePause& whole, bool first, bool last);

    // ---- The final bar line that closes the score (DocFinalBarLine.cpp) ----

    /// Whether voice v may grow by `length` units and still end at or before the final bar line that
    /// closes the score (the last bar line, when it is a final one); without one, or without growing, it
    /// always may. Note entry keeps to it, since the bar lines stay where they are when a voice grows.
    bool FitsBeforeFinalBarLine(int v, int length) const;
    /// Runs an edit of the user's. When a final bar line closes the score and the edit leaves a voice
    /// running further past the final bar line that closes it afterwards than before, the edit is taken
    /// back without a trace (score, undo history and modified flag as before) and the answer is false.
    /// An edit that moves the bar lines along with the voices passes.
    bool EditWithinFinalBarLine(const std::function<void()>& edit);

    // ---- Ranges and the internal clipboard (DocRanges.cpp) ----

    /// Copies voices first..last (4 the symbol row) between two layout positions into the internal
    /// clipboard, with the bar lines when all four voices are copied. The document is unchanged.
    void CopyRange(int firstVoice, int lastVoice, int startLine, int startX, int endLine, int endX);
    /// Deletes such a range (bar lines inside it too, later ones moved earlier). One snapshot 30
    /// and one undo step.
    void DeleteRange(int firstVoice, int lastVoice, int startLine, int startX, int endLine, int endX);
    /// True when DeleteRange with these arguments would change the score (an element inside the range,
    /// or bar lines to delete or move with all four voices).
    bool WouldDeleteRange(int firstVoice, int lastVoice, int startLine, int startX, int endLine,
                          int endX) const;
    /// Inserts the clipboard with its first row at the target voice (4 the symbol row) at a layout
    /// position; notes moved between staves keep their pitch. A copy of the four voices moves the bar
    /// lines behind the position by the copied span, and a voice that goes on behind it and gets less
    /// than the span gets rests after its pasted notes. One snapshot 31 and one undo step.
    void PasteRange(int targetVoice, int line, int x);
    /// Doubles (+1) or halves (-1) the note values of a range; triplets and placeholders keep
    /// theirs. One snapshot 20; beams and ties that no longer fit are cleared.
    void ScaleDurations(int firstVoice, int lastVoice, int startLine, int startX, int endLine, int endX,
                        int direction);

    // ---- Key change (DocKeyChange.cpp) ----

    /// Changes the key; direction +1 transposes the notes up, -1 down, 0 leaves them. Symbols
    /// follow the key, figured-bass figures are rewritten after a transposition. Snapshot 11.
    void ChangeKey(const Tonart& newKey, int direction);

    // ---- The symbol row (DocSymbols.cpp) ----

    /// Appends a symbol to the row as it is: no snapshot, no limit (the readers of document files).
    void AppendFunktion(std::unique_ptr<CAbstractFunktion> symbol);
    bool HasGeneralbassFunktion() const;
    void ClearFunktionAnnotations();
    int GetFunktionAnnotationKind() const { return funktionAnnotationKind_; }

    /// Stores a function-theory symbol at n (function_type 0 makes the whole symbol empty); the key
    /// is the given one or else the key of symbol n - 1. Below 0 counts as 0; above kMaxFunktionen
    /// is refused. Past the end the row is filled with default symbols of the same class and key.
    /// Snapshot 22.
    void SetFunktionStandard(int n, const std::optional<Tonart>& key, int function_type, int parallel,
                             int inter, int bass, int z1, int alt1, int z2, int alt2, int shortened);
    /// Stores a jazz symbol at n like SetFunktionStandard; jazz_base 0 empties texts and bass.
    void SetFunktionJazz(int n, const std::optional<Tonart>& key, int jazz_base, int jazz_base_shift,
                         const std::string& jazz_info1, const std::string& jazz_info2, int jazz_bass,
                         int jazz_bass_shift);
    /// Stores a figured-bass symbol at n like SetFunktionStandard, with the figures in order.
    void SetFunktionGeneralbass(int n, const std::optional<Tonart>& key, int bass_isakkord,
                                int bass_isvorrausnahme, const std::vector<std::string>& figures);
    /// Symbol n as function theory: its key into `key`, its nine fields into `fields` (whose key,
    /// annotation and layout stay as they are). An empty symbol reads as the empty symbol; one of
    /// another kind is converted (DocConversions.cpp), 66 meaning not convertible. Outside the row
    /// `fields` becomes the empty symbol and `key` is left alone.
    void GetFunktionAsStandard(int n, Tonart& key, CFunktionStandard& fields) const;
    /// Symbol n as a jazz chord name, with the rules of GetFunktionAsStandard.
    void GetFunktionAsJazz(int n, Tonart& key, CFunktionJazz& fields) const;
    /// Symbol n as figured bass (flags and figures), with the rules of GetFunktionAsStandard; an empty
    /// figured-bass symbol gives its own fields.
    void GetFunktionAsGeneralbass(int n, Tonart& key, CFunktionGeneralbass& fields) const;
    bool IsFunktionJazz(int n) const;
    bool IsFunktionGeneralbass(int n) const;
    /// Inserts an empty function-theory symbol before n (clamped to the count), in the key of symbol
    /// n - 1. Refused for n below 0 or above kMaxFunktionen and when the row is full. Snapshot 22.
    void InsertFunktion(int n);
    /// Removes and deletes symbol n; snapshot 23.
    void DeleteFunktion(int n);

    /// Sets text, kind and highlight colour of symbols first..last (inside the row); no snapshot.
    void SetFunktionAnnotation(int first, int last, const std::string& text, uint32_t colour, int kind);
    /// The annotation of symbol n: its text (empty outside the row), its kind when asked, and its
    /// highlight colour when asked and highlighted (otherwise `*colour` stays as it was).
    void GetFunktionAnnotation(int n, std::string& text, uint32_t* colour, int* kind) const;
    /// Whether the view has registered the symbol tooltips since the annotations last changed.
    bool IsAnnotationDrawn() const { return funktionAnnotationsPresent_ != 0; }
    void SetAnnotationDrawn(bool drawn = true) { funktionAnnotationsPresent_ = drawn ? 1 : 0; }

    // ---- Keys and modulations of the symbol row (DocSymbolKeys.cpp) ----

    /// The key in force at symbol n: past the end the last symbol's; the document key for an empty
    /// row or a negative n.
    Tonart GetFunktionKey(int n) const;
    /// Stores the key of symbol n (below 0 counts as 0); no snapshot.
    void SetFunktionKey(int n, const Tonart& key);
    /// True when symbol n + 1 exists in a key other than symbol n's (n below 0 counts as 0).
    bool IsModulationAfter(int n) const;
    /// True when 1 <= n < count and symbol n's key differs from symbol n - 1's.
    bool IsModulationBefore(int n) const;
    /// Makes the key change to newKey at symbol n: inserts the second symbol of a modulation pair when
    /// none is there (currentKey is the key before n), then empties every following symbol of the old
    /// key into the new key (FollowKeyChange), every symbol keeping its onset. One undo step; the busy
    /// state is restored afterwards.
    void SetModulationAt(const Tonart& newKey, const Tonart& currentKey, int n);
    /// Removes the modulation between symbols n and n + 1: deletes symbol n + 1 and empties the
    /// following symbols of its key into symbol n's key (FollowKeyChange). One undo step; busy state
    /// restored.
    void RemoveModulationAfter(int n);

    // ---- One symbol per onset (DocSymbolOnsets.cpp) ----

    /// Appends empty symbols (plain figured-bass chords in display mode 4) until index n exists.
    void FillFunktionenUpTo(int n);
    /// Creates the symbols of every harmonic onset but the last one (more than one at a modulation).
    void AddFunktionenForOnsets();
    /// Deletes the symbols past the last onset's, or with emptyOnly only the empty ones among them.
    void TrimFunktionen(bool emptyOnly);
    /// The times at which an element with a length starts in some voice, ascending: the onsets, each of
    /// which takes the next symbol of the row (the symbols after a modulation join the one before).
    std::vector<int> GetOnsetTimes() const;
    /// The onsets of the symbols whose onsets lie in [from, to), in row order (a key pair gives its onset
    /// twice), and the index of the first of them (where none does: of the first symbol past them).
    /// Taken before a command rewrites notes meaning to leave the harmonies as they are, for
    /// FitFunktionenToOnsets afterwards. Symbols past the last onset have none.
    struct SymbolOnsets {
        int first = 0;
        std::vector<int> onsets;
    };
    SymbolOnsets GetSymbolOnsets(int from, int to) const;
    /// What becomes of a kept symbol whose onset no element has any more.
    enum class GoneOnset {
        /// It goes: an onset a re-barring merges away takes only its own symbols with it.
        kDropSymbols,
        /// An empty one goes; a harmony replaces the symbols of the onset before it in the range, or, when
        /// there is none, takes the next new onset of the range (as a harmony beginning inside held
        /// notes), where there is one, and goes otherwise.
        kHarmonyTakesOnsetBefore,
    };
    /// After the notes of [from, to) were rewritten, with `kept` taken before: the kept symbols stand at
    /// their onsets again as they were (fields and keys); an onset that had no symbol gets an empty one
    /// in the key that was in force there (past the row's end none: the layout gives it one); the
    /// symbols of an onset that is gone are dealt with as `gone` says, a harmony that moves taking its
    /// key change with it. Where the key changed on an onset that went, the next onset takes the change
    /// over by an empty symbol in the key before it, so that no onset's symbols join the onset before
    /// and every other symbol, outside the range above all, stays at its onset in its key. Nothing is
    /// written where the onsets stayed as they were.
    void FitFunktionenToOnsets(const SymbolOnsets& kept, int from, int to, GoneOnset gone);

    // ---- Symbol positions, search by position and time (DocSymbolPositions.cpp) ----

    /// Stores layout position and drawing row of symbol n (inside the row); no snapshot.
    void SetFunktionLayout(int n, int line, int x, int level);
    /// Layout of symbol n (below 0 counts as 0); past the end the last symbol's line and x + 27 and its
    /// level; an empty row gives 0, 0 and leaves `level` alone.
    void GetFunktionLayout(int n, int& line, int& x, int& level) const;
    /// Index of the symbol at a layout position: mode 0 the first at or after it, other modes the
    /// nearer neighbour; past the last symbol the count (mode 2: count - 1).
    int FindFunktionAtPosition(int line, int x, int mode) const;
    /// direction -1: the last non-empty symbol whose onset time is at most `time` (0 when none);
    /// otherwise the first non-empty symbol whose onset time is at least `time` (the count when none).
    int FindFilledFunktionByTime(int time, int direction) const;
    /// The bass note under a layout position (with `exact`, only one starting there) as absolute
    /// diatonic step and absolute pitch; -1 for both when there is none or it is a rest.
    void GetBassNoteAt(int line, int x, bool exact, int& step, int& pitch) const override;

    // ---- Chord tones of the symbols (DocChordTones.cpp) ----

    /// The chord of symbol n by its own kind: a jazz symbol as jazz; a figured-bass symbol over the
    /// bass note under it (root 255 and no tones without one); anything else, an index outside the
    /// row included, as function theory.
    void GetFunktionChord(int n, ChordSlots& chord) const;
    /// The chord as the display mode shows symbol n: a figured-bass symbol outside mode 4 is read as
    /// jazz (mode 3) or as function theory (modes 0-2), and by its own kind when that reading is not
    /// convertible; every other symbol as GetFunktionChord.
    void GetFunktionChordAsDisplayed(int n, ChordSlots& chord) const;
    /// Respells root and bass of every jazz symbol in its key, so that no degree stands a double
    /// accidental away from its letter (after a key change). No snapshot, no modified flag.
    void RespellJazzFunktionen();

    // ---- Conversions between the stored symbol kinds (DocConversions.cpp) ----

    /// Figures for chord tones spelled in `key` over the bass note sounding under symbol n: only the
    /// chord flag and the figures of `fields` are written. No bass note gives those of an empty
    /// figured-bass symbol; a bass note that is not the chord's first tone gives the figure "!".
    void ChordTonesToGeneralbass(int n, const Tonart& key, const ChordSlots& chord,
                                 CFunktionGeneralbass& fields) const;

    // ---- Drawing items of the symbols (DocRendering.cpp) ----
    // Symbol n read in one display form (converted when stored as another kind) and turned into
    // drawing items; `width` is the caller's running sum of extra space, set to 0 for an empty symbol.

    void RenderStandardFunktion(int n, CFunktionRenderObjects& objects, int& width) const;
    void RenderRomanFunktion(int n, CFunktionRenderObjects& objects, int& width) const;
    void RenderStufenFunktion(int n, CFunktionRenderObjects& objects, int& width) const;
    /// Measures texts with `measurer`, or estimates their widths when it is null.
    void RenderJazzFunktion(const TextMeasurer* measurer, int n, CFunktionRenderObjects& objects,
                            int& width) const;
    void RenderGeneralbassFunktion(int n, CFunktionRenderObjects& objects, int& width) const;

    // ---- Symbols as roman numerals and chord degrees (DocDisplayModes.cpp) ----

    /// Stores the function-theory symbol of a roman numeral at n like SetFunktionStandard (the key
    /// passed on as given); the numeral is read in the mode of the given key, or else of the key at
    /// symbol n - 1.
    void SetFunktionAsRoman(int n, const std::optional<Tonart>& key, const RomanFields& roman);
    /// The same for a chord-degree form; a form that has no function-theory symbol is stored as the
    /// empty symbol.
    void SetFunktionAsStufen(int n, const std::optional<Tonart>& key, const StufenFields& stufen);
    /// Symbol n as a roman numeral: GetFunktionAsStandard, then the numeral in the mode of the key it
    /// gives (outside the row the empty numeral, `key` left alone).
    void GetFunktionAsRoman(int n, Tonart& key, RomanFields& roman) const;
    /// Symbol n as chord degrees, like GetFunktionAsRoman.
    void GetFunktionAsStufen(int n, Tonart& key, StufenFields& stufen) const;

    // ---- Layout positions, layout lookups and spacing (DocLayout.cpp) ----

    /// The layout position past a voice's last element, relative to that element.
    static constexpr int kLayoutStepPastEnd = 27;
    /// The rows the layout pass follows: the four voices, then these two.
    static constexpr int kChangeRowSymbols = kVoiceCount;
    static constexpr int kChangeRowBarLines = kVoiceCount + 1;
    static constexpr int kChangeRowCount = kVoiceCount + 2;
    /// A number no other document of this run has: the layout pass keys what it keeps by it.
    std::uint64_t GetSerial() const { return serial_; }
    /// What changed in row r (a voice, kChangeRowSymbols, kChangeRowBarLines) since the marks were
    /// last cleared: every write to the voices, symbols and bar lines reports itself there.
    const RowChange& GetRowChange(int r) const;
    /// Grows with every reported change: equal values mean the rows were not written in between.
    std::uint64_t GetChangeGeneration() const;
    /// The layout pass has seen every row as it is now.
    void ClearRowChanges();
    /// The number of entries of row r.
    int GetRowCount(int r) const;

    /// Voice numbers that stand for the symbol row in the layout lookups.
    static constexpr int kSymbolRowVoice = 4;
    static constexpr int kSymbolRowSearchVoice = 5;

    /// True when the object's layout position lies before (line, x): a smaller line, or the same
    /// line and a smaller x.
    static bool IsLayoutBefore(const CGeoObject& object, int line, int x);
    /// True when the object's layout position lies after (line, x).
    static bool IsLayoutAfter(const CGeoObject& object, int line, int x);
    /// Stores the layout position of element i of voice v (inside the voice).
    void SetNoteLayout(int v, int i, int line, int x);
    /// Layout of element i (below 0 counts as 0); past the end the last element's line and x + 27;
    /// an empty voice or a voice outside 0-3 gives 0, 0; voices 4 and 5 read the symbol row.
    void GetNoteLayout(int v, int i, int& line, int& x) const;
    /// The line of the last element of voice v, 0 when empty.
    int GetVoiceLastLine(int v) const;
    /// Stores the layout position of bar line i (-1: the opening bar line).
    void SetTaktstrichLayout(int i, int line, int x);
    /// Layout of bar line i (below 0 counts as 0, past the end the last); 0, 0 without bar lines.
    void GetTaktstrichLayout(int i, int& line, int& x) const;
    /// Element of voice v at a layout position by bisection: mode 0 the first at or after it, mode 1
    /// the nearer neighbour, mode 2 the last at or before it. Voice 5 searches the symbol row.
    int FindNoteAtLayout(int v, int line, int x, int mode) const;
    /// Of elements h and l, the one nearer to x when both lie on one line (l on a tie); otherwise h
    /// when it lies on `line`, else l.
    int ChooseNearerNote(int v, int line, int x, int h, int l) const;
    /// The bar line at or after a layout position (modes other than 0: the nearer of it and the one
    /// before); after the last one the count (mode 2: count - 1).
    int FindTaktstrichAtLayout(int line, int x, int mode) const;
    /// The time of the first column at or after a layout position; the score length after the end.
    int GetTimeAtLayout(int line, int x) const;
    /// Onset of the first element of voice v at or after a layout position; -1 when none.
    int GetVoiceTimeAtLayout(int v, int line, int x) const;
    /// The part of a note of length `length` that is drawn before a bar line `target` units after
    /// its start: the candidate nearest to the target among the length, its half (length a multiple
    /// of 6), its quarter and three quarters (a multiple of 12 but not of 9), its third and two thirds
    /// (a multiple of 9), the earlier in that order on a tie; a length of 3 or less is returned as it is.
    static int SnapToBarDivision(int length, int target);
    /// Deletes every zero-length element that is not a placeholder (with refresh).
    void DeleteEmptyNotes();
    /// Deletes every placeholder (without refresh).
    void DeletePlaceholders();
    /// Moves every triplet group that a system break splits onto one system by inserting
    /// placeholders before it. Snapshot 20, one undo step; lays out through the view (may be null)
    /// and the registered layouter.
    void KeepTripletsOnOneLine(DocumentView* view);
    /// Inserts placeholders before element i of voice v (a triplet start) until its group stands on
    /// one system; i follows the element. Ends when the element leaves its system or a layout makes
    /// no progress (the useless placeholder is taken out again). After each placeholder the score is
    /// laid out again through the view (may be null) and the registered layouter.
    void KeepTripletOnOneLine(int v, int& i, DocumentView* view);
    /// How many elements of each voice KeepTripletsOnOneLine keeps in the score past what it has needed
    /// so far while it lays out in parts.
    static constexpr int kTripletPassWindow = 256;
    /// Sets that window (at least 1) in place of kTripletPassWindow: tests make it small to reach the
    /// voices' ends with small scores.
    static void SetTripletPassWindowForTest(int elements);
    /// "Justify": inserts placeholders so that every system reaches the width limit, laying the
    /// score out again through the view (may be null) and the registered layouter. Snapshot 20, one
    /// undo step; a temporary bar line at the score's end is removed again on every way out.
    void AutoSpaces(DocumentView* view);

    // ---- The document file (DocFile.cpp) ----

    /// Reads the document file at `path` (any of the forms LoadFromBytes knows) after handing its
    /// folder to the main frame as the working folder. On failure a message names the file, the
    /// document stays as it was and false is returned. The caller sets the path name.
    bool OnOpenDocument(const std::string& path);
    /// Writes the document in the current form to `path` through a temporary file renamed over it,
    /// after handing its folder to the main frame. On failure a message names the file, the old file
    /// stays as it was and false is returned; on success the modified flag is cleared.
    bool OnSaveDocument(const std::string& path);
    /// Takes over the score of a document file's bytes: the current scrambled form, plain XML, or an
    /// older binary form. On success the undo history starts afresh and the document is unmodified.
    /// On failure shows "No varnel file" (unreadable XML) or "Error in varnel file" (a missing or
    /// unusable value), each followed by ": " and `path`, and leaves the document as it was.
    bool LoadFromBytes(std::string_view bytes, const std::string& path);
    /// The bytes of the document file in the current form: the 13-character header "varnel 12.008"
    /// and the scrambled ISO-8859-1 XML text.
    std::string SaveToBytes() const;
    /// The settings the file holds besides the voices, symbols and bar lines (title, page, metre, key,
    /// display mode, option records, voice ranges, sounds, volumes, tempo) as plain XML text, without
    /// the two values the layout pass keeps there for itself: two scores with equal texts save equal
    /// settings. Commands that change settings without an undo step compare it (`SettingsChange`).
    std::string GetSettingsText() const;

    // ---- Rhythmic playing-in (DocRecording.cpp) ----
    // The main frame feeds played keys while its playing-in window is open; when the window closes the
    // keys become notes and rests of one voice. Times are in ms; -1 stands for the current time.

    /// Starts a recording into voice `voice` (0-3) for `frame`, whose preferences and playing-in state
    /// are read: every earlier event is dropped.
    void StartRecording(int voice, CMainFrame_t* frame);
    /// A key went down: the previous key's event is completed (a key still held ends 1 ms earlier), the
    /// key is echoed when the frame asks for it, and the window's state moves from setting the tempo
    /// to playing in. Keys outside 1-127 and calls without a running recording are ignored.
    void RecordNoteOn(int key, std::int64_t time);
    /// A key went up: it stops its own echo; only the last key's release is recorded.
    void RecordNoteOff(int key, std::int64_t time);
    /// Ends the recording: stops every echo still sounding and, when the frame's window accepted it,
    /// writes the events into the recorded voice at `index` as one undo step (snapshot 20).
    void FinishRecording(int index);
    /// Stores one event, times limited to 0-12000 ms; ignored for key 0 or when 10000 are stored.
    void AddRecordedEvent(int key, std::int64_t held, std::int64_t interval);
    /// Follows the played tempo over the stored events (see ::AdaptRecordedTempo).
    void AdaptRecordedTempo(int grid);
    /// Inserts a note at staff line `line` (a rest for -1) of `length` units at `index` of the recorded
    /// voice as notes of writable values, cut at bar ends, with a plain bar line after every full bar;
    /// `index` moves past them. False when the voice refused a piece (it is full).
    bool WriteRecordedLength(int& index, int line, int accidental, int length);
    bool IsRecording() const { return recorder_.frame != nullptr; }
    const std::vector<RecordedEvent>& GetRecordedEvents() const { return recorder_.events; }

    // ---- Older document versions (DocLegacyFile.cpp) ----

    /// True when the bytes begin with the magic of one of the two older binary forms.
    static bool IsLegacyFile(std::string_view bytes);
    /// Reads a whole file of an older binary form. On a damaged or truncated file shows "Error in
    /// varnel file: " and `path`, leaves the document as it was and returns false.
    bool ReadLegacyFile(std::string_view bytes, const std::string& path);

private:
    struct SnapshotTag {};
    /// A bare document for undo snapshots: the members' defaults without asking the ini file or
    /// the playback library, since CopyFrom overwrites what those would give.
    explicit CVarnelDoc(SnapshotTag);

    bool IsVoice(int v) const { return v >= 0 && v < kVoiceCount; }
    /// The last symbol of the column that symbol n opens: the layout pass puts every symbol after a
    /// modulation in the column of the one before (DocSymbolOnsets.cpp).
    int LastOfColumn(int n) const;
    /// Empties the symbols of key `from` from `index` on into key `to`, up to the first symbol of another
    /// key; a symbol there that only held `from` before a key change into `to` goes (no snapshot of its
    /// own: the caller's step holds it).
    void FollowKeyChange(int index, const Tonart& from, const Tonart& to);
    /// An empty function-theory symbol in `key`, as the row grows by when a symbol is inserted.
    static std::unique_ptr<CAbstractFunktion> MakeEmptyFunktion(const Tonart& key);
    bool IsIndex(int v, int i) const {
        return IsVoice(v) && i >= 0 && i < static_cast<int>(voices_[v].size());
    }
    /// File contents that start with this document's option records, voice-range presets and
    /// display mode, which a file may leave out (DocFile.cpp).
    void StartFileContents(DocFileContents& contents) const;
    /// Takes over checked file contents and finishes a load: accidentals (mode 0 from the writing
    /// alone for the older forms), a fresh undo history, unmodified, views updated (DocFile.cpp).
    void TakeFileContents(DocFileContents&& contents, bool legacy);
    /// The settings part of the current file form, up to and including "tempo", as a tree; the notes,
    /// symbols and bar lines are streamed after it (DocFile.cpp).
    std::unique_ptr<XMLNode> MakeFileTree() const;
    /// The pitch pass under `key`, giving the notes `meant` names the signs it asks for (`WriteSigns`);
    /// with `asEdit` the first change takes an undo snapshot. Returns how many signs changed, and the
    /// score length reached in `end` (DocAccidentals.cpp).
    int ReadSigns(const MeantPitchOf* meant, bool asEdit, int* end, const Tonart& key);
    /// Stops every echo note of the recording still sounding (DocRecording.cpp).
    void StopRecordingEchoes();
    /// Writes the stored events into the recorded voice at `index` (DocRecording.cpp).
    void WriteRecording(int index, int grid, const MusikIOSettings& settings);
    /// The alteration in force for a letter (0 C ... 6 B) at `index` of the recorded voice while a
    /// recording is written (DocRecording.cpp).
    int InForceAt(int index, int letter) const;
    /// The time of the final bar line that closes the score (the last bar line, when it is a final one);
    /// nothing without one (DocFinalBarLine.cpp).
    std::optional<unsigned int> ClosingFinalBarLine() const;
    /// After a recording written into a score that a final bar line at `finalBarLine` closed, with the
    /// voices `lengths` long before: the final bar line closes the recorded voice too, and every other
    /// voice that reached it is filled with rests to where it stands now (DocFinalBarLine.cpp).
    void CloseRecordingWithFinalBarLine(unsigned int finalBarLine,
                                        const std::array<int, kVoiceCount>& lengths);
    /// Appends rests to voice v up to time `end`, cut at the bar lines (DocFinalBarLine.cpp).
    void AppendRestsUpTo(int v, unsigned int end);
    /// Inserts copies of notes of voice `source` into voice `target` at p, which moves on past them; notes
    /// moved between the staves keep their pitch (DocRanges.cpp).
    void PasteNotes(int target, int source, const std::vector<CNotePause>& notes, int& p);
    /// After a paste at time t that moves the bar lines behind it by `span`: rests after the pasted notes
    /// (at `pasteEnd`) of every voice that went on behind t (`lengths` before) and grew by less
    /// (DocRanges.cpp).
    void PadPastedVoices(int t, int span, const std::array<int, kVoiceCount>& pasteEnd,
                         const std::array<int, kVoiceCount>& lengths);
    /// A copy of the present state for the history; when the history is full, the oldest snapshot
    /// is taken out of it and reused.
    std::unique_ptr<CVarnelDoc> MakeSnapshot();
    void AppendSnapshot(std::unique_ptr<CVarnelDoc> snapshot);
    void RefreshAfterRestore();
    /// The index of the first snapshot taken since the mark (the count when there is none, or when the
    /// mark's newest snapshot has left the history).
    std::size_t FirstSnapshotSince(const UndoMark& mark) const;
    /// The undo position of the mark, moved down by the oldest snapshots given up since it.
    int PositionOfMark(const UndoMark& mark, std::size_t first) const;
    /// The document becomes `snapshot`: refreshed, with its current voice and caret.
    void RestoreSnapshot(const CVarnelDoc& snapshot);
    /// The tail of every element edit at index i: modified, refresh, beam and triplet repair at i - 1.
    void EditTail(int v, int i);
    void InsertElement(int v, int i, const CNotePause& element);
    /// Two layout positions bounding a range.
    struct LayoutSpan {
        int startLine;
        int startX;
        int endLine;
        int endX;
    };
    /// The elements of one row (voice 0-3 or the symbol row 4) that a range covers.
    struct RowRange {
        int first = 0;
        int last = -1;
        int count = 0;
        bool IsEmpty() const { return count <= 0 || first >= count || first < 0 || first > last; }
    };
    RowRange GetRowRange(int v, const LayoutSpan& span) const;
    /// The rows (first to last voice, 4 the symbol row) of a range that hold elements inside it.
    std::vector<std::pair<int, RowRange>> GetDeletedRanges(int firstVoice, int lastVoice,
                                                           const LayoutSpan& span) const;
    /// The transposing part of a key change: every note moved by the distance of the two keys' tonics
    /// (upwards, or downwards when `direction` is negative) and given the signs it needs in the new key
    /// (DocKeyChange.cpp).
    void TransposeNotes(const Tonart& from, const Tonart& to, int direction);
    /// Symbol n (not empty, of another kind) read as another kind, for the GetFunktionAs operations
    /// (DocConversions.cpp); `fields` holds the defaults when called.
    void ConvertToStandard(int n, const CAbstractFunktion& symbol, CFunktionStandard& fields) const;
    void ConvertToJazz(int n, const CAbstractFunktion& symbol, CFunktionJazz& fields) const;
    void ConvertToGeneralbass(int n, const CAbstractFunktion& symbol, CFunktionGeneralbass& fields) const;
    /// The bass note under symbol n's layout position (DocConversions.cpp); false when there is none.
    bool FindBassNoteUnder(int n, bool exact, int& step, int& pitch) const;
    /// The symbol-storing steps shared by the three Set operations (the symbol holds its fields).
    void StoreFunktion(int n, const std::optional<Tonart>& key, std::unique_ptr<CAbstractFunktion> symbol);
    /// Lays the score out again: the view (may be null) is invalidated and updated, and the registered
    /// layouter writes fresh layout positions.
    void LayOutAgain(DocumentView* view);
    /// The walk of KeepTripletsOnOneLine (DocLayout.cpp).
    class TripletWalk;
    /// The rounds of KeepTripletOnOneLine: `insertPlaceholder` puts each placeholder in before element
    /// i of voice v (false when it refused), `layOut` lays out after it, given the voice and the group
    /// start's index. True when the last placeholder helped nothing; it is left in, before element i.
    bool KeepTripletOnOneLineWith(int v, int& i, const std::function<bool(int, int&)>& insertPlaceholder,
                                  const std::function<void(int, int)>& layOut);
    /// The placeholder rounds of AutoSpaces over systems ending before the score length.
    void FillSystems(unsigned int scoreLength, DocumentView* view);
    /// The system line of bar line i.
    int TaktstrichLine(int i) const;

    int modcount_ = 0;
    int maxline_ = 0;
    TuneVoiceSettings voiceSettings_[kVoiceCount];
    int volume_[kVoiceCount] = {100, 100, 100, 100};
    int tempo_ = 500;
    std::string title_;
    int8_t numerator_ = 4;
    int8_t denominator_ = 4;
    Tonart key_;
    int pageWidth_ = 445;
    int pageHeight_ = 620;
    int staffDistance_ = 110;
    int systemDistance_ = 170;

    ScoreVoices voices_;
    /// Shared with the undo snapshots until changed.
    TrackedRow<SharedSymbol> funktionen_;
    TrackedRow<CTaktstrich> taktstriche_;
    CTaktstrich openingTaktstrich_;

    uint8_t coloursPresent_ = 0;
    uint8_t labelsPresent_ = 0;
    int displayMode_ = kJazz;
    uint8_t exportChordDescription_ = 1;
    int funktionAnnotationKind_ = 0;
    uint8_t funktionAnnotationsPresent_ = 0;
    uint8_t noNoteAnnotations_ = 1;
    uint8_t noteAnnotationsDrawn_ = 0;
    std::vector<std::string> annotationTexts_;
    std::map<std::string, int> annotationIndex_;

    std::atomic<uint8_t> playing_{0};
    std::atomic<uint8_t> stopRequest_{0};
    std::unique_ptr<PlaybackSession> playbackSession_;
    RecorderState recorder_;

    int lastActionCode_ = 0;
    int undoPosition_ = -1;
    int cursorIndex_ = 0;
    int currentVoice_ = 0;
    std::vector<std::unique_ptr<CVarnelDoc>> undoSnapshots_;
    uint8_t busy_ = 0;

    KompPar kompPar_;
    VarPar varPar_;
    CanonPar canonPar_;
    FugenPar fugenPar_;
    TonsatzAmbitus tonsatzAmbitus_;
    VariationsAmbitus variationsAmbitus_;
    KontrapunktAmbitus kontrapunktAmbitus_;

    /// What the voices, bar lines and key were when RefreshAccidentalsAndTies last ended, and whether
    /// any element carried a written sign then: without one the bar lines reset nothing, and a refresh
    /// after a change of bar lines alone changes nothing either.
    struct RefreshMark {
        std::uint64_t voiceWrites = 0;
        std::uint64_t barLineChanges = 0;
        int keyAccidentals = 0;
        uint8_t keyMinor = 0;
        bool signsWritten = true;
        /// True when a refresh now would change nothing after the one this mark was taken at.
        bool Covers(const RefreshMark& now) const {
            return voiceWrites == now.voiceWrites && keyAccidentals == now.keyAccidentals &&
                   keyMinor == now.keyMinor && (!signsWritten || barLineChanges == now.barLineChanges);
        }
    };
    std::optional<RefreshMark> lastRefresh_;
    RefreshMark CurrentRefreshMark() const;
    /// The end of a refresh after the pitches were read: every tie checked, the mark taken
    /// (DocAccidentals.cpp).
    void EndRefresh();

    std::uint64_t serial_;
    bool isSnapshot_ = false; ///< an undo snapshot: never shown, only copied back
    bool modified_ = false;
    std::string pathName_;
    /// The path was proposed, not read from nor written to (ProposePathName).
    bool pathProposed_ = false;
    std::string windowTitle_;
    std::vector<DocumentView*> views_;
};
