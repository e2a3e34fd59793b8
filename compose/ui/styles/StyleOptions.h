// The composing defaults of one style, edited in the harmonisation options dialog.
#pragma once

#include "styles/StilEintrag.h"

#include <string>

class COptionen;
class QWidget;

/// Sets the harmonisation options dialog up on the composing defaults of `style`, as the style editor
/// runs it: its style list holds only this style, under `name`, and is locked; the cadence choice is
/// offered only while `cadencesOffered`.
void ShowStyleOptions(COptionen& dialog, const StilEintrag& style, const std::string& name,
                      bool cadencesOffered);
/// The dialog's choices after OK into `komp` (a list left without a choice keeps its value).
void TakeStyleOptions(const COptionen& dialog, bool cadencesOffered, KompPar& komp);

/// Runs the harmonisation options dialog (149) on the composing defaults of `style`, set up as
/// ShowStyleOptions does. True after OK, with the chosen values in `style.komp`.
bool EditStyleOptions(QWidget* parent, StilEintrag& style, const std::string& name, bool cadencesOffered);
