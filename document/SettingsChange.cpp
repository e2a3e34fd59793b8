// Marking a score changed when a command changed its settings.
#include "document/SettingsChange.h"

#include "document/CVarnelDoc.h"

SettingsChange::SettingsChange(CVarnelDoc& doc) : doc_(doc), before_(doc.GetSettingsText()) {}

bool SettingsChange::Mark() const {
    if (doc_.GetSettingsText() == before_) {
        return false;
    }
    doc_.SetModifiedFlag(true);
    return true;
}
