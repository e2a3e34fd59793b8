// The composing defaults of one style, edited in the harmonisation options dialog.
#pragma once

#include "styles/StilEintrag.h"

#include <string>

class QWidget;

/// Opens the harmonisation options dialog on the composing defaults of `style`: its style list holds
/// only this style, under `name`, and is locked; the cadence choice is offered only while
/// `cadencesOffered`. True after OK, with the chosen values in `style.komp`.
bool EditStyleOptions(QWidget* parent, StilEintrag& style, const std::string& name, bool cadencesOffered);

/// The style assistant's third production page, "varnel style production - step 3" (dialog 8044): the
/// harmonisation options dialog on one style's composing defaults, set up as EditStyleOptions does it, on
/// an assistant page whose Back and Cancel are disabled.
class StyleOptionsPage {
public:
    explicit StyleOptionsPage(QWidget* parent);
    ~StyleOptionsPage();
    StyleOptionsPage(const StyleOptionsPage&) = delete;
    StyleOptionsPage& operator=(const StyleOptionsPage&) = delete;

    /// Runs the page on the defaults of `style`; true after Next, with the chosen values in `style.komp`.
    bool Run(StilEintrag& style, bool cadencesOffered);

private:
    QWidget* parent_;
};
