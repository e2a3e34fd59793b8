// The chorale styles of the data build: their settings, the analysis of the training chorales into
// pattern files and the training of their eight networks.
#include "tools/styledata/ChoraleStyles.h"

#include "compose/training/StilTraining.h"
#include "model/options/StyleNames.h"
#include "styles/StyleFileNames.h"
#include "tools/styledata/ChoraleScoreHost.h"
#include "tools/styledata/MelodyVoiceScope.h"

namespace {

constexpr int kQuarterNote = 4;
constexpr int kBestHarmony = 0;
/// Cadences only where they end at a phrase's fermata.
constexpr int kCadencesAtFermatas = 1;
constexpr int kSopranoMelody = 0;

/// The analysis protocol kept as text, CR LF made LF.
class TextProtocol final : public AnalysisProtocol {
public:
    explicit TextProtocol(std::string& text) : text_(text) {}
    void AppendProtocol(const std::string& text) override {
        for (const char c : text) {
            if (c != '\r') {
                text_ += c;
            }
        }
    }

private:
    std::string& text_;
};

} // namespace

std::vector<ChoraleStyleSettings> ShippedChoraleStyles() {
    // Chosen on the validation part (data/README.md): the best harmony, which takes Bach's chord far
    // more often than the weighted random choice; cadences at fermatas from the rows that agree with
    // Bach; a hidden layer with a weight decay of 1, which generalises better than none or a smaller
    // decay. The two styles differ in the size of the hidden layer.
    ChoraleStyleSettings first;
    first.name = std::string(ChoraleStyleName);
    first.choice = kBestHarmony;
    first.cadence = kCadencesAtFermatas;
    first.epochs = 500;
    first.hiddenPercent = 25;
    first.weightDecay = 1.0f;
    ChoraleStyleSettings second = first;
    second.name = std::string(SecondChoraleStyleName);
    second.hiddenPercent = 50;
    return {first, second};
}

StilEintrag ShippedChoraleEntry(const ChoraleStyleSettings& settings) {
    StilEintrag entry;
    entry.name = settings.name;
    entry.komp.style = settings.name;
    entry.komp.distance = kQuarterNote;
    entry.komp.ana_distance = kQuarterNote;
    entry.komp.choice = settings.choice;
    entry.komp.narrow = 0;
    entry.komp.cadence = settings.cadence;
    entry.komp.nr_of_voices = 4;
    entry.akkordschema = kChoraleSchema;
    entry.anzEpochen = settings.epochs;
    entry.anzVerborgeneNeuronen = settings.hiddenPercent;
    entry.weightDecay = settings.weightDecay;
    for (int mode = 0; mode < 2; ++mode) {
        for (int net = 0; net < 4; ++net) {
            entry.files[static_cast<std::size_t>(StilEintrag::NetzSlot(mode, net))] =
                NetFileName(net, mode == 1, settings.name);
        }
    }
    return entry;
}

bool AnalyseChoraleStyle(const ChoraleStyleSettings& settings,
                         const std::vector<const CorpusChorale*>& training,
                         const std::vector<const CorpusChorale*>& test, const std::string& patternFolder,
                         StilEintrag& analysed, std::string& report, HistorySource history) {
    analysed = ShippedChoraleEntry(settings);
    for (const CorpusChorale* chorale : training) {
        analysed.trainingScores.Add(chorale->file.string());
    }
    for (const CorpusChorale* chorale : test) {
        analysed.testScores.Add(chorale->file.string());
    }
    const MelodyVoiceScope soprano(kSopranoMelody);
    ChoraleScoreHost host;
    TextProtocol protocol(report);
    HeadlessAnalysisRunner runner(host, protocol, patternFolder, std::move(history));
    return StilTraining::Analyse(analysed, runner) == 0;
}

std::vector<NetJob> ChoraleNetJobs(const StilEintrag& analysed, const ChoraleStyleSettings& settings,
                                   const std::string& patternFolder, const std::string& netFolder,
                                   std::uint32_t seed) {
    std::vector<NetJob> jobs;
    for (int mode = 0; mode < 2; ++mode) {
        if (analysed.files[static_cast<std::size_t>(StilEintrag::PatternSlot(mode, 0, 0))].empty()) {
            continue;
        }
        for (int net = 0; net < 4; ++net) {
            NetJob job;
            job.name = analysed.files[static_cast<std::size_t>(StilEintrag::NetzSlot(mode, net))];
            job.folder = netFolder;
            job.trainingPath =
                patternFolder +
                analysed.files[static_cast<std::size_t>(StilEintrag::PatternSlot(mode, 0, net))];
            const std::string& testName =
                analysed.files[static_cast<std::size_t>(StilEintrag::PatternSlot(mode, 1, net))];
            job.testPath = testName.empty() ? std::string() : patternFolder + testName;
            job.parameters.schema = kChoraleSchema;
            job.parameters.epochs = settings.epochs;
            job.parameters.hiddenPercent = settings.hiddenPercent;
            job.parameters.weightDecay = settings.weightDecay;
            job.netIndex = 4 * mode + net;
            job.seed = seed;
            jobs.push_back(std::move(job));
        }
    }
    return jobs;
}
