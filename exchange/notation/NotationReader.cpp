// The notation-file reader: unpacking, the voice mapping, the sound table and the reading of a score.
#include "exchange/notation/NotationReader.h"

#include "document/CVarnelDoc.h"
#include "engine/netz/NetzText.h"
#include "exchange/notation/ImportVoiceChoices.h"
#include "exchange/notation/NotationObjects.h"
#include "exchange/notation/NotationSystemsReader.h"
#include "exchange/notation/NotationWriter.h"
#include "exchange/notation/VoiceMappingProvider.h"
#include "model/app/CVarnelApp.h"
#include "model/app/MessageBox.h"
#include "model/app/StringTable.h"
#include "model/score/CNotePause.h"
#include "model/xml/XMLConverter.h"
#include "model/xml/XMLNode.h"
#include "model/xml/XmlNumber.h"
#include "model/zip/ZipHelpers.h"
#include "platform/TemporaryFile.h"
#include "platform/WholeFile.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace {

constexpr int kNotUnpackedStringId = 61266;
constexpr int kCopyNotReadStringId = 61267;
constexpr int kNotXmlStringId = 61268;
/// The writer puts the title above the first note in the main text size.
constexpr float kTitleHeight = 12;

int AttributeInRange(const XMLNode& node, std::string_view name, int fallback) {
    const std::string* value = node.GetAttribute(name);
    const int number = value != nullptr ? ParseDecimal(*value) : fallback;
    return number >= 0 && number <= 127 ? number : fallback;
}

/// The sounds of every `staffLayout` that has a description, by "<description>@@<index>".
NotationSoundTable ReadSoundTable(const XMLNode& root) {
    NotationSoundTable table;
    const XMLNode* layout = root.FindChild("layout");
    const XMLNode* staves = layout != nullptr ? layout->FindChild("staves") : nullptr;
    if (staves == nullptr) {
        return table;
    }
    for (const XMLNode* staffLayout : staves->FindChildren("staffLayout")) {
        const std::string description = AttributeText(*staffLayout, "description");
        if (description.empty()) {
            continue;
        }
        int j = 0;
        for (const XMLNode* sound : staffLayout->FindChildren("sound")) {
            NotationSound record;
            record.program = AttributeInRange(*sound, "instr", 1);
            record.volume = AttributeInRange(*sound, "volume", 100);
            record.device = AttributeText(*sound, "device");
            record.sample = AttributeText(*sound, "sample");
            record.genericSound = AttributeText(*sound, "genericSound");
            table.emplace(description + "@@" + std::to_string(j++), std::move(record));
        }
    }
    return table;
}

/// The first element of the first voice of the first staff of the first system; null when none.
const XMLNode* FirstNoteObject(const XMLNode& root) {
    const XMLNode* node = root.FindChild("systems");
    for (const char* name : {"system", "staves", "staff", "voices", "voice", "noteObjects"}) {
        node = node != nullptr ? node->FindChild(name) : nullptr;
    }
    if (node == nullptr) {
        return nullptr;
    }
    for (int i = 0; i < node->GetChildCount(); ++i) {
        const XMLNode* child = node->GetChild(i)->AsElement();
        if (child != nullptr && (child->GetName() == "chord" || child->GetName() == "rest")) {
            return child;
        }
    }
    return nullptr;
}

/// The score's title: the `title` of `info`, or else the text the writer puts above the first note
/// (the first text object there in the main text size above the staff).
std::string ReadTitle(const XMLNode& root) {
    if (const XMLNode* info = root.FindChild("info")) {
        if (const XMLNode* title = info->FindChild("title"); title != nullptr && !title->GetText().empty()) {
            return title->GetText();
        }
    }
    const XMLNode* first = FirstNoteObject(root);
    const XMLNode* drawObjects = first != nullptr ? first->FindChild("drawObjects") : nullptr;
    if (drawObjects == nullptr) {
        return {};
    }
    for (const XMLNode* object : drawObjects->FindChildren("drawObj")) {
        const XMLNode* text = object->FindChild("text");
        const XMLNode* font = text != nullptr ? text->FindChild("font") : nullptr;
        const XMLNode* content = text != nullptr ? text->FindChild("content") : nullptr;
        if (font != nullptr && content != nullptr &&
            netztext::ParseFloat(AttributeText(*font, "height")) == kTitleHeight &&
            netztext::ParseFloat(AttributeText(*text, "y")) < 0) {
            return content->GetText();
        }
    }
    return {};
}

std::string TooLongVoiceText(int v, long long elements) {
    const std::string capacity = std::to_string(CVarnelDoc::kVoiceCapacity);
    return "The voice " + ImportVoiceChoices::GetChoiceTexts()[static_cast<std::size_t>(v) + 1] + " has " +
           std::to_string(elements) + " notes and rests; a score holds at most " + capacity +
           " per voice. Only the first " + capacity + " were imported.";
}

/// The voice with notes that the mapping leaves out, named by where the surplus begins: the fifth voice
/// to begin, the voices themselves before the further notes of chords that begin at the same time; its
/// bar as the score `read` from the file shows it. The reading placed the first note of every voice that
/// has one (a note the score cannot hold counts: it is a note of the file), and counted the voices with
/// notes beyond those offered.
NotationUnreadVoice FindUnreadVoice(const std::vector<NotationSourceVoice>& voices,
                                    const std::map<int, int>& mapping, const NotationSystemsReader& reader,
                                    const CVarnelDoc& read) {
    const std::map<int, NotationFirstNote>& first = reader.FirstNotes();
    NotationUnreadVoice unread;
    std::vector<std::size_t> sounding;
    bool lost = false;
    for (std::size_t j = 0; j < voices.size(); ++j) {
        if (first.contains(voices[j].Key())) {
            sounding.push_back(j);
            lost = lost || !mapping.contains(voices[j].Key());
        }
    }
    if (!lost || sounding.size() <= static_cast<std::size_t>(CVarnelDoc::kVoiceCount)) {
        return unread;
    }
    const auto start = [&](std::size_t j) {
        return std::pair(first.at(voices[j].Key()).time, voices[j].note > 0);
    };
    std::stable_sort(sounding.begin(), sounding.end(),
                     [&](std::size_t a, std::size_t b) { return start(a) < start(b); });
    const std::size_t named = sounding[CVarnelDoc::kVoiceCount];
    const NotationFirstNote& note = first.at(voices[named].Key());
    unread.voices = static_cast<int>(sounding.size()) + reader.VoicesNotOffered();
    unread.staff = voices[named].staff;
    unread.voice = voices[named].voice;
    unread.note = voices[named].note;
    unread.chordNotes = note.chordNotes;
    unread.bar = read.GetBarNumberAt(static_cast<unsigned int>(note.time));
    return unread;
}

/// A voice with notes beyond the voices the reader offers (the eleventh of a staff, a staff after the
/// hundredth of a system), named by the first bar of the first system where it holds notes.
NotationUnreadVoice UnreadVoiceBeyondOffered(const NotationVoiceBeyond& voice, const CVarnelDoc& read) {
    NotationUnreadVoice beyond;
    beyond.staff = voice.staff;
    beyond.voice = voice.voice;
    beyond.bar = read.GetBarNumberAt(static_cast<unsigned int>(voice.systemStart));
    beyond.beyondOffered = true;
    return beyond;
}

/// The voices (staff × 100 + voice) with notes of which no note goes to a score voice.
std::vector<int> VoicesLeftOut(const std::vector<NotationSourceVoice>& voices,
                               const std::map<int, int>& mapping) {
    std::map<int, bool> taken;
    for (const NotationSourceVoice& voice : voices) {
        if (voice.sounds) {
            taken[NotationSourceVoice::KeyOf(voice.staff, 0, voice.voice)] |= mapping.contains(voice.Key());
        }
    }
    std::vector<int> left;
    for (const auto& [key, mapped] : taken) {
        if (!mapped) {
            left.push_back(key);
        }
    }
    return left;
}

void ShowPathMessage(int stringId, const std::filesystem::path& path) {
    ShowMessageBox(FormatStringText(stringId, path.string()), kMbIconExclamation, 0);
}

/// Copies the entry "score.xml" into a new temporary file in the user folder, the one file it unpacks
/// into; null when anything fails (no file stays), with the reason in `problem`.
std::unique_ptr<platform::TemporaryFile> Unpack(const std::filesystem::path& path, std::string& problem) {
    if (std::optional<std::string> why = ZipFileProblem(path)) {
        problem = *why;
        return nullptr;
    }
    ZipReadHandle zip = OpenZipForReading(path);
    if (zip == nullptr) {
        problem = kZipNotAnArchiveText;
        return nullptr;
    }
    if (!LocateZipEntry(zip.get(), kNotationEntryName)) {
        problem = ZipMissingEntryText(kNotationEntryName);
        return nullptr;
    }
    const std::filesystem::path target = NotationTemporaryTarget();
    // A copy that cannot be made or written is the user folder's fault (or the disk's), never the file's;
    // when the user folder was found unusable at start, that is named as the cause.
    const auto folderProblem = [&target](const char* step, const platform::TemporaryFile& copy) {
        return std::string("no temporary file could be ") + step + " in \"" + target.parent_path().string() +
               "\" to unpack it (" + copy.Reason() + ")" + UserFolderNote();
    };
    auto copy = std::make_unique<platform::TemporaryFile>(target);
    if (!copy->IsOpen()) {
        problem = folderProblem("made", *copy);
        return nullptr;
    }
    // The copy may be no larger than the text the reader takes: a bigger entry is refused before a byte
    // of it is written.
    if (ExtractZipEntryInto(zip.get(), *copy, kMaxNotationTextBytes) != 1 || !copy->Close()) {
        problem = copy->Error().empty()
                      ? ZipEntryProblem(zip.get(), kNotationEntryName, kMaxNotationTextBytes)
                      : folderProblem("written", *copy);
        return nullptr;
    }
    CloseZipForReading(std::move(zip));
    return copy;
}

} // namespace

int ImportNotationFile(CVarnelDoc& doc, const std::filesystem::path& path, VoiceMappingProvider* provider,
                       std::string* problem, NotationReadReport* report) {
    std::string why;
    const auto fail = [&](int result) {
        if (problem != nullptr) {
            *problem = why;
        }
        return result;
    };
    std::unique_ptr<platform::TemporaryFile> copy = Unpack(path, why);
    if (!copy) {
        ShowPathMessage(kNotUnpackedStringId, path);
        return fail(kNotationNotUnpacked);
    }
    const platform::FileReadResult text = platform::ReadWholeFile(copy->Path(), kMaxNotationTextBytes);
    std::error_code ignored;
    const std::uintmax_t size = std::filesystem::file_size(copy->Path(), ignored);
    copy.reset(); // deletes the copy
    if (text.status != platform::FileReadResult::Status::kOk) {
        why = size != static_cast<std::uintmax_t>(-1) && size > kMaxNotationTextBytes
                  ? "its \"score.xml\" is larger than 64 MiB"
                  : "its unpacked \"score.xml\" cannot be read";
        ShowMessageBoxId(kCopyNotReadStringId, kMbIconExclamation, 0);
        return fail(kNotationCopyNotRead);
    }
    const std::unique_ptr<XMLNode> root = XMLConverter::Parse(text.bytes);
    if (root == nullptr) {
        why = "its \"score.xml\" is not XML";
        ShowPathMessage(kNotXmlStringId, path);
        return fail(kNotationNotXml);
    }
    const NotationReadReport read = ReadNotationScore(doc, *root, provider);
    if (report != nullptr) {
        *report = read;
    }
    return kNotationImported;
}

NotationReadReport ReadNotationScore(CVarnelDoc& doc, const XMLNode& root, VoiceMappingProvider* provider) {
    NotationReadReport report;
    const NotationSoundTable sounds = ReadSoundTable(root);
    const XMLNode* systems = root.FindChild("systems");
    if (systems == nullptr) {
        return report;
    }
    std::map<int, int> mapping;
    std::vector<NotationSourceVoice> offered;
    if (provider == nullptr) {
        offered = CollectSourceVoices(root);
        mapping = DefaultVoiceMapping(offered);
    } else if (!MapNotationVoices(root, *provider, mapping)) {
        return report;
    }
    // What the document held before, for a file that cannot be read without moving notes.
    CVarnelDoc before;
    before.CopyFrom(doc);
    doc.SetScoreTitle(ReadTitle(root));
    NotationSystemsReader reader(doc, sounds, mapping);
    // The voices left out are followed in the same reading, to name where the first of them begins.
    reader.FollowVoices(VoicesLeftOut(offered, mapping));
    reader.Read(*systems);
    report.elements = reader.Elements();
    report.unevenChordBar = reader.UnevenChordBar();
    if (provider == nullptr) {
        report.unreadVoice = FindUnreadVoice(offered, mapping, reader, doc);
        if (report.unreadVoice.bar == 0 && reader.VoiceBeyondOffered()) {
            report.unreadVoice = UnreadVoiceBeyondOffered(*reader.VoiceBeyondOffered(), doc);
        }
    }
    report.unheld = reader.Unheld();
    report.timeLost = reader.TimeLost();
    report.metreChange = reader.MetreChange();
    report.firstMetre = reader.FirstMetre();
    // Bar lines that do not match the score's metre, or notes moved from their times, would damage the
    // score: nothing of such a file is read.
    if (report.firstMetre) {
        doc.CopyFrom(before);
        ShowMessageBox("Bar " + std::to_string(report.firstMetre.bar) + ": " + report.firstMetre.what +
                           ", so the bars of the file are not known: the file is not imported.",
                       kMbIconExclamation, 0);
        return report;
    }
    if (report.timeLost) {
        doc.CopyFrom(before);
        ShowMessageBox("Bar " + std::to_string(report.timeLost.bar) + ": " + report.timeLost.what +
                           ", and no rest can take its time without moving the notes after it: the file is "
                           "not imported.",
                       kMbIconExclamation, 0);
        return report;
    }
    if (report.metreChange) {
        ShowMessageBox("The score changes metre in bar " + std::to_string(report.metreChange.bar) + " (" +
                           report.metreChange.what + "); a score has one metre.",
                       kMbIconExclamation, 0);
    }
    doc.RemoveRedundantAccidentals();
    doc.RefreshAccidentalsAndTies();
    if (const int v = report.TooLongVoice(); v >= 0) {
        ShowMessageBox(TooLongVoiceText(v, report.elements[static_cast<std::size_t>(v)]), kMbIconExclamation,
                       0);
    }
    if (report.unevenChordBar > 0) {
        ShowMessageBox("In bar " + std::to_string(report.unevenChordBar) +
                           " a chord holds fewer notes than the voices read from it, so its notes cannot be "
                           "told apart: the voices of its missing notes rest there.",
                       kMbIconExclamation, 0);
    }
    return report;
}

int NotationReadReport::TooLongVoice() const {
    for (std::size_t v = 0; v < elements.size(); ++v) {
        if (elements[v] > CVarnelDoc::kVoiceCapacity) {
            return static_cast<int>(v);
        }
    }
    return -1;
}
