// One accompaniment pattern: for each accompanying voice a line of events, each a duration and a rule
// that finds its pitch, for the bars of a piece and for its close.
#pragma once

#include <array>
#include <string>
#include <vector>

class XMLNode;

/// One event of a pattern line: how long it lasts (time units of 1/48 whole note) and how its pitch is
/// found. A plain value.
struct Patternereignis {
    /// The rules, by the element name of the event in the library file.
    enum Kind : int {
        kMelodicInterval = 0,  ///< "melodic-interval": the previous note moved by `interval` scale steps
        kHarmonicInterval = 1, ///< "harmonic-interval": the `interval`-th chord tone from the previous note
        kChordDegree = 2,      ///< "chord-degree": chord tone number `degree` near the middle of the range
        kChordTone = 3,        ///< "chord-tone": the tone the voicing search gives this voice
        kRest = 4,             ///< "rest": silence
    };

    int duration = 0;
    int kind = kRest;
    int interval = 0; ///< kinds 0 and 1: signed distance (scale steps, or chord tones)
    int degree = 1;   ///< kind 2: chord tone number, 1 = the first tone of the chord

    /// The kind of an element name; kRest for a name that is none of the five.
    static int KindOfElement(const std::string& name);
};

/// The events of one pattern line in time order: each starts where the one before ends.
class Patternereignisliste {
public:
    int GetSize() const { return static_cast<int>(events_.size()); }
    bool IsEmpty() const { return events_.empty(); }
    const Patternereignis& operator[](int i) const { return events_[static_cast<std::size_t>(i)]; }
    std::vector<Patternereignis>::const_iterator begin() const { return events_.begin(); }
    std::vector<Patternereignis>::const_iterator end() const { return events_.end(); }

    void Add(const Patternereignis& event) { events_.push_back(event); }
    void DeleteAll() { events_.clear(); }
    /// The sum of the durations (saturating, so that no list can overflow it).
    int GetLength() const;

    /// Replaces the events by one for each element child, in order (see Begleitpattern::ReadXML).
    void ReadXML(const XMLNode& element);

private:
    std::vector<Patternereignis> events_;
};

/// One part of a pattern (the part laid bar after bar, or the closing part): up to four lines. Line i
/// is played by the i-th accompanying voice, the voices other than the melody from soprano to bass.
struct Patternstimmen {
    static constexpr int kMaxLists = 4;

    int count = 0; ///< lines the file gave, 0-4
    std::array<Patternereignisliste, kMaxLists> lists;

    /// The length of the longest of lines 0 to count - 1; 0 without lines.
    int GetLength() const;
    /// Reads the first four "event-list" children into lines 0-3; `count` is their number.
    void ReadXML(const XMLNode& element);
};

/// One pattern of the library, as the accompaniment dialog offers it and the renderer lays it.
/// A plain value; the library list owns its patterns.
struct Begleitpattern {
    /// Longest event read; a longer one (or one of no length) makes the pattern unusable.
    static constexpr int kMaxEventDuration = 768;
    /// Largest interval in either direction, four octaves of scale steps; larger values are cut to it.
    static constexpr int kMaxInterval = 28;

    std::string id;              ///< key kept by the documents ("accomp_style")
    std::string name;            ///< shown in the dialog
    int beats = 0;               ///< beats per bar the pattern is made for
    int harmonizationRhythm = 0; ///< proposed harmonic rhythm, time units
    int tempo = 0;               ///< proposed tempo, quarter notes per minute
    int instrument = 0;          ///< proposed General MIDI program of the accompanying voices
    Patternstimmen repeatPattern;
    Patternstimmen finalPattern; ///< count 0 when the file gives none

    /// Reads the attributes that are present ("id", "name", "beats", "harmonization-rhythm", "tempo",
    /// "instrument"; numbers as atoi reads them), the first "repeat-pattern" and the first
    /// "final-pattern" (none: count 0).
    void ReadXML(const XMLNode& element);

    /// Why the renderer cannot lay the pattern: an event shorter than one unit or longer than
    /// kMaxEventDuration, or a repeat part of length 0 (its bars would never advance). Empty when usable.
    std::string FindFault() const;
};
