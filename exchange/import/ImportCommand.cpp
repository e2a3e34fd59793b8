// The document side of the import commands: recognising the file, dispatching it, naming the score.
#include "exchange/import/ImportCommand.h"

#include "document/CVarnelDoc.h"
#include "exchange/midi/MidiImport.h"
#include "exchange/midi/MidiScan.h"
#include "exchange/notation/ImportVoiceChoices.h"
#include "exchange/notation/NotationReader.h"
#include "exchange/notation/VoiceMappingProvider.h"
#include "model/app/CMainFrame_t.h"
#include "model/app/CVarnelApp.h"
#include "model/app/MessageBox.h"
#include "model/app/StringTable.h"
#include "platform/RegularFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

constexpr int kUnknownFormatStringId = 61225;
constexpr int kFileNotReadStringId = 61232;
constexpr int kCancelled = 5;
constexpr int kDamagedChunk = 2;
constexpr std::size_t kHeaderBytes = 15;
constexpr std::string_view kDocumentExtension = ".vrn";

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

/// A title without a trailing ".vrn" (any letter case): the file title the shell shows.
std::string_view FileTitleOf(std::string_view title) {
    const std::size_t n = kDocumentExtension.size();
    if (title.size() >= n && EqualsIgnoringCase(title.substr(title.size() - n), kDocumentExtension)) {
        title.remove_suffix(n);
    }
    return title;
}

/// The file name cut at its last ".".
std::string CutExtension(const std::string& fileName) {
    const std::size_t dot = fileName.rfind('.');
    return dot == std::string::npos ? fileName : fileName.substr(0, dot);
}

/// Up to the first 15 bytes of the file; false when it cannot be opened.
bool ReadHeader(const std::filesystem::path& file, std::string& header) {
    // Only a regular file: a FIFO would wait for a writer, a device would be read as a score.
    std::ifstream in;
    if (!platform::OpenRegularStream(in, file)) {
        return false;
    }
    header.resize(kHeaderBytes);
    in.read(header.data(), static_cast<std::streamsize>(header.size()));
    header.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return true;
}

void ShowFastImportMessage(const std::string& path, int stringId) {
    ShowMessageBox("File: " + path + "  " + LoadStringText(stringId), kMbIconStop, 0);
}

/// The message of a voice the MIDI import stopped writing at its limit (empty when none was cut),
/// after `prefix`: the score then holds only the beginning of that voice.
void ShowCutVoiceMessage(const MidiScan& scan, const std::string& prefix) {
    const int v = scan.GetCutVoice();
    if (v < 0) {
        return;
    }
    const std::string limit = std::to_string(MidiImport::kMaxVoiceElements + 1);
    ShowMessageBox(prefix + "The voice " +
                       ImportVoiceChoices::GetChoiceTexts()[static_cast<std::size_t>(v) + 1] +
                       " has more than " + limit + " notes and rests; the MIDI import takes at most " +
                       limit + " per voice. Only the first " + limit + " were imported.",
                   kMbIconExclamation, 0);
}

} // namespace

ImportKind DetectImportKind(std::string_view firstBytes) {
    if (firstBytes.substr(0, 4) == "MThd") {
        return ImportKind::kMidi;
    }
    if (firstBytes.substr(0, 2) == "PK") {
        return ImportKind::kNotation;
    }
    return ImportKind::kUnknown;
}

std::string MakeImportDocumentName(const std::string& fileName, const std::vector<std::string>& otherTitles) {
    const std::string stem = CutExtension(fileName);
    std::string candidate = stem;
    // Every title can match one candidate at most, so the search ends after as many rounds.
    for (int n = 1; n <= static_cast<int>(otherTitles.size()) + 1; ++n) {
        const bool taken =
            std::any_of(otherTitles.begin(), otherTitles.end(), [&candidate](const std::string& t) {
                return EqualsIgnoringCase(FileTitleOf(t), candidate);
            });
        if (!taken) {
            break;
        }
        candidate = stem + "_" + std::to_string(n);
    }
    return candidate + std::string(kDocumentExtension);
}

void ImportFile(CVarnelDoc& doc, const std::string& path, ImportUi& ui) {
    const std::filesystem::path file(path);
    const std::filesystem::path folder = file.parent_path();
    if (CVarnelApp* app = GetVarnelApp(); app != nullptr && app->GetMainFrame() != nullptr) {
        app->GetMainFrame()->SetImportDir(folder.string());
    }
    std::string header;
    if (!ReadHeader(file, header)) {
        ShowMessageBox(std::string(LoadStringText(kFileNotReadStringId)) + ": " + path, kMbIconExclamation,
                       0);
        return;
    }
    doc.SetBusy(true);
    const std::string fileName = file.filename().string();
    switch (DetectImportKind(header)) {
    case ImportKind::kMidi:
        ImportMidi(doc, path, ui);
        break;
    case ImportKind::kNotation: {
        const std::unique_ptr<VoiceMappingProvider> provider = ui.CreateVoiceMappingProvider();
        if (provider != nullptr) {
            provider->SetSourceName(fileName);
        }
        ImportNotationFile(doc, file, provider.get());
        break;
    }
    case ImportKind::kUnknown:
        ShowMessageBoxId(kUnknownFormatStringId, kMbIconExclamation, 0);
        break;
    }
    const std::string name = MakeImportDocumentName(fileName, ui.GetOtherDocumentTitles(doc));
    // Only open scores are looked at for the name: a file of that name may be there, and the first save
    // must not replace it unasked.
    doc.ProposePathName((folder / name).string());
    doc.SetBusy(false);
}

int ImportMidi(CVarnelDoc& doc, const std::string& path, ImportUi& ui) {
    MidiScan scan(doc);
    const int code = scan.ScanMidiFile(path);
    if (code != 0) {
        ShowMessageBoxId(MidiScan::GetResultMessageId(code), kMbIconStop, 0);
        return code;
    }
    if (!ui.RunMidiTrackDialog(scan)) {
        return kCancelled;
    }
    const int imported = scan.ImportMidiFile();
    scan.ReleaseTracks();
    if (imported != 0) {
        ShowMessageBoxId(MidiScan::GetResultMessageId(kDamagedChunk), kMbIconStop, 0);
        return kDamagedChunk;
    }
    ShowCutVoiceMessage(scan, "");
    return 0;
}

int ImportMidiFast(CVarnelDoc& doc, const std::string& path, ImportUi& ui) {
    MidiScan scan(doc);
    const int code = scan.ScanMidiFile(path);
    if (code != 0) {
        ShowFastImportMessage(path, MidiScan::GetResultMessageId(code));
        return code;
    }
    const int imported = scan.ImportMidiFile();
    scan.ReleaseTracks();
    if (imported != 0) {
        ShowFastImportMessage(path, MidiScan::GetResultMessageId(kDamagedChunk));
        return kDamagedChunk;
    }
    ShowCutVoiceMessage(scan, "File: " + path + "  ");
    // Only the file name loses its extension: a dot in a folder name must not cut the path.
    const std::filesystem::path file(path);
    const std::filesystem::path target =
        file.parent_path() / (CutExtension(file.filename().string()) + std::string(kDocumentExtension));
    doc.ProposePathName(target.string());
    if (!doc.MaySaveToPathUnasked()) {
        // A file of that name is there: the user chooses the name. After Cancel the path stays proposed,
        // so that a later save asks again.
        ui.SaveDocumentWithDialog(doc);
    } else if (doc.OnSaveDocument(target.string())) {
        doc.SetPathName(target.string(), false);
    }
    return 0;
}
