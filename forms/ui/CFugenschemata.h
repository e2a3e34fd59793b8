// The fugue template editor: the templates as a tree, a property page per node, the schema graphic
// beside it, import, export and the restore of the standard templates.
#pragma once

#include "forms/editor/FugenschemataTree.h"
#include "forms/ui/CFugenSchemaGrafik.h"
#include "model/ui/DialogSupport.h"

#include <QString>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class CFormschema;
class CFormteilFermate;
class CFormteilKanon;
class CFormteilSequenz;
class CFormteilThema;
class FormteilPage;
class Formschemaliste;
class FugenschemataTreeCtrl;
class QGroupBox;
class QPushButton;
class QStackedWidget;

/// The file dialogs of the editor's import and export, so that tests can script them.
class TemplateFileDialogs {
public:
    virtual ~TemplateFileDialogs() = default;
    /// An existing file to import; none when cancelled. `filter` is in the form "text|pattern||".
    virtual std::optional<std::filesystem::path> ChooseImportFile(QWidget* parent, const QString& title,
                                                                  const QString& filter,
                                                                  const std::filesystem::path& start) = 0;
    /// A file to export to, the overwrite confirmed; none when cancelled.
    virtual std::optional<std::filesystem::path> ChooseExportFile(QWidget* parent, const QString& title,
                                                                  const QString& filter,
                                                                  const std::filesystem::path& start,
                                                                  const QString& proposedName) = 0;
};

/// The modal dialog "Edit fugue template" (707). The caller sets `schemaList` and `schemaName` and runs
/// it. The editor works on a copy in its tree: nothing reaches the list before OK, so Cancel discards
/// every edit, import and restore. After OK the list holds the edited templates and `schemaName` the
/// name of the template around the selection (empty when none). It never saves the list itself.
///
/// A property page shows the selected template or part; its edits reach the node when the node is left
/// (asking "Accept changes?"), on "Accept" and on OK. The schema graphic shows the template around the
/// selection; it opens by itself at the first selection of a node other than the root, at most once, and
/// a click on a part in it selects the part's node.
class CFugenschemata : public HelpDialog, private FugenschemataTreeHost, private SchemaGraphicOwner {
    Q_OBJECT

public:
    static constexpr int kDialogId = 707;
    /// The button that takes over the shown page's entries.
    static constexpr int kIdAccept = 57671;
    /// The button that shows or hides the template's graphic.
    static constexpr int kIdGraphic = 423;

    explicit CFugenschemata(QWidget* parent = nullptr);
    ~CFugenschemata() override;

    std::string schemaName;                ///< in: the caller's current template; out: around the selection
    Formschemaliste* schemaList = nullptr; ///< in: the templates to show; out: the edited templates

    /// The file dialogs used from now on (observed); null goes back to the platform's.
    void SetFileDialogs(TemplateFileDialogs* dialogs);

    /// Applies the page of a template or part node to its record. False when the user cancelled.
    bool CommitNode(SchemaTreeNode& node, bool ask);
    /// Shows the node's page (none for the root and sections) and its template in the graphic.
    void ShowProperties(SchemaTreeNode* node);
    /// Selects a node of the tree (null or a node no longer there: nothing).
    void SelectNode(SchemaTreeNode* node);
    void FillTree(const Formschemaliste& list);
    void CollectSchemas(Formschemaliste& list);
    std::unique_ptr<Formschema> BuildSchema(SchemaTreeNode& templateNode);

    void OnAccept();
    void OnGraphic();
    void OnImport();
    void OnExport();
    void OnStandard();
    void accept() override;

    FugenschemataTreeCtrl& GetTreeCtrl() const { return *tree_; }
    CFugenSchemaGrafik& GetGraphic() const { return *graphic_; }
    QPushButton& GetGraphicToggle() const { return *graphicToggle_; }
    /// The page shown now; null when none.
    QWidget* GetShownPage() const;
    CFormschema& GetTemplatePage() const { return *templatePage_; }
    FormteilPage& GetPartPage(int kind) const;

    /// Where the import and export dialogs start (the last file chosen; the user folder at first). They
    /// are kept for the life of the program.
    static std::filesystem::path GetLastImportPath();
    static std::filesystem::path GetLastExportPath();
    /// Forgets both (they start in the user folder again).
    static void ResetRememberedPaths();

protected:
    void OnInitDialog() override;

private:
    // FugenschemataTreeHost
    bool OnSelectionChanging(SchemaTreeNode* selected) override;
    void OnSelectionChanged(SchemaTreeNode* selected) override;
    bool CommitSchemaNode(SchemaTreeNode& templateNode) override;
    // SchemaGraphicOwner
    void OnSchemaBlockClicked(int node, int rowVoice, int start16) override;
    void OnSchemaGraphicClosed() override;

    void BuildControls();
    void UpdateGraphic(SchemaTreeNode* node);
    void ShowGraphic(bool show);

    FugenschemataTreeCtrl* tree_;
    QPushButton* acceptButton_;
    QPushButton* graphicToggle_;
    QGroupBox* properties_;
    QStackedWidget* pageStack_; ///< an empty place first, then the five pages
    CFormschema* templatePage_;
    CFormteilThema* subjectPage_;
    CFormteilKanon* canonPage_;
    CFormteilSequenz* sequencePage_;
    CFormteilFermate* fermataPage_;
    CFugenSchemaGrafik* graphic_;
    bool autoOpenGraphic_ = true;
    std::unique_ptr<TemplateFileDialogs> platformDialogs_;
    TemplateFileDialogs* fileDialogs_;
};

/// Runs the editor on `list` with `name` as the caller's current template; true after OK, when the list
/// holds the edited templates and `name` the template around the selection (the caller saves the list).
bool EditFugueTemplates(Formschemaliste& list, std::string& name, QWidget* parent);
