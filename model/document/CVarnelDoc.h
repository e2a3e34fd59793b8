// The score document: four voices, harmony symbols, bar lines, key, metre and the undo history.
#pragma once

#include "engine/ranges/Ambitus.h"
#include "exchange/brvtune/TuneRecords.h"
#include "harmony/symbols/CAbstractFunktion.h"
#include "model/options/CanonPar.h"
#include "model/options/FugenPar.h"
#include "model/options/KompPar.h"
#include "model/options/VarPar.h"
#include "model/score/CNotePause.h"
#include "model/score/CTaktstrich.h"
#include "model/values/Tonart.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class DocumentView;

/// One open score: four voices (0 soprano, 1 alto, 2 tenor, 3 bass) of notes, rests and
/// placeholders, the row of harmony symbols, the bar lines, title, key, time signature, tempo,
/// page size, per-voice sound settings, the option records of the compose commands, three
/// voice-range presets and the undo snapshots.
///
/// The document owns its elements, symbols, bar lines and snapshots. It observes (never owns) the
/// views registered with it and notifies them; it never draws. Operations test their arguments and
/// return silently when a test fails. Element references returned by the accessors stay valid until
/// the next insertion or deletion in that voice.
///
/// Map of the operations and the files that define them:
/// - contents, creation, copies, accessors, path ........ CVarnelDoc.cpp
/// - undo and redo ...................................... DocUndo.cpp
/// - note and rest editing, searches, part lengths ...... DocNotes.cpp
/// - beams, ties and triplets ........................... DocBeamsTriplets.cpp
/// - colours, annotations and the refresh after edits ... DocAnnotations.cpp
/// - accidental passes .................................. DocAccidentals.cpp
/// - bar lines .......................................... DocBarLines.cpp
/// - the symbol row ..................................... DocSymbols.cpp
class CVarnelDoc {
public:
    static constexpr int kVoiceCount = 4;
    /// A voice takes new elements while it holds at most this many (so it holds at most 16301).
    static constexpr int kMaxVoiceElements = 16300;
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
    ~CVarnelDoc();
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
    const std::vector<DocumentView*>& GetViews() const { return views_; }
    void UpdateAllViews();

    // ---- Path (CVarnelDoc.cpp) ----

    /// Stores the path; the window title becomes the file title in upper case; optionally adds the
    /// path to the recent-file list.
    void SetPathName(const std::string& path, bool addToRecentFiles = true);
    const std::string& GetPathName() const { return pathName_; }
    const std::string& GetTitle() const { return windowTitle_; }

    // ---- Accessors (CVarnelDoc.cpp) ----

    bool IsModified() const { return modified_; }
    void SetModifiedFlag(bool modified = true) { modified_ = modified; }

    int GetNotePauseCount(int v) const;
    /// Element i of voice v; throws InvalidArgumentError outside the voice.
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

    bool IsEmpty() const;
    int GetScoreLength() const;
    int GetVoiceLength(int v) const;

    int GetTonicPitchClass() const;
    std::string GetKeyName() const;
    int ToAbsolutePitch(int pitch) const { return pitch + GetTonicPitchClass(); }
    int ToKeyRelativePitch(int pitch) const { return pitch - GetTonicPitchClass(); }
    void GetKeyAlterations(int8_t alterations[7]) const;

    int GetFunktionDisplayMode() const { return displayMode_; }
    void SetFunktionDisplayMode(int mode) { displayMode_ = mode; }
    bool GetExportChordDescription() const { return exportChordDescription_ != 0; }

    TuneVoiceSettings& GetVoiceSettings(int v);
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

    int GetRecordingVoice() const { return recordingVoice_; }
    bool IsPlaying() const { return playing_.load() != 0; }
    void RequestStopPlay() { stopRequest_.store(1); }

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
    bool CanUndo() const { return lastActionCode_ != 0; }
    bool CanRedo() const { return undoPosition_ < GetUndoSnapshotCount() - 1; }
    /// The Undo command's text for an action code ("Undo" for 0 or an unknown code).
    static std::string GetUndoText(int code);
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
    void DeleteNote(int v, int i, bool refresh);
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
    /// Walks the score in time order: mode 0 computes pitches from the writing, mode 1 rewrites the
    /// accidental signs. Returns the score length reached.
    int ApplyAccidentals(int mode);
    void RefreshAccidentalsAndTies();
    int GetAlterationsAt(int v, int i, int8_t alterations[7]) const;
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

    // ---- The symbol row (DocSymbols.cpp) ----

    /// Appends a symbol to the row (the row operations come with the symbol editing).
    void AppendFunktion(std::unique_ptr<CAbstractFunktion> symbol);
    bool HasGeneralbassFunktion() const;
    void ClearFunktionAnnotations();
    int GetFunktionAnnotationKind() const { return funktionAnnotationKind_; }
    void SetFunktionAnnotationKind(int kind) { funktionAnnotationKind_ = kind; }

private:
    struct SnapshotTag {};
    /// A bare document for undo snapshots: the members' defaults without asking the ini file or
    /// the playback library, since CopyFrom overwrites what those would give.
    explicit CVarnelDoc(SnapshotTag);

    bool IsVoice(int v) const { return v >= 0 && v < kVoiceCount; }
    bool IsIndex(int v, int i) const {
        return IsVoice(v) && i >= 0 && i < static_cast<int>(voices_[v].size());
    }
    void FetchDefaultSoundSettings(TuneVoiceSettings& settings) const;
    void ResetScore();
    /// A copy of the present state for the history; when the history is full, the oldest snapshot
    /// is taken out of it and reused.
    std::unique_ptr<CVarnelDoc> MakeSnapshot();
    void AppendSnapshot(std::unique_ptr<CVarnelDoc> snapshot);
    void RefreshAfterRestore();
    /// The tail of every element edit at index i: modified, refresh, beam and triplet repair at i - 1.
    void EditTail(int v, int i);
    void InsertElement(int v, int i, const CNotePause& element);

    int modcount_ = 0;
    int maxline_ = 0;
    TuneVoiceSettings voiceSettings_[kVoiceCount];
    int volume_[kVoiceCount] = {100, 100, 100, 100};
    uint16_t playbackVoiceHandles_[kVoiceCount] = {0, 0, 0, 0};
    int tempo_ = 500;
    std::string title_;
    int8_t numerator_ = 4;
    int8_t denominator_ = 4;
    Tonart key_;
    int pageWidth_ = 445;
    int pageHeight_ = 620;
    int staffDistance_ = 110;
    int systemDistance_ = 170;

    std::vector<CNotePause> voices_[kVoiceCount];
    std::vector<std::unique_ptr<CAbstractFunktion>> funktionen_;
    std::vector<CTaktstrich> taktstriche_;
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
    int recordingVoice_ = 0;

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

    bool isSnapshot_ = false; ///< an undo snapshot: never shown, only copied back
    bool modified_ = false;
    std::string pathName_;
    std::string windowTitle_;
    std::vector<DocumentView*> views_;
};
