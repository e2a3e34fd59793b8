// The score document's file: opening and saving, the current scrambled XML form and its header.
#include "document/CVarnelDoc.h"
#include "document/DocFileContents.h"
#include "document/DocXmlReader.h"
#include "document/ScoreObjectXml.h"
#include "document/Scrambler.h"
#include "model/app/CMainFrame_t.h"
#include "model/app/CVarnelApp.h"
#include "model/app/MessageBox.h"
#include "model/app/StringTable.h"
#include "model/xml/XMLConverter.h"
#include "model/xml/XmlNumber.h"
#include "model/xml/XmlWriter.h"
#include "platform/WholeFile.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

namespace {

constexpr int kNoVarnelFileStringId = 61223;
constexpr int kErrorInVarnelFileStringId = 61224;
constexpr int kFileNotSavedStringId = 61231;
constexpr int kFileNotReadStringId = 61232;

/// The plain header of the current form: the product word and a blank, version "12.0", subversion "08".
constexpr std::string_view kHeaderWord = "varnel ";
constexpr std::string_view kVersion = "12.0";
constexpr std::string_view kSubversion = "08";
constexpr std::size_t kHeaderSize = 13;
static_assert(kHeaderWord.size() + kVersion.size() + kSubversion.size() == kHeaderSize);

/// The largest document file read. The fullest score the document can hold (four voices and the
/// symbol row at their limits) takes about 25 MB; the bound keeps a damaged or foreign file from
/// building an element tree of many gigabytes.
constexpr std::size_t kMaxDocumentFileBytes = 32u * 1024u * 1024u;

/// Room reserved for the file text: a little more than the settings and one note take, so that the
/// text of a full score is written without growing.
constexpr std::size_t kExpectedSettingsBytes = 8192;
constexpr std::size_t kExpectedElementBytes = 280;

/// The message of stringId with the path, and on a line of its own the reason the file layer gave.
void ShowFileMessage(int stringId, const std::string& path, const std::string& reason = {}) {
    std::string text = std::string(LoadStringText(stringId)) + ": " + path;
    if (!reason.empty()) {
        text += "\n" + reason;
    }
    ShowMessageBox(text, kMbIconExclamation | kMbOk, 0);
}

/// The main frame keeps the folder of the file as its working folder (the file dialogs here do not
/// change the process's current directory, so the folder is taken from the path).
void SetWorkingDirOf(const std::string& path) {
    CVarnelApp* app = GetVarnelApp();
    CMainFrame_t* frame = app != nullptr ? app->GetMainFrame() : nullptr;
    if (frame == nullptr) {
        return;
    }
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    frame->SetWorkingDir((error ? std::filesystem::path(path) : absolute).parent_path().string());
}

XMLNode* AddVoiceElement(XMLNode& parent, std::string name, int voice, std::string text) {
    XMLNode* element = parent.AddElement(std::move(name), std::move(text));
    SetIntAttribute(*element, "voice", voice);
    return element;
}

} // namespace

// The settings part of the file: everything up to and including the tempo. SaveToBytes writes the
// voices, symbols and bar lines after it as it goes, which spares a tree of a million elements.
std::unique_ptr<XMLNode> CVarnelDoc::MakeFileTree() const {
    auto root = std::make_unique<XMLNode>("varnel");
    root->SetAttribute("version", std::string(kVersion));
    root->SetAttribute("subversion", std::string(kSubversion));
    root->AddElement("title", title_);
    XMLNode* size = root->AddElement("size");
    SetIntAttribute(*size, "x", pageWidth_);
    SetIntAttribute(*size, "y", pageHeight_);
    root->AddElement("takt", FormatDecimal(numerator_) + "/" + FormatDecimal(denominator_));
    root->AddElement("base_key", FormatDecimal(key_.accidentals) + (key_.minor != 0 ? ",moll" : ",dur"));
    AddNumberChild(*root, "time_resolution", kFileTimeResolution);
    AddNumberChild(*root, "maxline", maxline_);
    AddNumberChild(*root, "modcount", modcount_);
    AddNumberChild(*root, "functiondisp", GetFunktionDisplayMode());
    root->AddChild(kompPar_.WriteXML());
    root->AddChild(varPar_.WriteXML());
    root->AddChild(canonPar_.WriteXML());
    root->AddChild(fugenPar_.WriteXML());
    root->AddChild(tonsatzAmbitus_.WriteXml(TonsatzAmbitus::kElementName));
    root->AddChild(variationsAmbitus_.WriteXml(VariationsAmbitus::kElementName));
    root->AddChild(kontrapunktAmbitus_.WriteXml(KontrapunktAmbitus::kElementName));
    for (int v = 0; v < kVoiceCount; ++v) {
        AddVoiceElement(*root, "instrument", v, FormatDecimal(voiceSettings_[v].program));
        AddVoiceElement(*root, "device", v, voiceSettings_[v].GetDeviceName());
        AddVoiceElement(*root, "sound", v, voiceSettings_[v].GetSoundName());
    }
    for (int v = 0; v < kVoiceCount; ++v) {
        AddVoiceElement(*root, "volume", v, FormatDecimal(volume_[v]));
    }
    AddNumberChild(*root, "tempo", tempo_);
    return root;
}

std::string CVarnelDoc::SaveToBytes() const {
    // The plain header and the XML text are written into one string, which is encoded and scrambled
    // where it lies.
    XmlWriter writer(
        0, std::string(kHeaderWord).append(kVersion).append(kSubversion).append(XMLConverter::Prolog(false)));
    std::size_t elements = taktstriche_.size() + 4 * funktionen_.size();
    for (int v = 0; v < kVoiceCount; ++v) {
        elements += voices_[v].size();
    }
    writer.Reserve(kExpectedSettingsBytes + kExpectedElementBytes * elements);
    const std::unique_ptr<XMLNode> settings = MakeFileTree();
    writer.StartElement(settings->GetName());
    for (const XMLAttribute& attribute : settings->GetAttributes()) {
        writer.Attribute(attribute.name, attribute.value);
    }
    for (int i = 0; i < settings->GetChildCount(); ++i) {
        writer.Tree(*settings->GetChild(i)->AsElement());
    }
    for (int v = 0; v < kVoiceCount; ++v) {
        writer.StartElement("notes");
        writer.IntAttribute("voice", v);
        for (const CNotePause& element : voices_[v]) {
            WriteNoteXML(writer, element);
        }
        writer.EndElement();
    }
    writer.StartElement("functions");
    for (const auto& symbol : funktionen_) {
        writer.Tree(*symbol->WriteXML());
    }
    writer.EndElement();
    writer.StartElement("texts");
    writer.EndElement();
    writer.StartElement("bar_lines");
    for (const CTaktstrich& barLine : taktstriche_) {
        WriteTaktstrichXML(writer, barLine);
    }
    writer.EndElement();
    writer.EndElement();
    std::string bytes = XMLConverter::EncodeFile(writer.Take(), false);
    // XML cannot carry a zero character, and a zero byte would end the scrambled text: a NUL that
    // found its way into a title or a symbol text is dropped.
    if (bytes.find('\0') != std::string::npos) {
        std::erase(bytes, '\0');
    }
    ScrambleText(bytes, kHeaderSize);
    return bytes;
}

std::string CVarnelDoc::GetSettingsText() const {
    // The layout pass's own values change whenever the score is laid out, never by a command.
    constexpr std::string_view kLayoutValues[] = {"maxline", "modcount"};
    const std::unique_ptr<XMLNode> settings = MakeFileTree();
    XmlWriter writer;
    writer.StartElement(settings->GetName());
    for (int i = 0; i < settings->GetChildCount(); ++i) {
        const XMLNode& child = *settings->GetChild(i)->AsElement();
        if (std::find(std::begin(kLayoutValues), std::end(kLayoutValues), child.GetName()) ==
            std::end(kLayoutValues)) {
            writer.Tree(child);
        }
    }
    return writer.Take();
}

bool CVarnelDoc::OnSaveDocument(const std::string& path) {
    SetWorkingDirOf(path);
    std::string reason;
    if (!platform::WriteFileAtomically(path, SaveToBytes(), &reason)) {
        ShowFileMessage(kFileNotSavedStringId, path, reason);
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

bool CVarnelDoc::OnOpenDocument(const std::string& path) {
    SetWorkingDirOf(path);
    const platform::FileReadResult file = platform::ReadWholeFile(path, kMaxDocumentFileBytes);
    if (file.status != platform::FileReadResult::Status::kOk) {
        ShowFileMessage(kFileNotReadStringId, path, file.error);
        return false;
    }
    return LoadFromBytes(file.bytes, path);
}

bool CVarnelDoc::LoadFromBytes(std::string_view bytes, const std::string& path) {
    if (IsLegacyFile(bytes)) {
        return ReadLegacyFile(bytes, path);
    }
    // The current form hides its text behind the header; anything else is taken as plain XML. Either
    // text ends at its first zero byte.
    // Plain XML is parsed where it lies; the hidden text is unscrambled into a copy.
    const bool scrambled = bytes.starts_with(kHeaderWord);
    std::string_view text = scrambled ? bytes.substr(std::min(bytes.size(), kHeaderSize)) : bytes;
    std::string unscrambled;
    if (scrambled) {
        unscrambled = UnscrambledCopy(text);
        text = unscrambled;
    } else {
        text = text.substr(0, text.find('\0'));
    }
    // The notes are read as the parser meets them; the tree keeps the rest.
    FileNoteStream notes;
    const std::unique_ptr<XMLNode> root = XMLConverter::Parse(text, nullptr, &notes);
    if (root == nullptr) {
        ShowFileMessage(kNoVarnelFileStringId, path);
        return false;
    }
    DocFileContents contents;
    StartFileContents(contents);
    if (!ReadDocumentXml(*root, &notes, contents) || !CheckFileContents(contents)) {
        ShowFileMessage(kErrorInVarnelFileStringId, path);
        return false;
    }
    TakeFileContents(std::move(contents), false);
    return true;
}

void CVarnelDoc::StartFileContents(DocFileContents& contents) const {
    contents.displayMode = displayMode_;
    contents.kompPar = kompPar_;
    contents.varPar = varPar_;
    contents.canonPar = canonPar_;
    contents.fugenPar = fugenPar_;
    contents.tonsatzAmbitus = tonsatzAmbitus_;
    contents.variationsAmbitus = variationsAmbitus_;
    contents.kontrapunktAmbitus = kontrapunktAmbitus_;
}

void CVarnelDoc::TakeFileContents(DocFileContents&& contents, bool legacy) {
    // The old score's annotations and highlights go first, while their views can still drop them.
    ClearNoteAnnotations();
    ClearFunktionAnnotations();
    title_ = std::move(contents.title);
    SetPageSize(contents.pageWidth, contents.pageHeight);
    numerator_ = static_cast<int8_t>(contents.numerator);
    denominator_ = static_cast<int8_t>(contents.denominator);
    key_ = contents.key;
    maxline_ = contents.maxline;
    modcount_ = contents.modcount;
    displayMode_ = contents.displayMode;
    tempo_ = contents.tempo;
    for (int v = 0; v < kVoiceCount; ++v) {
        voiceSettings_[v] = contents.voiceSettings[v];
        volume_[v] = contents.volume[v];
        voices_[v] = std::move(contents.voices[v]);
    }
    kompPar_ = contents.kompPar;
    varPar_ = contents.varPar;
    canonPar_ = contents.canonPar;
    fugenPar_ = contents.fugenPar;
    tonsatzAmbitus_ = contents.tonsatzAmbitus;
    variationsAmbitus_ = contents.variationsAmbitus;
    kontrapunktAmbitus_ = contents.kontrapunktAmbitus;
    funktionen_.clear();
    funktionen_.reserve(contents.funktionen.size());
    for (std::unique_ptr<CAbstractFunktion>& symbol : contents.funktionen) {
        funktionen_.emplace_back(std::move(symbol));
    }
    taktstriche_ = std::move(contents.taktstriche);
    openingTaktstrich_.label.clear();

    if (legacy) {
        // The older forms store no ties; the pitches follow from the writing alone.
        ApplyAccidentals(0);
    } else {
        RefreshAccidentalsAndTies();
    }
    // The next clearing of note colours and bar-line labels must run, whatever they were before.
    coloursPresent_ = 1;
    labelsPresent_ = 1;

    // The history of the score that was here does not apply to the one read: it starts afresh with
    // the read score as its first snapshot, as for a new document.
    DeleteUndoSnapshots();
    lastActionCode_ = 0;
    undoPosition_ = -1;
    busy_ = 0;
    PushUndo(kUndoNewDocument);
    SetModifiedFlag(false);
    UpdateAllViews();
}
