// Scripted pages of the style assistant for the tests: each page answers from a script and records
// that it ran.
#pragma once

#include "styles/StyleAssistant.h"
#include "styles/StyleNameHold.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace trainingtest {

enum class Page { kStart, kStyle, kLearning, kOptions, kImportFile, kImportOptions, kClosing };

/// One scripted answer: the page that must come, how it ends, and what it does to its values first.
struct PageAnswer {
    Page page;
    bool ok = true;
    int backMark = AssistantPageEnd::kNoMark;
};

/// Pages that answer from a script. Production step 1 gives back `made` (the test fills it, as the
/// analysis would); the learning page gives 77, 10 and 0.5; the options page a quarter-note rhythm of 8
/// and three voices; the import pages `importPath` and `importName`.
class ScriptedPages final : public StyleAssistantPages {
public:
    explicit ScriptedPages(std::vector<PageAnswer> script) : script_(script.begin(), script.end()) {}

    bool RunStart(int& choice) override {
        startChoices.push_back(choice);
        const PageAnswer answer = Next(Page::kStart);
        if (answer.ok) {
            choice = chosen;
        }
        return answer.ok;
    }
    AssistantPageEnd RunProductionStyle(int mode, int styleIndex, StilEintrag& edited,
                                        StyleNameHold& hold) override {
        modes.push_back(mode);
        indexes.push_back(styleIndex);
        const PageAnswer answer = Next(Page::kStyle);
        if (onAnalysis) {
            onAnalysis(made, hold);
        }
        if (onStyle) {
            onStyle(made);
        }
        if (answer.ok) {
            edited = made;
        }
        return {answer.ok, answer.backMark};
    }
    AssistantPageEnd RunProductionLearning(StilEintrag& style) override {
        learningShown.push_back(style.name);
        const PageAnswer answer = Next(Page::kLearning);
        style.anzEpochen = 77;
        style.anzVerborgeneNeuronen = 10;
        style.weightDecay = 0.5f;
        return {answer.ok, answer.backMark};
    }
    AssistantPageEnd RunProductionOptions(StilEintrag& style, bool cadencesOffered) override {
        cadencesShown.push_back(cadencesOffered);
        const PageAnswer answer = Next(Page::kOptions);
        if (onOptions) {
            onOptions();
        }
        style.komp.distance = 8;
        style.komp.nr_of_voices = 3;
        return {answer.ok, answer.backMark};
    }
    AssistantPageEnd RunImportFile(std::string& path) override {
        pathsShown.push_back(path);
        const PageAnswer answer = Next(Page::kImportFile);
        if (answer.ok) {
            path = importPath;
        }
        return {answer.ok, answer.backMark};
    }
    AssistantPageEnd RunImportOptions(StyleImportChoice& choice) override {
        importShown.push_back(choice);
        const PageAnswer answer = Next(Page::kImportOptions);
        if (answer.ok && !importName.empty()) {
            choice.name = importName;
        }
        return {answer.ok, answer.backMark};
    }
    void RunClosing(const std::string& text) override {
        Next(Page::kClosing);
        closingText = text;
        if (onClosing) {
            onClosing();
        }
    }

    bool Finished() const { return script_.empty(); }

    // What the pages give back.
    int chosen = 0;
    StilEintrag made;
    std::string importPath;
    std::string importName;
    // What the pages were shown.
    std::vector<Page> shown;
    std::vector<int> startChoices;
    std::vector<int> modes;
    std::vector<int> indexes;
    std::vector<std::string> learningShown;
    std::vector<bool> cadencesShown;
    std::vector<std::string> pathsShown;
    std::vector<StyleImportChoice> importShown;
    std::string closingText;
    /// Runs while production step 1 is up, on the style it gives back.
    std::function<void(StilEintrag&)> onStyle;
    /// What the page's analysis does with the hold (claims the name, puts pattern files in place).
    std::function<void(StilEintrag&, StyleNameHold&)> onAnalysis;
    /// Runs while the options page (production step 3) is up.
    std::function<void()> onOptions;
    /// Runs while the closing page is up (what the user sees when the assistant says "Finished").
    std::function<void()> onClosing;

private:
    PageAnswer Next(Page page) {
        shown.push_back(page);
        if (script_.empty()) {
            ADD_FAILURE() << "a page more than the script: " << static_cast<int>(page);
            return {page, false, AssistantPageEnd::kNoMark};
        }
        const PageAnswer answer = script_.front();
        script_.pop_front();
        EXPECT_EQ(static_cast<int>(answer.page), static_cast<int>(page)) << "another page than the script's";
        return answer;
    }

    std::deque<PageAnswer> script_;
};

} // namespace trainingtest
