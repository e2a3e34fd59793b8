// The composing defaults of one style, edited in the harmonisation options dialog.
#include "compose/ui/styles/StyleOptions.h"

#include "compose/ComposeUi.h"
#include "compose/ui/styles/COptionen.h"

// Edits one style's composing defaults through the options dialog: they go in as fields and return
// to style.komp only after OK. The dialog lists a copy under the given name, so the style's own
// name stays unchanged. Filling and reading back must use the same cadencesOffered, as
// EditStyleOptions does.
void ShowStyleOptions(COptionen& dialog, const StilEintrag& style, const std::string& name,
                      bool cadencesOffered) {
    StilEintrag shown = style;
    shown.name = name;
    dialog.styleList.RemoveAll();
    dialog.styleList.AddStil(shown);
    dialog.styleLocked = true;
    dialog.SetFields(OptionenFieldsOf(style.komp, 0, cadencesOffered));
}

void TakeStyleOptions(const COptionen& dialog, bool cadencesOffered, KompPar& komp) {
    TakeOptionenFields(dialog.Fields(), cadencesOffered, komp);
}

bool EditStyleOptions(QWidget* parent, StilEintrag& style, const std::string& name, bool cadencesOffered) {
    COptionen dialog(COptionen::kDialogId, parent);
    ShowStyleOptions(dialog, style, name, cadencesOffered);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    TakeStyleOptions(dialog, cadencesOffered, style.komp);
    return true;
}
