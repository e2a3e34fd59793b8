// The style assistant in windows: its seven pages run by the assistant's driver, with the style
// management window as its host.
#pragma once

#include "styles/StyleAssistant.h"

#include <memory>

class CStilbearbeitung;
class QWidget;
class StyleAssistantClosingPage;
class StyleAssistantExamplesPage;
class StyleAssistantImportFilePage;
class StyleAssistantImportOptionsPage;
class StyleAssistantLearningPage;
class StyleAssistantOptionsPage;
class StyleAssistantStartPage;
struct StyleWindowServices;

/// The seven pages of one run, made when the run starts (modal to `parent`) and destroyed with this
/// object, so that a page shown again still holds what it gave back.
class QtStyleAssistantPages final : public StyleAssistantPages {
public:
    QtStyleAssistantPages(const StyleWindowServices& services, QWidget* parent);
    ~QtStyleAssistantPages() override;

    bool RunStart(int& choice) override;
    AssistantPageEnd RunProductionStyle(int mode, int styleIndex, StilEintrag& edited,
                                        StyleNameHold& hold) override;
    AssistantPageEnd RunProductionLearning(StilEintrag& style) override;
    AssistantPageEnd RunProductionOptions(StilEintrag& style, bool cadencesOffered) override;
    AssistantPageEnd RunImportFile(std::string& path) override;
    AssistantPageEnd RunImportOptions(StyleImportChoice& choice) override;
    void RunClosing(const std::string& text) override;

private:
    std::unique_ptr<StyleAssistantStartPage> start_;
    std::unique_ptr<StyleAssistantExamplesPage> examples_;
    std::unique_ptr<StyleAssistantLearningPage> learning_;
    std::unique_ptr<StyleAssistantOptionsPage> options_;
    std::unique_ptr<StyleAssistantImportFilePage> importFile_;
    std::unique_ptr<StyleAssistantImportOptionsPage> importOptions_;
    std::unique_ptr<StyleAssistantClosingPage> closing_;
};

/// The style management window as the assistant's host: its list and its Train command, the main
/// window's style box and the services' cadence database and overwrite question.
class StyleWindowAssistantHost final : public StyleAssistantHost {
public:
    explicit StyleWindowAssistantHost(CStilbearbeitung& window) : window_(window) {}

    void SelectStyleLine(const std::string& name) override;
    void StyleRemoved() override;
    void TrainSelectedStyle() override;
    void AwaitTraining() override;
    void RefillStyleBox() override;
    bool CadencesLoaded() const override;
    std::string DefaultScoreFolder() const override;
    OverwriteQuestion* ScoreQuestion() override;

private:
    CStilbearbeitung& window_;
};

/// Command "Create harmonization style": runs the style assistant to its end on the management window's
/// catalogue, its pages modal to `parent`.
void RunStyleAssistant(CStilbearbeitung& window, QWidget* parent);
