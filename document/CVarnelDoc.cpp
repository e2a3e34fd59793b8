// The score document's contents: construction, new documents, whole-document copies and accessors.
#include "document/CVarnelDoc.h"

#include "document/DocumentView.h"
#include "document/PlaybackSession.h"
#include "model/app/CVarnelApp.h"
#include "model/app/StringTable.h"
#include "model/lists/Objektliste.h"
#include "model/values/KeyTables.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

constexpr int kNoTitleStringId = 32804;
constexpr int kDefaultTempo = 500;
constexpr int kDefaultPageWidth = 445;
constexpr int kDefaultPageHeight = 620;
constexpr int kMinPageWidth = 200;
constexpr int kMinPageHeight = 620;

[[noreturn]] void ThrowOutside(const char* what, int index, std::size_t count) {
    throw InvalidArgumentError(std::string(what) + " index " + std::to_string(index) + " outside a list of " +
                               std::to_string(count));
}

} // namespace

namespace {

std::uint64_t NextSerial() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

} // namespace

CVarnelDoc::CVarnelDoc() : serial_(NextSerial()) {
    // The default sound of every voice comes from the playback library's default port.
    TuneVoiceSettings defaults;
    FetchDefaultSoundSettings(defaults);
    for (TuneVoiceSettings& settings : voiceSettings_) {
        settings = defaults;
    }
    if (const CVarnelApp* app = GetVarnelApp()) {
        exportChordDescription_ = app->GetMyProfileInt("Export", "Chord_Description", 1) != 0 ? 1 : 0;
    }
}

CVarnelDoc::CVarnelDoc(SnapshotTag) : serial_(NextSerial()), isSnapshot_(true) {
    for (TuneVoiceSettings& settings : voiceSettings_) {
        settings.Init();
    }
}

CVarnelDoc::~CVarnelDoc() {
    // A playing document first stops its playback and waits for the tick that may be running.
    playbackSession_.reset();
}

void CVarnelDoc::SetPlaybackSession(std::unique_ptr<PlaybackSession> session) {
    playbackSession_ = std::move(session);
}

void CVarnelDoc::FetchDefaultSoundSettings(TuneVoiceSettings& settings) const {
    TuneRequest request;
    const CVarnelApp* app = GetVarnelApp();
    if (app != nullptr) {
        app->GetBrvtune().GetTuneRequest(-1, request);
    }
    settings = request.settings;
    if (settings.GetDeviceName().empty()) {
        int program = request.settings.program;
        if (program >= 128) {
            program = 0;
        }
        // The request names its instrument in the sound-name field.
        const std::string instrument = request.settings.GetSoundName();
        if (app != nullptr) {
            app->LookupInstrument(instrument, program, settings);
        } else {
            settings.Init();
            settings.program = program;
            settings.SetDeviceName(instrument);
        }
    }
}

bool CVarnelDoc::OnNewDocument() {
    TuneVoiceSettings defaults;
    FetchDefaultSoundSettings(defaults);
    for (int v = 0; v < kVoiceCount; ++v) {
        voiceSettings_[v] = defaults;
        volume_[v] = 100;
        ClearVoice(v);
    }
    key_ = Tonart();
    DeleteAllFunktionen();
    DeleteAllTaktstriche();
    modcount_ = 0;
    tempo_ = kDefaultTempo;
    pageWidth_ = kDefaultPageWidth;
    pageHeight_ = kDefaultPageHeight;
    title_ = LoadStringText(kNoTitleStringId);
    numerator_ = 4;
    denominator_ = 4;
    maxline_ = 0;
    busy_ = 0;
    PushUndo(kUndoNewDocument);
    UpdateAllViews();
    return true;
}

void CVarnelDoc::CopyFrom(const CVarnelDoc& source) {
    if (&source == this) {
        return;
    }
    for (int v = 0; v < kVoiceCount; ++v) {
        voiceSettings_[v] = source.voiceSettings_[v];
        volume_[v] = source.volume_[v];
        CopyVoiceFrom(source, v);
    }
    modcount_ = source.modcount_;
    maxline_ = source.maxline_;
    tempo_ = source.tempo_;
    title_ = source.title_;
    numerator_ = source.numerator_;
    denominator_ = source.denominator_;
    key_ = source.key_;
    pageWidth_ = source.pageWidth_;
    pageHeight_ = source.pageHeight_;
    cursorIndex_ = source.cursorIndex_;
    currentVoice_ = source.currentVoice_;

    // Shared until one side changes a symbol: an undo snapshot costs a pointer per symbol.
    funktionen_ = source.funktionen_;

    annotationTexts_ = source.annotationTexts_;
    annotationIndex_.clear();
    for (int n = 0; n < static_cast<int>(annotationTexts_.size()); ++n) {
        annotationIndex_.emplace(annotationTexts_[static_cast<std::size_t>(n)], n);
    }
    noNoteAnnotations_ = source.noNoteAnnotations_;
    noteAnnotationsDrawn_ = source.noteAnnotationsDrawn_;

    // The bar lines are replaced before accidentals and ties are refreshed, so that the refresh sees
    // the copied bars. A snapshot is only ever read back through CopyFrom, which refreshes then, so
    // it skips the refresh.
    const bool labelled = std::any_of(source.taktstriche_.begin(), source.taktstriche_.end(),
                                      [](const CTaktstrich& barLine) { return !barLine.label.empty(); });
    if (!labelled) {
        // Nothing to leave behind: shared until one side changes a bar line, like the symbols.
        taktstriche_ = source.taktstriche_;
    } else {
        taktstriche_.clear();
        taktstriche_.reserve(source.taktstriche_.size());
        for (const CTaktstrich& barLine : source.taktstriche_) {
            taktstriche_.emplace_back(barLine); // the copy constructor leaves the label behind
        }
    }
    if (!isSnapshot_) {
        RefreshAccidentalsAndTies();
    }
    openingTaktstrich_.label = source.openingTaktstrich_.label;
    labelsPresent_ = source.labelsPresent_;
    coloursPresent_ = source.coloursPresent_;
    lastActionCode_ = source.lastActionCode_;
}

int CVarnelDoc::CopyVoiceFrom(const CVarnelDoc& source, int v) {
    if (!IsVoice(v)) {
        return 0;
    }
    // Shared until one side changes it: an undo snapshot costs nothing per element.
    voices_.ShareVoice(v, source.voices_);
    return GetNotePauseCount(v);
}

void CVarnelDoc::ClearVoice(int v) {
    if (IsVoice(v)) {
        voices_[v].clear();
    }
}

void CVarnelDoc::DeleteAllFunktionen() {
    funktionen_.clear();
}

// ---- Views ----

void CVarnelDoc::AddView(DocumentView* view) {
    if (view != nullptr && std::find(views_.begin(), views_.end(), view) == views_.end()) {
        views_.push_back(view);
    }
}

void CVarnelDoc::RemoveView(DocumentView* view) {
    std::erase(views_, view);
}

void CVarnelDoc::UpdateAllViews() {
    for (DocumentView* view : views_) {
        view->OnDocumentUpdate();
    }
}

// ---- Path ----

void CVarnelDoc::SetPathName(const std::string& path, bool addToRecentFiles) {
    pathName_ = path;
    pathProposed_ = false;
    // The file title is the file name without its folder (backslashes of stored paths count too)
    // and without its extension.
    const std::string fileName = std::filesystem::path(path).filename().string();
    const std::size_t slash = fileName.find_last_of('\\');
    const std::string title =
        std::filesystem::path(slash == std::string::npos ? fileName : fileName.substr(slash + 1))
            .stem()
            .string();
    if (!title.empty()) {
        windowTitle_ = title;
        std::transform(windowTitle_.begin(), windowTitle_.end(), windowTitle_.begin(), [](unsigned char c) {
            return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        });
    }
    if (addToRecentFiles) {
        if (CVarnelApp* app = GetVarnelApp()) {
            app->AddToRecentFileList(path);
        }
    }
}

void CVarnelDoc::ProposePathName(const std::string& path) {
    SetPathName(path, false);
    pathProposed_ = true;
}

bool CVarnelDoc::MaySaveToPathUnasked() const {
    if (pathName_.empty()) {
        return false;
    }
    if (!pathProposed_) {
        return true;
    }
    // Any entry of that name counts, a link or a file that cannot be read too: a save would replace it.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(pathName_, error);
    return !error ? !std::filesystem::exists(status) : error == std::errc::no_such_file_or_directory;
}

// ---- Accessors ----

int CVarnelDoc::GetNotePauseCount(int v) const {
    return IsVoice(v) ? static_cast<int>(voices_[v].size()) : 0;
}

CNotePause& CVarnelDoc::GetNotePause(int v, int i) {
    if (!IsIndex(v, i)) {
        ThrowOutside("element", i, IsVoice(v) ? std::as_const(voices_)[v].size() : 0);
    }
    return voices_.At(v, static_cast<std::size_t>(i));
}

const CNotePause& CVarnelDoc::GetNotePause(int v, int i) const {
    if (!IsIndex(v, i)) {
        ThrowOutside("element", i, IsVoice(v) ? voices_[v].size() : 0);
    }
    return voices_[v][static_cast<std::size_t>(i)];
}

CAbstractFunktion& CVarnelDoc::GetFunktion(int n) {
    if (n < 0 || n >= GetFunktionCount()) {
        ThrowOutside("symbol", n, funktionen_.size());
    }
    return *funktionen_[static_cast<std::size_t>(n)];
}

const CAbstractFunktion& CVarnelDoc::GetFunktion(int n) const {
    // Read through the const handle: a symbol shared with the undo history is not copied for a read.
    if (n < 0 || n >= GetFunktionCount()) {
        ThrowOutside("symbol", n, funktionen_.size());
    }
    return *funktionen_[static_cast<std::size_t>(n)];
}

void CVarnelDoc::GetTaktart(int& numerator, int& denominator) const {
    numerator = numerator_;
    denominator = denominator_;
}

void CVarnelDoc::SetTimeSignature(int numerator, int denominator) {
    // A denominator of 0 or below would divide by zero wherever a bar length is computed.
    if (denominator <= 0) {
        return;
    }
    PushUndo(kUndoTimeSignature);
    numerator_ = static_cast<int8_t>(numerator);
    denominator_ = static_cast<int8_t>(denominator);
    SetModifiedFlag(true);
}

int CVarnelDoc::GetBarLength16() const {
    if (numerator_ > 0 && denominator_ > 0) {
        return numerator_ * 16 / denominator_;
    }
    if (numerator_ < 0) {
        return 16; // common time and alla breve
    }
    return 0;
}

int CVarnelDoc::GetBarLength48() const {
    return GetBarLength16() * 48 / 16;
}

void CVarnelDoc::SetScoreTitle(const std::string& title) {
    PushUndo(kUndoTitle);
    title_ = title;
    SetModifiedFlag(true);
}

void CVarnelDoc::SetPageSize(int width, int height) {
    pageWidth_ = std::max(width, kMinPageWidth);
    pageHeight_ = std::max(height, kMinPageHeight);
}

bool CVarnelDoc::IsEmpty() const {
    for (int v = 0; v < kVoiceCount; ++v) {
        if (!voices_[v].empty()) {
            return false;
        }
    }
    return funktionen_.empty();
}

int CVarnelDoc::GetScoreLength() const {
    int longest = 0;
    for (int v = 0; v < kVoiceCount; ++v) {
        longest = std::max(longest, GetVoiceLength(v));
    }
    return longest;
}

int CVarnelDoc::GetVoiceLength(int v) const {
    if (!IsVoice(v)) {
        return 0;
    }
    int sum = 0;
    for (const CNotePause& element : voices_[v]) {
        if (element.length > 0) {
            sum += element.length;
        }
    }
    return sum;
}

int CVarnelDoc::GetTonicPitchClass() const {
    return GetKeyTonicPitchClass(key_);
}

std::string CVarnelDoc::GetKeyName() const {
    return GetKeyNameOf(key_);
}

void CVarnelDoc::GetKeyAlterations(int8_t alterations[7]) const {
    FillKeyAlterations(alterations, key_.accidentals);
}

TuneVoiceSettings& CVarnelDoc::GetVoiceSettings(int v) {
    return voiceSettings_[std::clamp(v, 0, kVoiceCount - 1)];
}

const TuneVoiceSettings& CVarnelDoc::GetVoiceSettings(int v) const {
    return voiceSettings_[std::clamp(v, 0, kVoiceCount - 1)];
}

int CVarnelDoc::GetVolume(int v) const {
    return IsVoice(v) ? volume_[v] : 0;
}

void CVarnelDoc::SetVolume(int v, int volume) {
    if (IsVoice(v)) {
        volume_[v] = volume;
    }
}
