// A demo of the style-file import without windows: one style file imported into a networks folder and a
// score folder given on the command line, the overwrite questions answered from the command line.
//
//   styleimportdemo <style file> <networks folder> <score folder> <new name> [answer ...]
//
// The answers (yes, yes-all, no, no-none, cancel) are given in turn to the questions "File ... already
// exists! Overwrite?"; a question beyond them is cancelled. The catalogue of the networks folder is read
// first, as the program's start reads it (with the score folder given as the one imports start with); what
// it could not settle is printed as "start: <why>". Prints
// "imported" or "refused: <why>"; exit status 0 or 1.
#include "engine/styleprep/StilNetze.h"
#include "styles/Stilliste.h"
#include "styles/StyleFilePackage.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

class ArgumentAnswers final : public OverwriteQuestion {
public:
    explicit ArgumentAnswers(std::vector<int> answers) : answers_(std::move(answers)) {}
    int Ask(const std::string& /*title*/, const std::string& text) override {
        const int answer = next_ < answers_.size() ? answers_[next_++] : kCancel;
        std::printf("%s -> %d\n", text.c_str(), answer);
        return answer;
    }

private:
    std::vector<int> answers_;
    std::size_t next_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr,
                     "usage: styleimportdemo <style file> <networks folder> <score folder> <new name> "
                     "[yes|yes-all|no|no-none|cancel ...]\n");
        return 2;
    }
    const std::map<std::string, int> names = {{"yes", OverwriteQuestion::kYes},
                                              {"yes-all", OverwriteQuestion::kYesAll},
                                              {"no", OverwriteQuestion::kNo},
                                              {"no-none", OverwriteQuestion::kNoNone},
                                              {"cancel", OverwriteQuestion::kCancel}};
    std::vector<int> answers;
    for (int i = 5; i < argc; ++i) {
        const auto found = names.find(argv[i]);
        if (found == names.end()) {
            std::fprintf(stderr, "styleimportdemo: unknown answer \"%s\"\n", argv[i]);
            return 2;
        }
        answers.push_back(found->second);
    }
    std::string networks = argv[2];
    if (!networks.empty() && networks.back() != '/') {
        networks += '/';
    }
    // As the program does: each net is read before it is taken.
    SetStyleNetworkCheck(&NetworkFileProblem);
    Stilliste catalogue;
    catalogue.SetNetworksFolder(networks);
    std::string unsettled;
    catalogue.LoadCatalogue(&unsettled, argv[3]);
    if (!unsettled.empty()) {
        std::printf("start: %s\n", unsettled.c_str());
    }
    StilEintrag entry;
    std::string problem;
    ArgumentAnswers question(answers);
    if (catalogue.ReadPackageStil(argv[1], entry, &problem) != 1 ||
        catalogue.ImportPackage(entry, argv[1], argv[4], argv[3], &question, &problem) != 1) {
        std::printf("refused: %s\n", problem.c_str());
        return 1;
    }
    std::printf("imported\n");
    return 0;
}
