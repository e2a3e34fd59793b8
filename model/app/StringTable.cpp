// The program's string table: every message text by its numeric id, in one place.
#include "model/app/StringTable.h"

#include <algorithm>
#include <iterator>

namespace {

// Looks up fixed message texts by numeric id in a constant array and hands them out raw, with one
// value filled in, or copied into a caller's string. All three ways go through the same binary
// search, which works only while the array is strictly ascending by id; a check at compile time
// holds the array to that. An id without an entry comes back as an empty text rather than a null
// pointer, and the two string-building functions rely on this. The array is never written, so the
// lookups share no changing state.
struct StringEntry {
    int id;
    const char* text;
};

// Sorted by id; new texts are added in their place.
constexpr StringEntry kStrings[] = {
    {160, "No fermata set!  This can impair the quality of the harmonization. Continue anyway?"},
    {32804, "No Title"},
    {32826, "Tonic"},
    {32827, "Second"},
    {32828, "Third"},
    {32829, "Fourth"},
    {32830, "Fifth"},
    {32831, "Sixth"},
    {32832, "Seventh"},
    {32840, "Playing in"},
    {32846, "None"},
    {32847, "32nd"},
    {32848, "16th"},
    {32849, "eigth"},
    {32850, "quarter"},
    {32851, "half"},
    {32852, "highest"},
    {32853, "2nd highest"},
    {32854, "3rd highest"},
    {32855, "4th highest"},
    {32856, "lowest"},
    {32857, "2nd lowest"},
    {32858, "3rd lowest"},
    {32859, "4th lowest"},
    {32864, "Unknown"},
    {32866, "Exposition"},
    {32872, "whole"},
    {32884, "Soprano"},
    {32888, "Alto"},
    {32895, "Network file %s cannot be loaded."},
    {32957, "Composer: "},
    {32958, "\r\nWork: "},
    {32959, "\r\nText line: "},
    {32960, "\r\nChoral line: "},
    {32961, "\r\nStart position (in sixteenth notes): "},
    {32962, "\r\nCategory: Chord progression"},
    {32963, "\r\nCategory: Final cadence"},
    {32964, "\r\nCadence type: "},
    {32965, "\r\nIdiom: "},
    {32966, "\r\nAnte penultimate: "},
    {32967, "\r\nPenultimate: "},
    {32968, "\r\nEditors: "},
    {32984, "Style"},
    {33018, "Style list file could not be loaded! Only the standard files are used."},
    {33021, "not available! Choose default network instead..."},
    {33029, "\"brevant.ttf\" Font cannot be used!"},
    {33030, "Major network for style %s cannot be loaded. "
            "Check whether the appropriate networks were trained."},
    {33031, "Minor network for style %s cannot be loaded. "
            "Check whether the appropriate networks were trained."},
    {33041, "Bass"},
    {33045, "Prime (0 half steps)"},
    {33046, "Minor second (1 half step)"},
    {33047, "Major second (2 half steps)"},
    {33048, "Minor third (3 half steps)"},
    {33049, "Major third (4 half tones)"},
    {33050, "Fourth (5 half tones)"},
    {33051, "Tritone (6 half tones)"},
    {33052, "Fifth (7 half tones)"},
    {33053, "Minor Sixth (8 half tones)"},
    {33054, "Major Sixth (9 half tones)"},
    {33055, "Minor Seventh (10 half tones)"},
    {33056, "Major Seventh (11 half tones)"},
    {33074, "Musical development"},
    {33075, "Coda"},
    {33076, "The major networks of style %s could not be loaded. Other networks are used instead."},
    {33077, "The minor networks of style %s could not be loaded. Other networks are used instead."},
    {33126, "Set tempo"},
    {33139, "Subject"},
    {33140, "Comes"},
    {33141, "Dux"},
    {33142, "Leading"},
    {33143, "Inverted"},
    {33144, "Augmented"},
    {33145, "Shortened"},
    {33146, "Stretto"},
    {33147, "Transposition"},
    {33148, "Position"},
    {33149, "Major"},
    {33150, "Minor"},
    {33163, "Voice"},
    {33216, "Fugue template could not be loaded."},
    {33217, "Fugue template could not be saved."},
    {33240, "too low"},
    {33241, "too high"},
    {33247, "Tenor"},
    {40000, "Warning"},
    {40001, "Error"},
    {40002, "(rule: Part crossing): Part crossing"},
    {40003, "(rule: distance between parts): Distance between parts too large"},
    {40004, "(rule: Dissonance): Dissonance in neighboring parts"},
    {40005, "(rule: completeness regarding chord tones): Missing chord tones"},
    {40006, "(rule: completeness regarding chord dissonances): Missing chord dissonance"},
    {40007, "(rule: completeness regarding figured bass): Missing figured bass tones"},
    {40008, "(rule: Figured bass position name): Position name for figured bass figure not considered"},
    {40009, "(rule: Dissonance duplication): Duplicated chord dissonance"},
    {40010, "(rule: Bass tone duplication): No bass tone duplication in fourth/sixth chord"},
    {40011, "(rule: Leaps): Leaps too large in chord transition"},
    {40012, "(rule: Parallels): Fifth parallel"},
    {40013, "(rule: Parallels): Fourth parallel"},
    {40014, "(rule: Parallels): Octave parallel"},
    {40015, "(rule: Parallels): Fifth sequence diminished-perfect"},
    {40016, "(rule: Parallels): Anti fifth parallel"},
    {40017, "(rule: Parallels): Anti fourth parallel"},
    {40018, "(rule: Parallels): Anti octave parallel"},
    {40019, "(rule: Resolve dissonances): Wrongly resolved chord dissonance"},
    {40020, "(rule: Resolve dissonances): Chord dissonance resolved in a different part"},
    {40021, "(rule: Cross-relation): Chromatic cross-relation"},
    {40022, "(rule: Correctness): Tone not belonging to the harmony"},
    {40023, "first chord"},
    {40024, "second chord"},
    {40025, "(rule: Third duplication): Duplicated chord third"},
    {40026, "Note object at time %i can not be imported"},
    {61221, "No chord could be determined"},
    {61223, "No varnel file"},
    {61224, "Error in varnel file"},
    {61225, "Unknown file format"},
    {61227, "Midi file cannot be opened"},
    {61228, "Midi file has error"},
    {61229, "Midi file uses SMPTE format for time synchronization\nNot presently supported"},
    {61230, "Midi file contains no notes"},
    {61231, "The file could not be saved"},
    {61232, "The file could not be read"},
    {61233, "There is no minor-key network for this style. Other networks are used instead."},
    {61251, "Cadences could not be read!"},
    {61264, "Temporary file 'score.xml' cannot be created."},
    {61265, "brvx-Datei '%s' cannot be created / packed."},
    {61266, "brvx-Datei '%s' cannot be loaded / unpacked."},
    {61267, "Temporary file 'score.xml' cannot be loaded."},
    {61268, "brvx-Datei '%s' is not a valid packed xml-File."},
    {61269, "Error on loading \"brvtune.dll\"\nError-Nr.: "},
    {61270, "%s can only display a maximum of %i pages."},
    {61273, "No voice occupied."},
    {61274, "Voices could not be opened, Error code %i."},
};

// Compares each entry with the one before it, starting at index 1 because the first has no
// predecessor. As a constexpr function it can run inside the static_assert below and costs nothing
// when the program runs.
constexpr bool IsSortedById() {
    for (std::size_t i = 1; i < std::size(kStrings); ++i) {
        // Equal ids fail as well as descending ones: with two entries of one id the search would
        // find only the first, and the second text could never be shown.
        if (kStrings[i - 1].id >= kStrings[i].id) {
            return false;
        }
    }
    return true;
}
// An entry put in the wrong place stops the build here; otherwise the binary search could miss ids
// that are in the table.
static_assert(IsSortedById(), "string table entries must be sorted by id without duplicates");

} // namespace

// Halves the range at each step instead of walking the table, then tests whether the entry it
// stopped at really carries the wanted id.
const char* LoadStringText(int id) {
    // Gives the first entry whose id is not below the wanted one, which need not be a match: 161
    // stops at 32804, the entry after 160, and 61275 runs past the last entry, 61274.
    const auto* found =
        std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                         [](const StringEntry& entry, int wanted) { return entry.id < wanted; });
    // The end test must come first, since the end position has no entry to read. The id test then
    // turns a stop at the next higher id into the empty text.
    return found != std::end(kStrings) && found->id == id ? found->text : "";
}

// Works on its own copy, so the table text stays as it is. For 32895 and the value "a.net" the
// result is "Network file a.net cannot be loaded." An unknown id gives an empty string, whatever
// the value.
std::string FormatStringText(int id, const std::string& value) {
    std::string text = LoadStringText(id);
    const std::size_t at = text.find("%s");
    if (at != std::string::npos) {
        // The 2 is the length of "%s". The value goes in literally and is not searched again, so a
        // "%s" inside it stays. Other placeholders stay too: 61270 keeps its "%i" for the caller
        // to fill.
        text.replace(at, 2, value);
    }
    return text;
}

// Overwrites the caller's string in every case, so its former content is lost even when the result
// is false.
bool LoadResourceString(std::string& text, int id) {
    text = LoadStringText(id);
    // Emptiness can stand for "not found" because no entry in the table has an empty text; adding
    // one would make its id look unknown here.
    return !text.empty();
}
