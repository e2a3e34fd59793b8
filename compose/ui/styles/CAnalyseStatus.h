// The "Analysis record" dialog: the protocol of the analysis of a style's example scores, and OK or
// Reject for the pattern files it wrote.
#pragma once

#include "compose/training/StilTraining.h"
#include "styles/StilEintrag.h"
#include "styles/StyleNameHold.h"

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
struct ComposeServices;

/// The analysis record (dialog 218), modal. Once it is shown it analyses the scores of its working copy
/// of a style into temporary pattern files, their twins claimed in its hold (StyleNameHold), showing the
/// protocol as it goes (repainted between scores, no input taken meanwhile). OK makes the temporary
/// files the style's pattern files (patternfiles::TakePatterns), or, when the style is being made under a
/// name another running copy of the program has given a style meanwhile, deletes them, says so and ends
/// as Reject does; Reject (also Escape) deletes them. When no training score gave patterns, or the
/// twins could not be claimed (another copy analyses a style of the name: nothing was written, and the
/// twins there are left alone), OK is disabled. Observes the host, the services and the hold (null: one
/// of its own, which leaves the patterns put in place to the caller).
class CAnalyseStatus final : public QDialog, public AnalysisProtocol {
    Q_OBJECT

public:
    static constexpr int kDialogId = 218;

    CAnalyseStatus(const StilEintrag& entry, ScoreHost& host, std::string networksFolder,
                   ComposeServices* services, QWidget* parent = nullptr, StyleNameHold* hold = nullptr);

    /// The working copy: after OK with the new pattern names and counts.
    const StilEintrag& Working() const { return working_; }
    /// The result of the analysis (0, -1, -2); 1 before it ran.
    int GetAnalysisResult() const { return result_; }

    void AppendProtocol(const std::string& text) override;

    QPlainTextEdit* Protocol() const { return protocol_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* RejectButton() const { return rejectButton_; }
    QPushButton* HelpButton() const { return help_; }

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void RunAnalysis();
    void OnOk();
    void OnHelp();

    /// Whether the analysis wrote twins of its own to settle: it ran and claimed them.
    bool Claimed() const;

    StilEintrag working_;
    ScoreHost& host_;
    StyleNameHold ownHold_;
    StyleNameHold& hold_;
    std::string folder_;
    ComposeServices* services_;
    int result_ = 1;
    bool started_ = false;
    QPlainTextEdit* protocol_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* rejectButton_ = nullptr;
    QPushButton* help_ = nullptr;
};

/// The analysis with its record dialog, for the training start and the style change dialog.
class QtAnalysisRunner final : public AnalysisRunner {
public:
    QtAnalysisRunner(ScoreHost& host, std::string networksFolder, ComposeServices* services, QWidget* parent)
        : host_(host), folder_(std::move(networksFolder)), services_(services), parent_(parent) {}
    bool Run(StilEintrag& working, StyleNameHold& hold) override;

private:
    ScoreHost& host_;
    std::string folder_;
    ComposeServices* services_;
    QWidget* parent_;
};
