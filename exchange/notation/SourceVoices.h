// The voices a notation file offers the score, and where they go when nobody chooses.
#pragma once

#include <map>
#include <string>
#include <vector>

class VoiceMappingProvider;
class XMLNode;

/// Staves of a system whose voices are offered for the mapping; later ones are not read.
inline constexpr int kMaxMappedStaves = 100;
/// Voices of one staff that are offered, and notes of one chord that can go to voices of their own: a
/// digit of the key each. The score takes four of them; the others may only rest.
inline constexpr int kMaxVoicesPerStaff = 10;

/// One voice a notation file offers: a voice of a staff (counted within its system) of any system or,
/// when that voice holds chords, one note of its chords (the first heads, the second heads, ...), as
/// the three-on-one layout writes soprano, alto and tenor as the notes of one voice's chords.
struct NotationSourceVoice {
    int staff = 0;          ///< the staff's index within its systems, from 0
    std::string layout;     ///< the staff's layout key (may be empty)
    std::string instrument; ///< the instrument name of that layout (may be empty)
    int voice = 0;          ///< the voice's index within its staff, 0-3
    int note = 0;           ///< which note of the voice's chords, from 0
    int notes = 1;          ///< how many notes the voice's fullest chord holds (1: single notes)
    bool bassClef = false;  ///< the voice stands in the bass clef
    bool sounds = true;     ///< the voice holds a note somewhere in the file (else it only rests)

    /// The key in a mapping: staff × 100 + note × 10 + voice, so the first notes of a voice keep the
    /// key staff × 100 + voice.
    static int KeyOf(int staff, int note, int voice) { return staff * 100 + note * 10 + voice; }
    int Key() const { return KeyOf(staff, note, voice); }
};

/// The notes (`head` elements) of a `chord`; 0 for any other element. A voice holds notes when one of
/// its chords has one, whether the score can hold it or not: the offering of voices and the reading
/// both count them so.
int NotationHeadCount(const XMLNode& element);

/// The source voices of a parsed `score`: the voices of the staves of every system (at most
/// kMaxVoicesPerStaff per staff, of the first kMaxMappedStaves staves; a staff or voice that begins in
/// a later system is offered as well), in the order of staff and voice, each voice split into as many
/// as its fullest chord anywhere in the file has notes (at most kMaxVoicesPerStaff), with the staves'
/// instrument names and clefs from the layout (a voice's own clef sign in the first system where it
/// stands overrides its staff's).
std::vector<NotationSourceVoice> CollectSourceVoices(const XMLNode& root);

/// The score voice (0-3) of each source voice when nobody chooses; -1 for one that is not read. When
/// they fit, the voices in the treble clef take the score's voices from the soprano down and those in
/// the bass clef the lowest ones, so that a treble and a bass staff give soprano and bass and a
/// three-on-one file all four voices. When there are more than four, a voice that only rests counts
/// for nothing: the voices with notes are placed so when they fit, else the first four of them in
/// order.
std::vector<int> DefaultVoiceTargets(const std::vector<NotationSourceVoice>& voices);

/// Key → score voice of DefaultVoiceTargets.
std::map<int, int> DefaultVoiceMapping(const std::vector<NotationSourceVoice>& voices);

/// Announces the source voices of the score to the provider and returns what the provider answers,
/// with its mapping.
bool MapNotationVoices(const XMLNode& root, VoiceMappingProvider& provider, std::map<int, int>& mapping);
