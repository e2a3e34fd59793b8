// The batch requests: list the styles, compose a score over a melody, analyse a four-voice score.
#include "exchange/requests/ScoreRequestProcessor.h"

#include "compose/ComposeDriver.h"
#include "compose/ComposeFrame.h"
#include "compose/ComposeServices.h"
#include "document/CVarnelDoc.h"
#include "document/CommandGuard.h"
#include "exchange/notation/SourceVoices.h"
#include "exchange/requests/AnalysisGaps.h"
#include "exchange/requests/RequestOptions.h"
#include "exchange/requests/RequestScoreFiles.h"
#include "exchange/requests/RequestWords.h"
#include "model/app/CVarnelApp.h"
#include "model/values/Tonart.h"
#include "model/xml/XMLConverter.h"
#include "model/xml/XMLNode.h"
#include "platform/WholeFile.h"
#include "styles/Stilliste.h"
#include "view/layout/DrawScore.h"

#include <optional>
#include <system_error>
#include <utility>

namespace {

namespace fs = std::filesystem;

constexpr int kJazz = CVarnelDoc::kJazz;
constexpr int kFunctionTheory = CVarnelDoc::kFunctionTheory;
constexpr int kJazzScheme = 3;

/// The display mode of "chord-representation" when the input has it, else `otherwise`; nothing
/// means "none": no symbols in the result.
std::optional<int> DisplayModeOf(const XMLNode& input, int otherwise) {
    if (const std::string* word = input.GetAttribute("chord-representation")) {
        return ChordRepresentationWord(*word);
    }
    return otherwise;
}

/// Whether voice v (any voice for -1) holds a note: a melody of rests, or one whose every note the
/// reader dropped, gives nothing to compose over or analyse.
bool HasNotes(const CVarnelDoc& doc, int v) {
    for (int w = 0; w < CVarnelDoc::kVoiceCount; ++w) {
        for (int i = 0; (v < 0 || v == w) && i < doc.GetNotePauseCount(w); ++i) {
            const CNotePause& element = doc.GetNotePause(w, i);
            if (!element.IsRest() && element.length > 0) {
                return true;
            }
        }
    }
    return false;
}

/// Where the file gives a voice beyond soprano, alto, tenor and bass.
std::string UnreadVoiceText(const NotationUnreadVoice& unread) {
    const std::string staff = "staff " + std::to_string(unread.staff + 1);
    if (unread.beyondOffered) {
        return "the score holds more voices than are read: voice " + std::to_string(unread.voice + 1) +
               " of " + staff + " holds notes in the system beginning in bar " + std::to_string(unread.bar) +
               "; a staff is read with at most " + std::to_string(kMaxVoicesPerStaff) +
               " voices, a system with at most " + std::to_string(kMaxMappedStaves) + " staves";
    }
    return "the score holds " + std::to_string(unread.voices) +
           " voices, more than soprano, alto, tenor and bass: in bar " + std::to_string(unread.bar) +
           (unread.note > 0
                ? " a chord of " + staff + " holds " + std::to_string(unread.chordNotes) + " notes"
                : " a fifth voice begins: voice " + std::to_string(unread.voice + 1) + " of " + staff);
}

} // namespace

ScoreRequestProcessor::ScoreRequestProcessor(const fs::path& requestPath, ComposeServices& services,
                                             RequestScoreFiles& files)
    : requestFileName_(requestPath.filename().string()), services_(services), files_(files) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(requestPath, ec);
    requestFolder_ = ec ? requestPath.parent_path() : absolute.parent_path();
}

ScoreRequestProcessor::~ScoreRequestProcessor() = default;

void ScoreRequestProcessor::Process(XMLNode* request) {
    if (request == nullptr) {
        return;
    }
    resultPath_.clear();
    // A reply sent again as a request gets a fresh reply; everything else in it stays.
    request->RemoveChildren("output");
    request->RemoveChildren("error");
    const std::optional<std::string> failure =
        RunGuardedCommand([this] { return doc_.get(); }, [&] { RunOperation(*request); });
    if (failure) {
        // Half a reply would read as an answer: only the error stays.
        request->RemoveChildren("output");
        request->RemoveChildren("error");
        resultPath_.clear();
        AddError(*request, kRequestFailed, "command failed: " + *failure);
    }
}

void ScoreRequestProcessor::RunOperation(XMLNode& request) {
    const std::string& operation = request.GetName();
    if (operation == "get-harmonization-styles") {
        GetHarmonizationStyles(request);
    } else if (operation == "compose-score") {
        ComposeScore(request);
    } else if (operation == "analyze-score") {
        AnalyzeScore(request);
    } else {
        AddError(request, kRequestUnsupported, "unsupported operation: " + operation);
    }
}

void ScoreRequestProcessor::GetHarmonizationStyles(XMLNode& request) {
    auto output = std::make_unique<XMLNode>("output");
    XMLNode* styles = output->AddElement("harmonization-styles");
    const Stilliste& catalogue = services_.stilliste;
    for (int i = 0; i < catalogue.GetCount(); ++i) {
        styles->AddElement("style", catalogue.GetAt(i).name);
    }
    request.AddChild(std::move(output));
    AddError(request, kRequestDone, "");
}

void ScoreRequestProcessor::ComposeScore(XMLNode& request) {
    const XMLNode* input = request.FindChild("input");
    if (input == nullptr) {
        AddError(request, kRequestMissingInput, "missing input node");
        return;
    }
    const std::string* voiceWord = input->GetAttribute("melody-voice");
    const int melodyVoice = voiceWord != nullptr ? MelodyVoiceWord(*voiceWord) : 0;
    if (!LoadInput(request, *input, melodyVoice)) {
        return;
    }
    if (!HasNotes(*doc_, melodyVoice)) {
        AddError(request, kRequestNoMelody, "no melody notes");
        return;
    }
    if (const XMLNode* options = input->FindChild("compose-options")) {
        ApplyComposeOptions(*options, doc_->GetKompPar());
    }
    if (const XMLNode* ranges = input->FindChild("voices-range")) {
        ApplyVoiceRanges(*ranges, doc_->GetTonsatzAmbitus());
    }
    // Without a word the style decides: jazz symbols for a jazz style of the catalogue. A name missing
    // from the catalogue composes with the fallback style and writes function theory.
    const Stilliste& catalogue = services_.stilliste;
    const int style = catalogue.FindStil(doc_->GetKompPar().style);
    const bool jazzStyle = style >= 0 && catalogue.GetAt(style).akkordschema == kJazzScheme;
    const std::optional<int> mode = DisplayModeOf(*input, jazzStyle ? kJazz : kFunctionTheory);
    if (mode) {
        doc_->SetFunktionDisplayMode(*mode);
    }
    int start = 0;
    int end = 0;
    GetComposeRangeAll(*doc_, melodyVoice, start, end);
    ComposeDriver driver(*doc_, services_, ui_);
    const int composed = driver.OnTonsatzKomponieren(melodyVoice, start, end);
    if (composed == kComposeNoStyle) {
        const std::string why = ComposeDriver::StyleProblem();
        AddError(request, kRequestNoStyle,
                 why.empty() ? "missing style network" : "missing style network: " + why);
        return;
    }
    if (composed == kComposeNoChord) {
        AddError(request, kRequestNoChord, "no chord could be determined");
        return;
    }
    // A mode the style has no networks for was composed with the fallback style: the reply says so, as
    // the window does.
    WriteOutput(request, input->FindChild("brvx-file"), mode.has_value(), ComposeDriver::StyleNotice());
}

void ScoreRequestProcessor::AnalyzeScore(XMLNode& request) {
    const XMLNode* input = request.FindChild("input");
    if (input == nullptr) {
        AddError(request, kRequestMissingInput, "missing input node");
        return;
    }
    if (!LoadInput(request, *input, RequestScoreFiles::kReaderOrder)) {
        return;
    }
    if (!HasNotes(*doc_, -1)) {
        AddError(request, kRequestNoMelody, "no melody notes");
        return;
    }
    const int scheme = ApplyAnalyzeOptions(input->FindChild("analyze-options"), doc_->GetKompPar());
    const std::optional<int> mode = DisplayModeOf(*input, scheme == kJazzScheme ? kJazz : kFunctionTheory);
    if (mode) {
        doc_->SetFunktionDisplayMode(*mode);
    }
    int start = 0;
    int end = 0;
    GetComposeRangeAll(*doc_, GetAppMelodyVoice(), start, end);
    // The pass gives every note column its symbol, which the analysis then fills.
    LayoutScore(*doc_);
    ComposeDriver(*doc_, services_, ui_).HarmonischeAnalyseForRequest(scheme, start, end);
    // A reply of 0 says every bar was described: bars left without a description are named, and a
    // score with no harmony at all gets no result that would look like an analysis.
    const AnalysisGaps gaps = FindAnalysisGaps(*doc_, start, end);
    if (gaps.nothingDescribed) {
        AddError(request, kRequestNoHarmony, gaps.text);
        return;
    }
    WriteOutput(request, input->FindChild("brvx-file"), mode.has_value(), gaps.text);
}

bool ScoreRequestProcessor::LoadInput(XMLNode& request, const XMLNode& input, int melodyVoice) {
    readReport_ = NotationReadReport();
    const XMLNode* file = input.FindChild("brvx-file");
    const XMLNode* tree = input.FindChild("brvx-tree");
    std::string problem;
    if (file != nullptr && !LoadInputFile(*file, melodyVoice, problem)) {
        // The code and its text stay as callers know them for a missing file; anything else says why.
        AddError(request, kRequestFileUnreadable,
                 problem == "it does not exist" ? "brvx file does not exist"
                                                : "brvx file cannot be read: " + problem);
        return false;
    }
    if (tree != nullptr && !LoadInputTree(*tree, melodyVoice)) {
        AddError(request, kRequestInvalidTree, "invalid brvx tree");
        return false;
    }
    if (file == nullptr && tree == nullptr) {
        AddError(request, kRequestMissingInput, "missing brvx input");
        return false;
    }
    // A voice cut to what the score holds would be answered as if it were the whole.
    if (const int v = readReport_.TooLongVoice(); v >= 0) {
        const std::string voice = melodyVoice >= 0 ? "the melody" : "the " + std::string(VoiceWordOf(v));
        AddError(request, kRequestTooLong,
                 voice + " has " + std::to_string(readReport_.elements[static_cast<std::size_t>(v)]) +
                     " notes; a score holds at most " + std::to_string(CVarnelDoc::kVoiceCapacity));
        return false;
    }
    // A voice the score has no room for would be lost, and the others read into the wrong voices.
    if (const NotationUnreadVoice& unread = readReport_.unreadVoice; unread.bar > 0) {
        AddError(request, kRequestTooManyVoices, UnreadVoiceText(unread));
        return false;
    }
    // Notes of chords that cannot be told apart would be analysed or composed over in the wrong voices.
    if (readReport_.unevenChordBar > 0) {
        AddError(request, kRequestVoicesUnclear,
                 "the score's voices cannot be told apart: in bar " +
                     std::to_string(readReport_.unevenChordBar) +
                     " a chord holds fewer notes than the voices read from it");
        return false;
    }
    // A note dropped or a rest in its place would be answered as if the score were the file's.
    if (readReport_.unheld) {
        AddError(request, kRequestNotHeld,
                 "bar " + std::to_string(readReport_.unheld.bar) + ": " + readReport_.unheld.what);
        return false;
    }
    // The harmony weighs the beats by the score's one metre.
    if (readReport_.metreChange) {
        AddError(request, kRequestMetreChange,
                 std::string(melodyVoice >= 0 ? "the melody" : "the score") + " changes metre in bar " +
                     std::to_string(readReport_.metreChange.bar) + " (" + readReport_.metreChange.what +
                     "); a score has one metre");
        return false;
    }
    if (const XMLNode* minor = input.FindChild("minor")) {
        Tonart key = doc_->GetKey();
        key.minor = minor->GetText() == "true" ? 1 : 0;
        doc_->SetKey(key);
    }
    return true;
}

bool ScoreRequestProcessor::LoadInputFile(const XMLNode& element, int melodyVoice, std::string& problem) {
    const fs::path path = CombinePath(requestFolder_.string(), element.GetText());
    NewDocument();
    // The reader inserts bar lines through document operations; busy, they take no undo snapshots.
    doc_->SetBusy(true);
    const bool read = files_.ReadFile(*doc_, path, melodyVoice, problem, readReport_);
    doc_->SetBusy(false);
    return read;
}

bool ScoreRequestProcessor::LoadInputTree(const XMLNode& element, int melodyVoice) {
    // The reader reads a `score` element and nothing else: any other first child is no score.
    const XMLNode* score = element.GetChildCount() > 0 ? element.GetChild(0)->AsElement() : nullptr;
    if (score == nullptr || score->GetName() != "score") {
        return false;
    }
    NewDocument();
    doc_->SetBusy(true);
    files_.ReadTree(*doc_, *score, melodyVoice, readReport_);
    doc_->SetBusy(false);
    return true;
}

void ScoreRequestProcessor::NewDocument() {
    doc_.reset();
    doc_ = std::make_unique<CVarnelDoc>();
}

void ScoreRequestProcessor::WriteOutput(XMLNode& request, const XMLNode* inputFile, bool symbols,
                                        const std::string& note) {
    auto output = std::make_unique<XMLNode>("output");
    if (inputFile != nullptr) {
        const std::optional<std::string> name = ResultName(inputFile->GetText());
        if (!name) {
            return;
        }
        LayoutScore(*doc_);
        const fs::path path = CombinePath(requestFolder_.string(), *name);
        // A reply must never name a result that is not there, nor one that reads back as another score.
        std::string problem;
        if (!files_.WriteFile(*doc_, path, symbols, problem)) {
            AddError(request, kRequestResultNotWritten,
                     "result file could not be written" + (problem.empty() ? "" : ": " + problem));
            return;
        }
        resultPath_ = path.lexically_normal();
        output->AddElement("brvx-file", *name);
    } else {
        LayoutScore(*doc_);
        std::string problem;
        std::unique_ptr<XMLNode> tree = files_.BuildTree(*doc_, symbols, problem);
        if (tree == nullptr) {
            AddError(request, kRequestResultNotWritten, "result score could not be written: " + problem);
            return;
        }
        output->AddElement("brvx-tree")->AddChild(std::move(tree));
    }
    request.AddChild(std::move(output));
    AddError(request, kRequestDone, note);
}

void ScoreRequestProcessor::AddError(XMLNode& request, int code, const std::string& text) {
    XMLNode* error = request.AddElement("error", text);
    error->SetAttribute("error-code", std::to_string(code));
}

bool ScoreRequestProcessor::WriteResult(const XMLNode& root, std::string* error) const {
    return platform::WriteFileAtomically(GetReplyPath(), XMLConverter::Write(&root, true), error);
}

fs::path ScoreRequestProcessor::GetReplyPath() const {
    const std::size_t dot = requestFileName_.rfind('.');
    return requestFolder_ / (requestFileName_.substr(0, dot) + "_result.xml");
}

std::string ScoreRequestProcessor::CombinePath(const std::string& folder, std::string_view path) {
    std::string combined(path);
    for (char& c : combined) {
        if (c == '\\') {
            c = '/';
        }
    }
    if (combined.empty()) {
        return folder;
    }
    if (combined.front() == '/' || folder.empty()) {
        return combined;
    }
    return folder.back() == '/' ? folder + combined : folder + "/" + combined;
}

std::optional<std::string> ScoreRequestProcessor::ResultName(std::string_view input) {
    const std::size_t dot = input.rfind('.');
    if (dot == std::string_view::npos) {
        return std::nullopt;
    }
    return std::string(input.substr(0, dot)) + "_result.brvx";
}
