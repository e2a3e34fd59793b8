// The `systems` of a notation file read voice by voice into the score.
#pragma once

#include "document/BarNumbers.h"
#include "exchange/notation/NotationReader.h"
#include "exchange/notation/TripletRuns.h"
#include "model/sound/TuneRecords.h"

#include <array>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CNotePause;
class CVarnelDoc;
class XMLNode;

/// One `sound` of the file's layout: program, volume and the three texts.
struct NotationSound {
    int program = 1;
    int volume = 100;
    std::string device;
    std::string sample;
    std::string genericSound;
};

/// The sounds of the file by "<layout key>@@<index within the staff layout>".
using NotationSoundTable = std::map<std::string, NotationSound>;

/// Where the first note of one source voice (NotationSourceVoice::Key) stands as the reading places
/// it, and how many notes the chord holds that has it. A note the score cannot hold is a note of the
/// file all the same.
struct NotationFirstNote {
    int time = 0;
    int chordNotes = 1;
};

/// A voice with notes beyond those the reader offers (kMaxVoicesPerStaff of a staff, kMaxMappedStaves of
/// a system): its staff and voice, and where the first system begins in which it holds notes.
struct NotationVoiceBeyond {
    int staff = 0;
    int voice = 0;
    int systemStart = 0;
};

/// Reads the systems into the document's voices: each voice of a staff (or each note of its chords)
/// into the score voice the mapping gives its key (NotationSourceVoice::Key). Each target voice keeps
/// its running time, last bar line, bar length, running tie flag, the run of triplet members it is in
/// and the metre changes queued for it by the voices read before it. A run of triplet members is read
/// whenever it splits into complete groups (SplitTripletRun), every member at two thirds of its
/// written length; one that does not is refused where its unfinished group begins. No element the score
/// cannot hold moves the notes after it: a note whose pitch fails becomes a rest of its length, and the time
/// of anything else dropped becomes rests where rests can hold it; where they cannot, the read says so
/// (TimeLost). Element errors are reported at most twice per file (message 40026 with the bar number
/// and the reason). The one reading also notes where the first note of every voice read or followed
/// stands (FirstNotes), and the voices beyond those offered. Observes the document, the table and the
/// mapping for one Read.
class NotationSystemsReader {
public:
    /// Element errors reported per file at most.
    static constexpr int kMessagesPerFile = 2;

    /// Without `messages`, elements that cannot be read are dropped without a word.
    NotationSystemsReader(CVarnelDoc& doc, const NotationSoundTable& sounds,
                          const std::map<int, int>& voiceMap, bool messages = true)
        : doc_(doc), sounds_(sounds), voiceMap_(voiceMap), errorsReported_(messages ? 0 : kMessagesPerFile) {}

    void Read(const XMLNode& systems);
    /// Also follows these voices of the file (staff × 100 + voice), which no score voice takes, so that
    /// FirstNotes knows where their notes begin: they are read as a voice after the bass would be, in
    /// the metre the voices before them give, and change neither the document nor the report nor the
    /// messages. Call before Read.
    void FollowVoices(const std::vector<int>& voices);
    /// By source key (NotationSourceVoice::Key, up to kMaxVoicesPerStaff notes of a chord), where the
    /// first note of each voice read or followed stands; a source voice without a note has no entry.
    const std::map<int, NotationFirstNote>& FirstNotes() const { return firstNotes_; }
    /// The first voice (in reading order) with notes beyond those offered; none when there is none.
    const std::optional<NotationVoiceBeyond>& VoiceBeyondOffered() const { return beyondOffered_; }
    /// How many voices with notes the file has beyond those offered: voices beyond those of a staff or
    /// a system, and the notes of chords beyond kMaxVoicesPerStaff (of the voices read or followed).
    int VoicesNotOffered() const;
    /// Per target voice, the elements the file gave it, counted on beyond what the voice holds.
    const std::array<long long, 4>& Elements() const { return elements_; }
    /// The first bar where a chord had no note for a voice read from it; 0 when none.
    int UnevenChordBar() const { return unevenChordBar_; }
    /// The first element the score could not hold as written.
    const NotationProblem& Unheld() const { return unheld_; }
    /// The first element whose time no rest could take (the notes after it have moved).
    const NotationProblem& TimeLost() const { return timeLost_; }
    /// The first change of metre, "4/4 to 3/4".
    const NotationProblem& MetreChange() const { return metreChange_; }
    /// The file's first time signature when the score cannot hold it.
    const NotationProblem& FirstMetre() const { return firstMetre_; }
    /// How many bar lines the reading has passed over to number bars (a pass each time a bar is named
    /// after a bar line was added): the work naming bars takes, which tests compare between files of
    /// different sizes.
    long long BarLinesNumbered() const { return barLinesNumbered_; }
    /// How many times the reading has put an element (a note, a rest, a tied piece of a long one) into a
    /// voice or found the voice full: the work of placing elements one by one. What a file gives a full
    /// voice beyond the one found not to fit is counted at once (Elements), however many notes it stands
    /// for; tests compare the two.
    long long ElementsPlaced() const { return elementsPlaced_; }

private:
    /// A triplet member appended to a voice: the element it begins at and its time.
    struct TripletMember {
        int index;
        int time;
    };
    struct VoiceState {
        int time = 0;
        int lastBar = 0;
        int barLength = 48;
        bool tie = false;
        std::deque<std::pair<int, int>> timeChanges; ///< (time, bar length), queued by lower voices
        /// The triplet members of the run being read (none open when empty), and their written lengths.
        std::vector<TripletMember> tripletMembers;
        TripletRun tripletRun;
        /// The time of the dropped elements since the last one placed, in fine time, not yet given to
        /// rests, and where the first of them stands and what is wrong with it.
        long long lostTime = 0;
        std::pair<int, std::string> lostFrom;
        /// The metre of the voice's last time signature, (beats, beat value); (0, 0) before its first.
        std::pair<int, int> metre{0, 0};
    };
    /// One note of a source voice's chords (0 for single notes) and the score voice it goes to.
    struct Part {
        int head;
        int target;
    };

    void ReadSystem(const XMLNode& system, bool first);
    /// Reads the note objects of source voice `source` (staff × 100 + voice) into the parts.
    void ReadVoice(const XMLNode& noteObjects, const std::vector<Part>& parts, const std::string& soundKey,
                   bool firstSystem, int source);
    /// False when the element cannot be read, with the reason in `fault_`; where it stands in
    /// `elementTime_` either way.
    bool ReadNote(const XMLNode& element, const Part& part, const NotationSound* sound, bool firstSystem,
                  bool firstElement);
    /// Enters the notes of a chord of source voice `source`, standing at `elementTime_`, that no chord
    /// of that voice before it had into FirstNotes.
    void NoteFirstNotes(const XMLNode& element, int source);
    /// Counts the notes of the chords of a voice beyond those offered, and notes it as the first such
    /// voice when it holds a note and none was found before.
    void NoteVoiceBeyondOffered(const XMLNode& voice, int staff, int number);
    /// A target after the four score voices: a voice followed for where its notes stand.
    static bool IsFollowed(int target);
    /// The target voice's elements so far.
    int ElementCount(int target) const;
    /// Appends an element to the target voice; false when the voice is full.
    bool Store(int target, const CNotePause& element);
    /// A bar line of the document, made by a score voice; a followed voice makes none.
    void InsertBarLine(int target, int time, int type);
    /// Counts elements the file gives a score voice (Elements).
    void CountElements(int target, long long count);
    /// The time of the elements dropped since the last one placed, as rests at the running time; when
    /// no rest holds it (a part of a unit, a part of a triplet group) the time is lost.
    void KeepLostTime(int target);
    /// Rests from where the target voice ends to the start of the system being read, so that a voice
    /// that begins in a later system (or ends early in one) keeps its place under the others; once the
    /// voice is full the rest is counted.
    void RestUntilSystemStart(int target);
    /// Ends the target's run of triplet members: when it splits into complete groups, marks each
    /// group's first and last element (a group of one element is a plain note of its length) and
    /// returns true. Otherwise the run stays open and, when `refuse`, is refused where its unfinished
    /// group begins (its time is lost). A followed voice's run only keeps its time. A try that does not
    /// refuse costs the members added since the last try, however long the run is.
    bool CloseTripletRun(int target, bool refuse);
    /// Notes the first problem of the file, and the first whose time is lost; a followed voice's are
    /// not the file's read.
    void NoteProblem(int target, const NotationProblem& problem, bool timeLost);
    /// Takes the metre of a `timeSign` for the target voice and the voices after it. A metre the score
    /// cannot hold (or no metre at all) leaves the bars in the metre before it, with a message: as the
    /// first metre of the file it is not held (Unheld, FirstMetre, and no further element messages:
    /// nothing of the file is read), a later one is a change of metre, and one that gives no bar length
    /// (a numerator or denominator below 1) is not held wherever it stands. The first metre taken after
    /// notes does not become the score's: the bars before it are in 4/4.
    void ReadTimeSign(const XMLNode& element, int target);
    /// The metre the target voice is in: its last time signature's, else the file's first, else 4/4.
    std::pair<int, int> MetreBefore(int target) const;
    /// Notes the first change of metre, from `before` to `metre` as written ("4/4 to 3/4").
    void NoteMetreChange(int target, std::pair<int, int> before, const std::string& metre);
    void ReadBarline(const XMLNode& element, int target);
    void ReadKeySign(const XMLNode& element);
    void SetSound(int target, const NotationSound* sound);
    void QueueTimeChange(int target, int time, int barLength);
    void ApplyQueuedTimeChange(int target);
    /// Appends `note` (and `count` - 1 copies) to the target voice with the bar lines they complete;
    /// once the voice is full the rest is only counted.
    void AppendElements(int target, const CNotePause& note, long long count);
    /// Appends one element with the bar line it completes; false when the voice is full.
    bool AppendOne(int target, const CNotePause& note);
    /// The number of the bar the target voice has reached, as the score shows it (BarNumbers).
    int BarNumberAt(int target) const;
    /// The number of the bar in which time t lies, as the score shows it.
    int BarNumberAtTime(int t) const;
    void ReportElementError(int target, const NotationProblem& problem);

    CVarnelDoc& doc_;
    const NotationSoundTable& sounds_;
    const std::map<int, int>& voiceMap_;
    /// The four score voices, then the voices followed.
    std::vector<VoiceState> voices_ = std::vector<VoiceState>(4);
    /// The target of each voice followed, by staff × 100 + voice, and the elements each has read.
    std::map<int, int> followed_;
    std::vector<int> followedElements_;
    std::map<int, NotationFirstNote> firstNotes_;
    /// By staff × 100 + voice, how many notes its fullest chord so far holds: the first ones, up to
    /// kMaxVoicesPerStaff, have an entry in firstNotes_.
    std::map<int, int> notesSeen_;
    /// By staff and voice, the notes of the fullest chord of each voice beyond those offered.
    std::map<std::pair<int, int>, int> notesBeyond_;
    /// Where the element ReadNote read last stands.
    int elementTime_ = 0;
    std::optional<NotationVoiceBeyond> beyondOffered_;
    std::string defaultDevice_;
    bool keyTaken_ = false;
    int errorsReported_ = 0;
    std::array<long long, 4> elements_{};
    int unevenChordBar_ = 0;
    /// The last element fault, with the bar where it stands.
    NotationProblem fault_;
    NotationProblem unheld_;
    NotationProblem timeLost_;
    NotationProblem metreChange_;
    NotationProblem firstMetre_;
    /// The bar numbers of the bar lines read so far, and the bar-line count and bar length they were
    /// made for: bar lines are only added while reading, so they are made again only when one was.
    mutable std::optional<BarNumbers> barNumbers_;
    mutable std::pair<int, int> barNumbersOf_{0, 0};
    mutable long long barLinesNumbered_ = 0;
    long long elementsPlaced_ = 0;
    /// The file's first metre; (0, 0) before its first time signature.
    std::pair<int, int> fileMetre_{0, 0};
    /// Where the system being read begins: the end of the longest score voice read before it.
    int systemStart_ = 0;
};
