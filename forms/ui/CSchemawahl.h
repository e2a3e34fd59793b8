// The template-choice dialog: some of the templates of a list are kept, the others removed.
#pragma once

#include "model/ui/DialogSupport.h"

class Formschemaliste;
class QListWidget;

/// The modal dialog "Select fugue template" (8063). The caller sets `schemaList` and runs it: every
/// template's name is listed and selected; OK removes (and deletes) from the list every template whose
/// entry is not selected, Cancel leaves the list as it was. Observes the list.
class CSchemawahl : public HelpDialog {
    Q_OBJECT

public:
    static constexpr int kDialogId = 8063;
    static constexpr int kListBox = 390;

    explicit CSchemawahl(QWidget* parent = nullptr);

    Formschemaliste* schemaList = nullptr; ///< the templates to choose from, set by the caller

    void accept() override;

protected:
    void OnInitDialog() override;

private:
    QListWidget* list_;
};
