// Editable combo boxes that keep what is typed into them.
#include "model/ui/EditableComboBox.h"

#include <QComboBox>

void MakeEditable(QComboBox& box) {
    box.setEditable(true);
    box.setInsertPolicy(QComboBox::NoInsert);
    // Without a completer, Enter matches the typed text against the list with letter case, so it
    // chooses an entry only when that entry reads exactly as typed.
    box.setCompleter(nullptr);
}
