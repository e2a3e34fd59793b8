// The analysis of a style's example scores: the lists, opening and analysing each score.
#include "compose/training/StilTraining.h"

#include "compose/ComposeFrame.h"
#include "compose/ComposeServices.h"
#include "compose/training/PatternFiles.h"
#include "compose/training/ProtocolText.h"
#include "document/CVarnelDoc.h"
#include "document/ScoreLayouter.h"
#include "engine/analysis/Harmonieanalyse.h"
#include "engine/context/Satzkontext.h"
#include "model/app/CVarnelApp.h"
#include "model/app/MessageBox.h"
#include "model/app/StringTable.h"
#include "model/options/SortStringArray.h"
#include "model/options/VarPar.h"
#include "platform/AsciiText.h"
#include "styles/StyleNameHold.h"

#include <filesystem>
#include <system_error>

namespace {

constexpr int kStartAnalysisId = 32973;
constexpr int kFilesAnalysedId = 32974;
constexpr int kTrainingMajorId = 32975;
constexpr int kTestMajorId = 32976;
constexpr int kTrainingMinorId = 32977;
constexpr int kTestMinorId = 32978;
constexpr int kAnalyseTrainingFileId = 32979;
constexpr int kAnalyseTestFileId = 32980;
constexpr int kCannotReadId = 32981;
constexpr int kInvalidFileId = 32982;

constexpr const char* kLineEnd = "\r\n";

// The error_code overload keeps a failing lookup from throwing, so an unreachable path counts as
// no file, just as an empty path or a directory does.
bool IsFile(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

} // namespace

StilTraining::StilTraining(ScoreHost& host, AnalysisProtocol& protocol, std::string networksFolder,
                           ComposeServices* services)
    : host_(host), protocol_(protocol), folder_(std::move(networksFolder)), services_(services) {}

// A score still open is handed back to the host here, so the host must outlive this object.
StilTraining::~StilTraining() {
    CloseScore();
}

// The runner works on a copy, so a refused or failed run leaves the caller's entry untouched,
// whatever names and counts were filled in meanwhile. The copy is written back only after success.
int StilTraining::Analyse(StilEintrag& entry, AnalysisRunner& runner, StyleNameHold* hold) {
    StyleNameHold ownHold;
    StilEintrag working = entry;
    if (!runner.Run(working, hold != nullptr ? *hold : ownHold)) {
        return -1;
    }
    // Without a hold of the caller's, the patterns are the caller's to list.
    ownHold.KeepPatterns();
    entry = working;
    return 0;
}

int StilTraining::AnalyseScores(StilEintrag& entry) {
    protocol_.AppendProtocol(LoadStringText(kStartAnalysisId));
    // Another running copy analysing a style of this name would write the same twins: the claim, or the
    // refusal, comes before anything is written.
    const std::optional<std::string> refusal =
        hold_ != nullptr ? hold_->Claim(folder_, entry.name) : ClaimPatternTwins(folder_, entry.name, false);
    if (refusal) {
        const std::string message = platform::AsSentence(*refusal);
        protocol_.AppendProtocol(message + kLineEnd);
        ShowMessageBox(message, kMbOk | kMbIconExclamation, 0);
        return kNotClaimed;
    }
    // AnalyseLists runs between this reset and the release of the claims. Names left from an
    // earlier call on the same object would otherwise be taken for twins written by this one.
    written_.clear();
    const int result = AnalyseLists(entry);
    // The twins of the lists and modes without a score are no work of this analysis.
    ReleasePatternTwins(folder_, entry.name, written_);
    return result;
}

// The four counts are stored by list, then by mode: training major, training minor, test major,
// test minor. They start at zero because AnalyseList only passes them on to be counted up.
int StilTraining::AnalyseLists(StilEintrag& entry) {
    std::array<std::int32_t, 4>& counts = entry.analysisCounts;
    counts[0] = 0;
    counts[1] = 0;
    AnalyseList(entry, entry.trainingScores, counts[0], counts[1], true);
    if (counts[0] == 0 && counts[1] == 0) {
        return kNoTrainingScore;
    }
    counts[2] = 0;
    counts[3] = 0;
    AnalyseList(entry, entry.testScores, counts[2], counts[3], false);
    std::string summary = LoadStringText(kFilesAnalysedId);
    // The record pairs the lists by mode, unlike the storage order. Counts of {3, 1, 2, 0} give
    // the lines training major 3, test major 2 and training minor 1; the zero gets no line.
    const std::pair<int, std::int32_t> lines[] = {{kTrainingMajorId, counts[0]},
                                                  {kTestMajorId, counts[2]},
                                                  {kTrainingMinorId, counts[1]},
                                                  {kTestMinorId, counts[3]}};
    for (const auto& [id, count] : lines) {
        if (count != 0) {
            summary += training::FormatText(id, {std::to_string(count)});
        }
    }
    protocol_.AppendProtocol(summary);
    // A score that could not be opened is in its list but in no count. Five training scores with
    // counts 3 and 1 make 5 against 4, so the result is kSomeScoresFailed.
    const bool all = entry.trainingScores.GetSize() == counts[0] + counts[1] &&
                     entry.testScores.GetSize() == counts[2] + counts[3];
    return all ? kAllScores : kSomeScoresFailed;
}

bool StilTraining::AnalyseList(StilEintrag& entry, SortStringArray& list, std::int32_t& majorCount,
                               std::int32_t& minorCount, bool training) {
    for (int i = 0; i < list.GetSize(); ++i) {
        // A copy, since OpenScore may rewrite the path. The list element is replaced even when the
        // file was found but the host could not open it.
        std::string path = list.GetAt(i);
        protocol_.AppendProtocol(LoadStringText(training ? kAnalyseTrainingFileId : kAnalyseTestFileId) +
                                 path + kLineEnd);
        const bool opened = OpenScore(path);
        if (path != list.GetAt(i)) {
            list.SetAt(i, path);
        }
        if (!opened) {
            continue;
        }
        // This has to come first: the history source and the choice of mode below both read the
        // context it builds.
        AnalyseScore(entry.komp, entry.akkordschema);
        history_.clear();
        if (training && historySource_) {
            history_ = historySource_(path, *context_);
        }
        // The mode comes from the score's own analysis, so one list can feed both the major and
        // the minor count.
        const bool minor = context_->tonleiter.minor != 0;
        WritePatterns(entry, minor, minor ? minorCount : majorCount, training);
        CloseScore();
    }
    return majorCount + minorCount > 0;
}

bool StilTraining::OpenScore(std::string& path) {
    if (!IsFile(path)) {
        const CVarnelApp* app = GetVarnelApp();
        // The folder and the path are joined as they are, with no separator added.
        const std::string inDataFolder = app != nullptr ? app->GetProgramDataFolder() + path : std::string();
        if (app == nullptr || !IsFile(inDataFolder)) {
            protocol_.AppendProtocol(LoadStringText(kCannotReadId));
            return false;
        }
        path = inDataFolder;
    }
    // The previous score goes before doc_ is overwritten, which keeps at most one open. If the
    // host then returns null, doc_ stays null and a later CloseScore has no document to close.
    CloseScore();
    doc_ = host_.OpenScore(path);
    if (doc_ == nullptr) {
        protocol_.AppendProtocol(LoadStringText(kInvalidFileId) + path + kLineEnd);
        return false;
    }
    host_.UpdateScore(*doc_);
    return true;
}

void StilTraining::AnalyseScore(const KompPar& komp, int chordSchema) {
    host_.SetWaitCursor(true);
    GetComposeRangeAll(*doc_, GetAppMelodyVoice(), start_, end_);
    {
        // The copy keeps start_ as computed for the Extract call below, and the block ends the
        // analysis object before the score is laid out again.
        int from = start_;
        Harmonieanalyse analysis(doc_, komp, from, end_, chordSchema);
        analysis.WriteFunktionen();
    }
    // The pattern context finds the symbols by their places, which writing them has reset.
    if (ScoreLayouter* layouter = GetScoreLayouter()) {
        layouter->LayoutScore(*doc_);
    }
    host_.RepaintScore(*doc_);
    // The pattern context is read as the analysis's own style, without the phrasing question.
    KompPar analysisKomp = komp;
    analysisKomp.style = Harmonieanalyse::kStilName;
    // The earlier value is put back after Extract rather than a plain false, so a warning that was
    // already off stays off.
    const bool warningWasOff = services_ != nullptr && services_->fermataWarningOff;
    if (services_ != nullptr) {
        services_->fermataWarningOff = true;
    }
    // The context is a member because AnalyseList still needs it after this method returns; it
    // lasts until CloseScore.
    context_ = std::make_unique<Satzkontext>(doc_);
    context_->Extract(analysisKomp, VarPar(), start_, end_, chordSchema, Satzkontext::kModusStyleAnalysis);
    if (services_ != nullptr) {
        services_->fermataWarningOff = warningWasOff;
    }
    host_.SetWaitCursor(false);
}

// The context was built on the document, so it is released while the document is still valid.
// Clearing doc_ makes a repeated call harmless, as happens when OpenScore or the destructor
// follows the close in AnalyseList.
void StilTraining::CloseScore() {
    history_.clear();
    if (doc_ != nullptr) {
        context_.reset();
        host_.CloseScore(*doc_);
        doc_ = nullptr;
    }
}
