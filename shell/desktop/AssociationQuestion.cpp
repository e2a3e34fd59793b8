// The start-up's question whether to link ".vrn" files with varnel and to put a launcher on the desktop.
#include "shell/desktop/AssociationQuestion.h"

#include "model/app/CVarnelApp.h"
#include "model/app/SettingsKeys.h"

void AskFileAssociation(const FileAssociation& association, CVarnelApp& app, const LinksDialog& dialog,
                        const std::function<std::string()>& iconPng) {
    const bool linked = association.IsFileTypeLinked() || association.IsFileTypeLinkedForUser();
    const bool icon = association.GetDesktopFolder().empty() || association.HasDesktopIcon();
    if ((linked && icon) || !dialog) {
        return;
    }
    const LinksAnswer answer = dialog(!linked, !icon);
    if (answer.neverAsk) {
        app.WriteMyProfileInt(ini::kAskAssocFile.section, ini::kAskAssocFile.key, 0);
        return;
    }
    const bool link = !linked && answer.linkChosen;
    const bool launcher = !icon && answer.iconChosen;
    if (!link && !launcher) {
        return;
    }
    const std::string png = iconPng ? iconPng() : std::string();
    // Only the user's level is written: the system's needs the administrator.
    if (link) {
        association.LinkFileTypeForUser(png);
    }
    if (launcher) {
        association.CreateDesktopIcon(png);
    }
}
