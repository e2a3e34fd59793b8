// The notation-file writer: the tree's header and layout, the element builders, and the zipped file.
#include "exchange/notation/NotationWriter.h"

#include "document/CVarnelDoc.h"
#include "exchange/notation/ExportCopy.h"
#include "exchange/notation/NotationObjects.h"
#include "exchange/notation/ThreeOnOneLayout.h"
#include "model/app/CVarnelApp.h"
#include "model/app/MessageBox.h"
#include "model/app/StringTable.h"
#include "model/score/CTaktstrich.h"
#include "model/xml/XMLConverter.h"
#include "model/xml/XMLNode.h"
#include "model/xml/XmlNumber.h"
#include "model/zip/ZipHelpers.h"
#include "platform/TemporaryFile.h"

#include <system_error>
#include <utility>

namespace {

// Both are string-table ids. The second text is formatted with the target path and serves two
// failures: a zip that could not be made and a score that could not be written at its times.
constexpr int kTemporaryNotCreatedStringId = 61264;
constexpr int kFileNotPackedStringId = 61265;
// Stands in for a document tempo of zero or less. It is in the document's own tempo unit and still
// goes through ConvertNotationTempo, so it is not a value in quarters per minute.
constexpr int kDefaultTempo = 500;

void AddFont(XMLNode& parent) {
    AddConstant(parent, "font", {{"face", "Times New Roman"}, {"height", "12"}});
}

/// `info` and the `layout` with the format's constant settings; its `staves` hold the two-staff
/// layout, or nothing yet for the three-on-one layout. Returns the `staves`.
XMLNode* AddHeader(const CVarnelDoc& doc, XMLNode& score, bool threeOnOne) {
    XMLNode* info = score.AddElement("info");
    info->AddElement("encodingSoftware", kNotationSoftware);
    // The title stands here too, so that a layout that writes no text above the notes keeps it.
    if (!doc.GetScoreTitle().empty()) {
        info->AddElement("title", doc.GetScoreTitle());
    }
    XMLNode* layout = score.AddElement("layout");
    AddConstant(*layout, "pages",
                {{"left", "20"}, {"top", "20"}, {"right", "20"}, {"bottom", "20"}, {"paperSize", "A4"}});
    XMLNode* distances = layout->AddElement("distances");
    AddConstant(*distances, "staffLines", {{"small", "1.2"}, {"normal", "1.8"}, {"pageObj", "1.8"}});
    AddConstant(*distances, "systems", {{"top", "4"}, {"between", "13"}});
    AddFont(*layout->AddElement("instrumentNames"));
    XMLNode* staves = layout->AddElement("staves");
    // For three on one the returned element is still empty, and BuildThreeOnOneLayout receives it
    // to work on. Here voices 0 and 1 share the upper staff, 2 and 3 the lower.
    if (!threeOnOne) {
        AddNotationStaffLayout(doc, *staves, true, "Sopran / Alt", "SA", 0, 1);
        AddNotationStaffLayout(doc, *staves, false, "Tenor / Bass", "TB", 2, 3);
    }
    AddConstant(*layout->AddElement("brackets"), "bracket", {{"from", "0"}, {"to", "1"}, {"curly", "true"}});
    AddConstant(*layout, "spacing", {{"rel", "75"}, {"abs", "16"}});
    AddConstant(*layout, "beamFlattening",
                {{"from", "49"}, {"to", "29"}, {"fromMax", "148"}, {"toMax", "55"}});
    return staves;
}

/// Every `chord` and `rest` got a `drawObjects` when it was made; the ones nothing was written into
/// are taken out again.
void RemoveEmptyDrawObjects(XMLNode& node) {
    // The index stays valid during the loop because elements are taken out of the child, never out
    // of the node being walked. Children that are not elements are skipped.
    for (int i = 0; i < node.GetChildCount(); ++i) {
        XMLNode* child = node.GetChild(i)->AsElement();
        if (child == nullptr) {
            continue;
        }
        if (child->GetName() == "chord" || child->GetName() == "rest") {
            const XMLNode* drawObjects = child->FindChild("drawObjects");
            if (drawObjects != nullptr && drawObjects->GetChildCount() == 0) {
                child->RemoveChildren("drawObjects");
            }
        } else {
            // Only other elements are descended into; the search stops at a chord or rest, whose
            // own direct `drawObjects` is the one that matters.
            RemoveEmptyDrawObjects(*child);
        }
    }
}

// Succeeds only when opening, adding and closing all do. The handle is moved into the closing
// call, so it must not be used afterwards.
bool PackEntry(const std::filesystem::path& path, const std::filesystem::path& source) {
    ZipWriteHandle zip = OpenZipForWriting(path);
    if (zip == nullptr) {
        return false;
    }
    if (AddFileToZip(zip.get(), source, kNotationEntryName) != 1) {
        return false; // dropping the handle leaves the target untouched
    }
    return CloseZipForWriting(std::move(zip));
}

// Relies on the typed kinds being consecutive from kDouble to kRepeatEndBegin. AddNotationBarline
// uses the type minus one as an array index after this test, so a new kind needs an entry there
// too.
bool IsTypedBarline(const CTaktstrich& barLine) {
    return barLine.type >= CTaktstrich::kDouble && barLine.type <= CTaktstrich::kRepeatEndBegin;
}

} // namespace

std::filesystem::path NotationTemporaryTarget() {
    const CVarnelApp* app = GetVarnelApp();
    std::filesystem::path folder = app != nullptr ? std::filesystem::path(app->GetUserFolder()) : "";
    if (folder.empty()) {
        std::error_code ignored;
        // The error-code overload reports failure without throwing. The folder is then empty and
        // the result is the bare entry name, relative to the current directory.
        folder = std::filesystem::temp_directory_path(ignored);
    }
    return folder / kNotationEntryName;
}

std::string MakeNotationTimeText(const CVarnelDoc& doc) {
    int numerator = 4;
    int denominator = 4;
    doc.GetTaktart(numerator, denominator);
    // Negative numerators are codes for the two metres written as a word, and the denominator is
    // ignored for them. Anything else is written as numbers, so 3 and 4 give "3/4".
    if (numerator == -1) {
        return "C";
    }
    if (numerator == -2) {
        return "allaBreve";
    }
    return std::to_string(numerator) + "/" + std::to_string(denominator);
}

std::unique_ptr<XMLNode> BuildNotationTree(const CVarnelDoc& doc, bool threeOnOne, bool symbols,
                                           std::string* problem) {
    // From here on everything reads the copy, since the layout and the moved triplet groups exist
    // only there. Passing `doc` to a builder would mix two states of the score.
    CVarnelDoc copy;
    PrepareExportCopy(doc, copy);
    auto score = std::make_unique<XMLNode>("score");
    score->SetAttribute("xmlns", kNotationNamespace);
    // The header goes in first so that `info` and `layout` precede the systems. The returned
    // pointer belongs to the tree and is valid only as long as `score` is.
    XMLNode* staves = AddHeader(copy, *score, threeOnOne);
    std::string unwritten = threeOnOne ? BuildThreeOnOneLayout(copy, *score, *staves)
                                       : WriteTwoStaffSystems(copy, *score->AddElement("systems"), symbols);
    // An empty text means that every piece was written. Otherwise the partly built tree is
    // destroyed on return and the caller gets only the reason.
    if (!unwritten.empty()) {
        // A file whose notes a reader takes at other times would be read back as another score.
        if (problem != nullptr) {
            *problem = std::move(unwritten);
        }
        return nullptr;
    }
    // Has to come after the systems are built, because only then is it known which `drawObjects`
    // stayed empty.
    RemoveEmptyDrawObjects(*score);
    return score;
}

bool WriteNotationFile(const std::filesystem::path& path, std::unique_ptr<XMLNode> tree) {
    const std::string text = XMLConverter::Write(tree.get(), true);
    // The text now holds the whole file, so the tree's memory is released before the disk work
    // starts.
    tree.reset();
    platform::TemporaryFile temporary(NotationTemporaryTarget());
    if (!temporary.IsOpen()) {
        ShowMessageBoxId(kTemporaryNotCreatedStringId, kMbIconExclamation, 0);
        return false;
    }
    // The temporary file is deleted when it goes out of scope.
    const bool packed = temporary.Write(text) && temporary.Close() && PackEntry(path, temporary.Path());
    // A failed write, close or packing all end here with the same message. The steps are chained,
    // so packing starts only once the temporary file is completely written and closed.
    if (!packed) {
        ShowMessageBox(FormatStringText(kFileNotPackedStringId, path.string()), kMbIconExclamation, 0);
    }
    return packed;
}

bool ExportNotationFile(const CVarnelDoc& doc, const std::filesystem::path& path, bool threeOnOne,
                        bool symbols, std::string* problem) {
    // A string of its own is needed because the message shows the reason even when the caller
    // passed no `problem`. It is moved out only after the message has been put together.
    std::string unwritten;
    std::unique_ptr<XMLNode> tree = BuildNotationTree(doc, threeOnOne, symbols, &unwritten);
    if (tree == nullptr) {
        ShowMessageBox(FormatStringText(kFileNotPackedStringId, path.string()) + "\n" + unwritten,
                       kMbIconExclamation, 0);
        if (problem != nullptr) {
            *problem = std::move(unwritten);
        }
        return false;
    }
    // Failures from here on are reported by WriteNotationFile itself and leave `problem` as it
    // was.
    return WriteNotationFile(path, std::move(tree));
}

XMLNode* AddNotationSystem(const CVarnelDoc& doc, XMLNode& systems, bool first) {
    XMLNode* system = systems.AddElement("system");
    const int tempo = doc.GetTempo() > 0 ? doc.GetTempo() : kDefaultTempo;
    SetIntAttribute(*system, "tempo", ConvertNotationTempo(tempo));
    system->SetAttribute("instrNotation", first ? "long" : "short");
    system->SetAttribute("beamGrouping", "0");
    return system->AddElement("staves");
}

XMLNode* AddNotationStaff(XMLNode& staves, int layout, const std::string& time) {
    XMLNode* staff = staves.AddElement("staff");
    // This number refers to the `description` of a `staffLayout`; CollectSourceVoices looks up
    // instrument and clef by comparing the two texts, so they must agree.
    SetIntAttribute(*staff, "layout", layout);
    staff->SetAttribute("defaultTime", time);
    return staff->AddElement("voices");
}

XMLNode* AddNotationVoice(const CVarnelDoc& doc, XMLNode& voices, bool stemUp, bool treble,
                          const std::string& time, bool first) {
    XMLNode* voice = voices.AddElement("voice");
    voice->SetAttribute("stemDir", stemUp ? "up" : "down");
    XMLNode* lyrics = AddConstant(*voice, "lyricsSettings", {{"firstLine", "5"}, {"lineDist", "1.5"}});
    AddFont(*lyrics);
    XMLNode* noteObjects = voice->AddElement("noteObjects");
    AddConstant(*noteObjects, "clefSign", {{"clef", treble ? "treble" : "bass"}});
    XMLNode* keySign = noteObjects->AddElement("keySign");
    SetIntAttribute(*keySign, "fifths", doc.GetKeyAccidentals());
    keySign->SetAttribute("mode", doc.GetKey().minor ? "minor" : "major");
    // Clef and key are repeated in every system, the metre is not: a voice's metre carries on from
    // one system to the next when read.
    if (first) {
        noteObjects->AddElement("timeSign")->SetAttribute("time", time);
    }
    return noteObjects;
}

void AddNotationStaffLayout(const CVarnelDoc& doc, XMLNode& staves, bool upper, const char* name,
                            const char* abbrev, int firstVoice, int lastVoice) {
    XMLNode* layout = AddConstant(staves, "staffLayout", {{"description", upper ? "1" : "2"}});
    XMLNode* notation = AddConstant(*layout, "notation", {{"defaultClef", upper ? "treble" : "bass"}});
    if (upper) {
        AddConstant(*notation, "barlines", {{"from", "3"}, {"to", "7"}});
    } else {
        AddConstant(*notation, "barlines", {{"mode", "internal"}, {"from", "3"}, {"to", "7"}});
    }
    AddConstant(*layout, "distances", {{"top", upper ? "6" : "10"}, {"bottom", "4"}});
    AddConstant(*layout, "instrument", {{"name", name}, {"abbrev", abbrev}});
    // The range includes `lastVoice`. The order of the `sound` elements matters, because the
    // reader's sound table is keyed by their index within the staff layout.
    for (int v = firstVoice; v <= lastVoice; ++v) {
        AddNotationSound(doc, *layout, v);
    }
}

void AddNotationSound(const CVarnelDoc& doc, XMLNode& staffLayout, int v) {
    const TuneVoiceSettings& settings = doc.GetVoiceSettings(v);
    XMLNode* sound = staffLayout.AddElement("sound");
    SetIntAttribute(*sound, "instr", settings.program);
    SetIntAttribute(*sound, "volume", doc.GetVolume(v));
    sound->SetAttribute("device", settings.GetDeviceName());
    sound->SetAttribute("sample", settings.GetSoundName());
    sound->SetAttribute("genericSound", settings.GetFurtherText());
}

// The sum is made in 64 bits so that a late bar time plus the bar length cannot overflow. With a
// bar length of 48 and the last bar line at 96, a plain one at 144 is left out, while one at 120
// is written.
bool IsNotationBarlineWritten(const CTaktstrich& barLine, int barLength, int lastBarTime) {
    return IsTypedBarline(barLine) ||
           static_cast<long long>(barLine.time) != static_cast<long long>(lastBarTime) + barLength;
}

void AddNotationBarline(const CTaktstrich& barLine, XMLNode& parent, int barLength, int& lastBarTime) {
    static constexpr const char* kTypes[] = {"double", "end", "repBegin", "repEnd", "repEndBegin"};
    if (IsTypedBarline(barLine)) {
        // Type 1 gives "double" and type 5 "repEndBegin"; the test above keeps the index between 0
        // and 4.
        parent.AddElement("barline")->SetAttribute("type", kTypes[barLine.type - 1]);
    } else if (IsNotationBarlineWritten(barLine, barLength, lastBarTime)) {
        // A plain bar line: type 0, or one of the program's own marks (61440 and above).
        parent.AddElement("barline");
    }
    // Moves on even when nothing was written, since the next bar line is measured from this one.
    // After a short bar ending at 120, a plain line at 168 is regular again for a bar length of
    // 48.
    lastBarTime = static_cast<int>(barLine.time);
}
