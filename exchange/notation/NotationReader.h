// The notation-file reader: a zipped "score.xml" into the four voices of an empty score.
#pragma once

#include "exchange/notation/SourceVoices.h"

#include <array>
#include <cstddef>
#include <filesystem>
#include <map>
#include <string>

class CNotePause;
class CVarnelDoc;
class VoiceMappingProvider;
class XMLNode;

/// Results of ImportNotationFile.
inline constexpr int kNotationImported = 0;
inline constexpr int kNotationNotUnpacked = -1; ///< not readable, not a zip, no "score.xml"
inline constexpr int kNotationCopyNotRead = -2; ///< the unpacked copy cannot be read, or is too large
inline constexpr int kNotationNotXml = -3;

/// The largest "score.xml" read. The fullest score the program holds takes 14 MB in this form, and
/// still well under half of the cap with a harmony symbol written at every note.
inline constexpr std::size_t kMaxNotationTextBytes = 64u * 1024u * 1024u;

/// A voice of the file that a reading without a voice map had no room for, although it holds notes:
/// the fifth voice to begin (at one time, the voices themselves before the further notes of chords).
struct NotationUnreadVoice {
    int voices = 0;     ///< how many voices the file gives
    int staff = 0;      ///< the staff of the voice named, from 0
    int voice = 0;      ///< its voice within the staff, from 0
    int note = 0;       ///< which note of that voice's chords (0: the first notes)
    int chordNotes = 1; ///< how many notes the chord holds where it begins
    int bar = 0; ///< the bar where it begins, as the score numbers it; 0 when every voice with notes was read
    /// The voice lies beyond those the reader offers (kMaxVoicesPerStaff of a staff, kMaxMappedStaves
    /// of a system); `bar` is then the first bar of the system where it holds notes.
    bool beyondOffered = false;
};

/// Something of a notation file that the score cannot take as the file writes it, and the bar where it
/// stands, as the score numbers it (CVarnelDoc::GetBarNumberAt: a pick-up bar is no bar of its own, so
/// the first full bar is 1); a bar of 0 means there is none.
struct NotationProblem {
    int bar = 0;
    std::string what;
    explicit operator bool() const { return bar > 0; }
    bool operator==(const NotationProblem&) const = default;
};

/// What a read found that the score cannot take as the file gives it.
struct NotationReadReport {
    /// Per score voice, the elements (notes, rests and the tied pieces of long notes) the file gives
    /// it, counted on beyond what the voice holds.
    std::array<long long, 4> elements{};

    /// The first bar (as the score numbers it) where a chord holds fewer notes than the score voices read
    /// from its voice, so that which of them its notes belong to cannot be told; 0 when there is none. The
    /// voices of the missing notes rest there.
    int unevenChordBar = 0;

    /// Read without a voice map: a voice with notes that the score had no room for.
    NotationUnreadVoice unreadVoice;

    /// The first element the score cannot hold as written, and what is wrong with it ("a note above the
    /// highest key", "a dotted sixteenth cannot be held"). A note whose length was read is kept as a
    /// rest of that length; the time of anything else becomes rests where rests can hold it.
    NotationProblem unheld;
    /// The first such element whose time no rest can hold (or whose time is not known): the notes
    /// after it would move, so nothing of the file is read.
    NotationProblem timeLost;
    /// The first change of metre ("4/4 to 3/4"). A score has one metre: the first stays the score's,
    /// and the bar lines follow the file's.
    NotationProblem metreChange;
    /// The file's first time signature when the score cannot hold it ("a metre of 21/8 cannot be
    /// held", "a time signature that cannot be read"): the file's bars are not known, so nothing of the
    /// file is read (also named in `unheld`).
    NotationProblem firstMetre;

    /// The first voice given more elements than a voice of the score holds (CVarnelDoc's limit); -1
    /// when every one fits.
    int TooLongVoice() const;
};

/// Unpacks "score.xml" of the notation file into a temporary file of its own in the user folder,
/// reads and deletes that copy, parses it and reads it (ReadNotationScore). Returns one of the results
/// above; a failure shows its message (61266 or 61268 with the path, 61267) and leaves the document
/// as it was, and when `problem` is given it says why in a few words ("it does not exist", "it is
/// not a zip archive", "its \"score.xml\" is larger than 64 MiB", ...). The caller makes the document
/// busy and names it afterwards.
int ImportNotationFile(CVarnelDoc& doc, const std::filesystem::path& path, VoiceMappingProvider* provider,
                       std::string* problem = nullptr, NotationReadReport* report = nullptr);

/// Reads a parsed `score` into the document's voices: notes and rests with durations, ties,
/// triplets, beams, fermatas and voltas, bar lines, key, metre, tempo and each voice's sound. The
/// source voices (CollectSourceVoices, the notes of chords each a voice of its own) are read as the
/// provider maps them (nothing when it refuses), without one as DefaultVoiceTargets places them.
/// Harmony symbols, lyrics and the layout are not read. A voice longer than the score holds keeps what
/// fits, and chords with fewer notes than the voices read from them leave those voices resting; a
/// message says either. Without a provider, the report names a voice with notes left out. No element
/// the score cannot hold moves a later note (NotationSystemsReader); where no rest can keep its time,
/// the document is left as it was. A change of metre is read as the file has it and told.
NotationReadReport ReadNotationScore(CVarnelDoc& doc, const XMLNode& root, VoiceMappingProvider* provider);

/// Time as a file may write it: 1/3072 of a whole note, 64 to a unit of the score, so that the values
/// the score has no place for (a dotted sixteenth, a thirty-second) still add up exactly.
inline constexpr long long kFineTimePerUnit = 64;

/// Why ReadNotationElement could not read an element.
struct NotationElementFault {
    /// What is wrong, as the user is told: "a note above the highest key", "a dotted sixteenth cannot
    /// be held".
    std::string what;
    /// Only the note's pitch failed: the element's length, triplet state and count were read into
    /// `note`, so a rest can stand in its place.
    bool lengthRead = false;
    /// Otherwise the time the element takes as written, in fine time; -1 when the file does not say.
    long long fineTime = -1;
};

/// One `chord` or `rest` as an element of a voice, with head `head` (from 0) of a chord. `tie` is the
/// voice's running tie flag, which is updated. A triplet member holds two thirds of its written length
/// and is marked an inner member: which group it belongs to is told by the run it stands in
/// (SplitTripletRun). `count` is how many equal elements the `chord` or `rest` stands for (a `base` of
/// n bars). A chord with fewer heads reads as a rest of its length, and `headMissing` is set. False
/// when it cannot be read, with the reason in `fault`; `note` is then undefined unless
/// `fault.lengthRead`.
bool ReadNotationElement(const XMLNode& element, int head, bool treble, int barLength, bool& tie,
                         CNotePause& note, long long& count, bool& headMissing, NotationElementFault& fault);
