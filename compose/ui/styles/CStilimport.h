// The style import dialog: the name a style file's style is imported under and where its example scores
// go.
#pragma once

#include "model/ui/DialogSupport.h"

#include <string>

class QBoxLayout;
class QCheckBox;
class QDialogButtonBox;
class QLineEdit;
class QPushButton;
class StyleFileDialogs;
class Stilliste;

/// "Import style" (dialog 8026), modal. The caller sets the style name, the scores flag and the folder,
/// runs it and reads them back after OK. The scores box, the folder box and Select can be used only when
/// the caller set the flag (the style file carries example scores); clearing the box disables the folder.
/// OK is enabled while the name is not empty. OK checks, in this order: the folder must exist while the
/// box is checked (the current directory is left alone); a built-in style's name is refused; a name that
/// cannot become part of file names is refused; the name of another style asks before that style is
/// replaced. The style assistant's second import page is this dialog on its own dialog id
/// (StyleAssistantImportOptionsPage). Observes the catalogue and the file dialogs.
class CStilimport : public HelpDialog {
public:
    static constexpr int kDialogId = 8026;
    static constexpr int kIdName = 223;
    static constexpr int kIdScores = 252;
    static constexpr int kIdFolder = 253;
    static constexpr int kIdSelect = 254;

    CStilimport(const Stilliste& catalogue, StyleFileDialogs& files, int dialogId = kDialogId,
                QWidget* parent = nullptr);

    std::string name;
    int scoresFlag = 0;
    std::string folder;

    /// The checks of OK on the controls; true when the dialog may close (the values are then taken).
    bool CheckAndTake();

protected:
    void showEvent(QShowEvent* event) override;
    void accept() override;
    QBoxLayout& PageLayout() const { return *layout_; }
    QDialogButtonBox& ButtonRow() const { return *buttons_; }
    /// Enables the OK button of the dialog (the assistant's page its Next) while the name is not empty.
    virtual void UpdateOk(bool nameGiven);

private:
    void OnSelect();
    void OnScoresToggled(bool checked);

    const Stilliste& catalogue_;
    StyleFileDialogs& files_;
    QLineEdit* name_;
    QCheckBox* scores_;
    QLineEdit* folder_;
    QPushButton* select_;
    QBoxLayout* layout_;
    QDialogButtonBox* buttons_;
};
