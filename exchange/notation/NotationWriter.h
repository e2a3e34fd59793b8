// The notation-file writer: a score as a `score` tree in two staves, zipped as "score.xml".
#pragma once

#include <filesystem>
#include <memory>
#include <string>

class CTaktstrich;
class CVarnelDoc;
class XMLNode;

/// The `xmlns` of every written `score`. Readers, ours included, do not look at it.
inline constexpr const char* kNotationNamespace = "urn:varnel:brvxml";
/// The `encodingSoftware` text of every written file.
inline constexpr const char* kNotationSoftware = "varnel ostrel 12.0 - 08";
/// The one entry of a notation file.
inline constexpr const char* kNotationEntryName = "score.xml";

/// The `score` tree of the document, in two staves: soprano (stems up) and alto (down) on a treble
/// staff, tenor and bass likewise on a bass staff, the systems starting on bar lines after the layout's
/// lines (NotationSystemBreaks), with the harmony symbols as text objects in the document's display
/// mode when `symbols` is set. `info` holds the title, each `keySign` the key's mode.
///
/// The document is not touched: the tree is built from a scratch copy (display mode and bar labels
/// included), which is laid out through the registered layouter and has every triplet group moved
/// onto one system. Its undo history, redo entries and modified flag stay as they were. With
/// `threeOnOne` soprano, alto and tenor stand as chords on one treble staff and the bass alone on a
/// bass staff (ThreeOnOneLayout.h); that layout writes the symbols whatever `symbols` says.
///
/// Every note and rest is written at its time and length, or no tree is made: null, with `problem`
/// (when given) naming the first one a reader would not take back at its time ("bar 3, soprano: a note
/// of 1/48 of a whole has no written value"; in three on one also a chord column no value holds).
std::unique_ptr<XMLNode> BuildNotationTree(const CVarnelDoc& doc, bool threeOnOne, bool symbols,
                                           std::string* problem = nullptr);

/// Writes the tree as UTF-8 into a temporary "score.xml" of its own in the user folder and packs that
/// as the one entry "score.xml" of a new zip at `path` (replacing the file only when the zip is
/// complete); the temporary file is deleted. On failure a message says so (61264 when no temporary
/// file can be made, 61265 with the path when the zip fails) and false is returned.
bool WriteNotationFile(const std::filesystem::path& path, std::unique_ptr<XMLNode> tree);

/// BuildNotationTree, then WriteNotationFile; true when the file was written. A score that cannot be
/// written at its times writes nothing and says why (message 61265 with the path, then the reason; the
/// reason also in `problem` when given).
bool ExportNotationFile(const CVarnelDoc& doc, const std::filesystem::path& path, bool threeOnOne,
                        bool symbols, std::string* problem = nullptr);

/// Where the temporary "score.xml" files of writing and reading go: the user folder (the system's
/// temporary folder without one). Each file gets a name of its own beside this path.
std::filesystem::path NotationTemporaryTarget();

/// The `timeSign` text of the document's metre: "C", "allaBreve" or numerator "/" denominator.
std::string MakeNotationTimeText(const CVarnelDoc& doc);

// ---- Element builders, each appending to the parent it is given ----

/// `system` with the tempo in quarters per minute, "long" instrument names on the first system, and
/// its `staves`, which it returns.
XMLNode* AddNotationSystem(const CVarnelDoc& doc, XMLNode& systems, bool first);
/// `staff` of layout `layout` in the metre `time`, and its `voices`, which it returns.
XMLNode* AddNotationStaff(XMLNode& staves, int layout, const std::string& time);
/// `voice` with its stem direction, lyrics settings and `noteObjects` (clef, key and, on the first
/// system, the metre), which it returns.
XMLNode* AddNotationVoice(const CVarnelDoc& doc, XMLNode& voices, bool stemUp, bool treble,
                          const std::string& time, bool first);
/// `staffLayout` 1 (upper: treble, bar lines 3-7, distances 6/4) or 2 (lower: bass, internal bar lines
/// 3-7, distances 10/4) with its instrument name and the sounds of voices firstVoice..lastVoice.
void AddNotationStaffLayout(const CVarnelDoc& doc, XMLNode& staves, bool upper, const char* name,
                            const char* abbrev, int firstVoice, int lastVoice);
/// `sound` of voice v: program, volume and the three texts of its sound settings.
void AddNotationSound(const CVarnelDoc& doc, XMLNode& staffLayout, int v);
/// Whether the bar line is written as a `barline`, which a reader puts where it reads it: one of type
/// 1-5 always, a plain one (type 0, or an internal type from 61440 on) only when it does not stand one
/// bar after `lastBarTime` (a reader rebuilds those from the metre).
bool IsNotationBarlineWritten(const CTaktstrich& barLine, int barLength, int lastBarTime);
/// A bar line of type 1-5 as `barline` with its `type`; a plain one only where IsNotationBarlineWritten
/// says so. `lastBarTime` becomes its time.
void AddNotationBarline(const CTaktstrich& barLine, XMLNode& parent, int barLength, int& lastBarTime);

/// Writes the systems of the two-staff layout into `systems` (TwoStaffSystems.cpp). Returns what a
/// reader would not take back at its time ("bar 3, soprano: ..."), empty when every piece is.
std::string WriteTwoStaffSystems(const CVarnelDoc& doc, XMLNode& systems, bool symbols);
