// Editable combo boxes that keep what is typed into them.
#pragma once

class QComboBox;

/// Makes the box editable so that its text is what the user typed, letter for letter: the list only
/// offers entries to choose. The toolkit's own editable box completes the typed text inline to the
/// first entry that begins with it, and on Enter replaces it by an entry that differs in letter case
/// only; both are turned off, and Enter adds no entry to the list. Every editable combo box of the
/// program is made through this function (tests/architecture checks it).
void MakeEditable(QComboBox& box);
