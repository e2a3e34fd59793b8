// The style import's overwrite question in the five-answer message dialog.
#include "compose/ui/styles/MeldungQuestion.h"

#include "document/ui/CMeldung.h"
#include "model/ui/UsersWindow.h"

int MeldungQuestion::Ask(const std::string& title, const std::string& text) {
    // Over the window the import was asked in: the style window, or the page of the style assistant.
    CMeldung dialog(UsersWindow(parent_));
    dialog.caption = title;
    dialog.message = text;
    // The answers 1-4 are those of the question; anything but OK is Cancel.
    return dialog.exec() == QDialog::Accepted ? dialog.answer : OverwriteQuestion::kCancel;
}
