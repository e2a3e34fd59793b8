// The `systems` of a notation file read voice by voice into the score.
#pragma once

#include "document/BarNumbers.h"
#include "exchange/notation/NotationReader.h"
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

/// Reads the systems into the document's voices: each voice of a staff (or each note of its chords)
/// into the score voice the mapping gives its key (NotationSourceVoice::Key). Each target voice keeps
/// its running time, last bar line, bar length, running tie flag, the run of triplet members it is in
/// and the metre changes queued for it by the voices read before it. A run of triplet members is read
/// whenever it splits into complete groups (SplitTripletRun), every member at two thirds of its
/// written length; one that does not is refused where its unfinished group begins. No element the score
/// cannot hold moves the notes after it: a note whose pitch fails becomes a rest of its length, and the time
/// of anything else dropped becomes rests where rests can hold it; where they cannot, the read says so
/// (TimeLost). Element errors are reported at most twice per file (message 40026 with the bar number
/// and the reason). Observes the document, the table and the mapping for one Read.
class NotationSystemsReader {
public:
    /// Element errors reported per file at most.
    static constexpr int kMessagesPerFile = 2;

    /// Without `messages`, elements that cannot be read are dropped without a word.
    NotationSystemsReader(CVarnelDoc& doc, const NotationSoundTable& sounds,
                          const std::map<int, int>& voiceMap, bool messages = true)
        : doc_(doc), sounds_(sounds), voiceMap_(voiceMap), errorsReported_(messages ? 0 : kMessagesPerFile) {}

    void Read(const XMLNode& systems);
    /// Reads the systems as beginning at these times (as another read of the same file found them),
    /// so that voices read on their own keep their places.
    void FollowSystemStarts(std::vector<int> starts) { givenStarts_ = std::move(starts); }
    /// The time each system read began at.
    const std::vector<int>& SystemStarts() const { return systemStarts_; }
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

private:
    /// A triplet member appended to a voice: the element it begins at, its written length and time.
    struct TripletMember {
        int index;
        long long written;
        int time;
    };
    struct VoiceState {
        int time = 0;
        int lastBar = 0;
        int barLength = 48;
        bool tie = false;
        std::deque<std::pair<int, int>> timeChanges; ///< (time, bar length), queued by lower voices
        /// The triplet members of the run being read (none open when empty).
        std::vector<TripletMember> tripletRun;
        /// The time of the dropped elements since the last one placed, in fine time, not yet given to
        /// rests, and the first of them.
        long long lostTime = 0;
        NotationProblem lostFrom;
        /// The metre of the voice's last time signature, (beats, beat value); (0, 0) before its first.
        std::pair<int, int> metre{0, 0};
    };
    /// One note of a source voice's chords (0 for single notes) and the score voice it goes to.
    struct Part {
        int head;
        int target;
    };

    void ReadSystem(const XMLNode& system, bool first);
    void ReadVoice(const XMLNode& noteObjects, const std::vector<Part>& parts, const std::string& soundKey,
                   bool firstSystem);
    /// False when the element cannot be read, with the reason in `fault_`.
    bool ReadNote(const XMLNode& element, const Part& part, const NotationSound* sound, bool firstSystem,
                  bool firstElement);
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
    /// group begins (its time is lost).
    bool CloseTripletRun(int target, bool refuse);
    /// Notes the first problem of the file, and the first whose time is lost.
    void NoteProblem(const NotationProblem& problem, bool timeLost);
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
    void ReportElementError(const NotationProblem& problem);

    CVarnelDoc& doc_;
    const NotationSoundTable& sounds_;
    const std::map<int, int>& voiceMap_;
    VoiceState voices_[4];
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
    /// The file's first metre; (0, 0) before its first time signature.
    std::pair<int, int> fileMetre_{0, 0};
    /// Where the system being read begins: the end of the longest voice read before it.
    int systemStart_ = 0;
    std::vector<int> systemStarts_;
    std::vector<int> givenStarts_;
};
