// The style modification dialog: a new style, a copy of a style or a change of one, from its name,
// example scores, chord schema, composing defaults and learning parameters.
#pragma once

#include "model/ui/DialogSupport.h"
#include "styles/StilEintrag.h"
#include "styles/StyleChange.h"

#include <string>
#include <vector>

class QBoxLayout;
class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QMimeData;
class QPushButton;
class StilaenderungListCtrl;
class StyleNameHold;
struct StyleWindowServices;

/// "Modify harmonizing style" (dialog 217), modal. The caller sets the mode (kNewStyle, kCopyStyle,
/// kChangeStyle) and, to copy or change, the catalogue index of the source style, runs it and after OK
/// reads the finished style from `edited`. Example scores come from a file dialog or are dropped from
/// the file manager (local files ending in ".vrn" in any case); a score already listed is not added
/// again. OK checks the name and the scores, then analyses the scores unless nothing the analysis depends
/// on has changed (the analysis record may refuse, and the dialog stays open; so it does when another
/// running copy of the program analyses a style of the name, or gives a style the name that this dialog
/// gives its style, before the analysed patterns are in place). The style assistant's first production
/// page is this dialog on its own dialog id (StyleAssistantExamplesPage). Observes the services.
class CStilaenderung : public HelpDialog {
public:
    static constexpr int kDialogId = 217;
    static constexpr int kIdName = 223;
    static constexpr int kIdAdd = 226;
    static constexpr int kIdTraining = 227;
    static constexpr int kIdDelete = 228;
    static constexpr int kIdTest = 229;
    static constexpr int kIdOptions = 246;
    static constexpr int kIdLearning = 247;
    static constexpr int kIdSchema = 283; ///< the chord-schema box of the compose dialogs

    CStilaenderung(const StyleWindowServices& services, int dialogId = kDialogId, QWidget* parent = nullptr);

    int mode = kNewStyle;
    int sourceIndex = -1;
    /// The hold of the name the style is analysed under, which the caller keeps until its change of the
    /// catalogue is made, and which removes the analysed patterns again unless that change stands (null:
    /// the dialog's OK holds it only while it runs, and the patterns are the caller's to list).
    StyleNameHold* nameHold = nullptr;
    /// The finished style after OK.
    StilEintrag edited;

    /// Adds the score files among the dropped data (local files whose names end in ".vrn" in any case,
    /// each once) as training scores; false when the data holds no files. A path the catalogue file
    /// cannot keep is not added, and a message says so once the drop has ended.
    bool DropFiles(const QMimeData& dropped);
    /// The rows of the list, for the caller and the tests.
    StilaenderungListCtrl& List() const { return *list_; }
    /// The source style the dialog opened (a copy).
    const StilEintrag& Source() const { return source_; }

    /// The folder the Add dialog starts in (the last file added); the program data folder at first.
    static std::string& LastScorePath();

protected:
    void showEvent(QShowEvent* event) override;
    void accept() override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    QBoxLayout& PageLayout() const { return *layout_; }
    QDialogButtonBox& ButtonRow() const { return *buttons_; }
    /// Enables the OK button (the assistant's page its Next) while the name is not empty.
    virtual void UpdateOk(bool nameGiven);

private:
    void Initialise();
    void OnAdd();
    /// Adds the paths as AddScoreRows does, to the list as well; the refusal of paths left out, or empty.
    std::string AddRows(const std::vector<std::string>& paths);
    void OnOptions();
    void OnLearningParameters();
    void UpdateRowButtons();
    /// The checks, the analysis and the files of OK; true when the dialog may close.
    bool Finish();

    const StyleWindowServices& services_;
    StilEintrag source_;
    int schemaChoice_ = -1;
    StilaenderungListCtrl* list_;
    QLineEdit* name_;
    QPushButton* delete_;
    QPushButton* training_;
    QPushButton* test_;
    QComboBox* schema_;
    QBoxLayout* layout_;
    QDialogButtonBox* buttons_;
};
