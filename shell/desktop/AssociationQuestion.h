// The start-up's question whether to link ".vrn" files with varnel and to put a launcher on the desktop.
#pragma once

#include "shell/desktop/FileAssociation.h"

#include <functional>
#include <string>

class CVarnelApp;

/// What the "Links" dialog answered: "Do not ask again", and the two choices of OK.
struct LinksAnswer {
    bool neverAsk = false;
    bool linkChosen = false;
    bool iconChosen = false;
};

/// Runs the "Links" dialog asking for the association (askLink) and the launcher (askIcon).
using LinksDialog = std::function<LinksAnswer(bool askLink, bool askIcon)>;

/// Start-up step 21 (the caller runs it only interactively and while [Display] "AskAssocFile" is not
/// 0): when the association (the system's or the user's) and the launcher are both there, nothing.
/// Otherwise the dialog asks for what is missing; "Do not ask again" writes [Display] "AskAssocFile" 0
/// and nothing else; otherwise a missing association that was chosen is written at the user's level
/// and a missing launcher that was chosen is made. Without a desktop folder there is no launcher to
/// offer, so it counts as present. `iconPng` gives the program's icon as PNG bytes; it is asked only
/// when something is written, so that a start-up with nothing to ask draws no icon.
void AskFileAssociation(const FileAssociation& association, CVarnelApp& app, const LinksDialog& dialog,
                        const std::function<std::string()>& iconPng);
