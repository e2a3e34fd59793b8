// Filling the document options from a score and writing them back in the order the score needs.
#include "document/ui/DocumentOptions.h"

#include "document/CVarnelDoc.h"
#include "model/app/StringTable.h"

namespace {

constexpr int kCommonTime = -1;
constexpr int kAllaBreve = -2;

/// The transposition of the key page's direction: up, down, or none (also for no choice).
int TranspositionOf(int direction) {
    switch (direction) {
    case 0:
        return 1;
    case 1:
        return -1;
    default:
        return 0;
    }
}

/// The denominator the score stores for a numerator and a denominator entry; 0 when the pair is
/// none the page can make. Common time and alla breve keep a real denominator (4 and 2), so that
/// the time signature is stored and bar lengths never divide by zero.
int DenominatorToStore(int numerator, int entry) {
    if (numerator == kCommonTime) {
        return 4;
    }
    if (numerator == kAllaBreve) {
        return 2;
    }
    return numerator > 0 ? CTaktPage::DenominatorOfEntry(entry) : 0;
}

} // namespace

DocumentOptions::DocumentOptions(const CVarnelDoc& doc, int page, QWidget* parent)
    : sheet_(QString::fromUtf8(LoadStringText(kCaptionId)), parent,
             page >= 0 && page <= kSpacePage ? page : 0),
      title_(new CTitelPage), key_(new CTonartPage), time_(new CTaktPage), space_(new CAbstaendePage) {
    sheet_.AddPage(title_);
    sheet_.AddPage(key_);
    sheet_.AddPage(time_);
    sheet_.AddPage(space_);
    title_->title = doc.GetScoreTitle();
    key_->key = doc.GetKeyAccidentals();
    key_->mode = doc.IsMinor() ? 1 : 0;
    key_->direction = 0;
    int numerator = 0;
    int denominator = 0;
    doc.GetTaktart(numerator, denominator);
    time_->numerator = numerator;
    time_->denominatorEntry = numerator > 0 ? CTaktPage::EntryOfDenominator(denominator) : 0;
    space_->staffDistance = doc.GetStaffDistance();
    space_->systemDistance = doc.GetSystemDistance();
    filledNumerator_ = time_->numerator;
    filledEntry_ = time_->denominatorEntry;
}

void DocumentOptions::WriteTo(CVarnelDoc& doc) const {
    // What OK leaves as it was is not written: it would be an undo step and a change of the score.
    if (title_->title != doc.GetScoreTitle()) {
        doc.SetScoreTitle(title_->title);
    }
    doc.ChangeKey(Tonart(key_->key, key_->mode != 0), TranspositionOf(key_->direction));
    // Only a changed time signature is written: the page can show neither an unusual denominator
    // (3/3, 6/32) nor a numerator above 16, and writing back what it shows would change them.
    const int numerator = time_->numerator;
    const int entry = time_->denominatorEntry;
    if (numerator != filledNumerator_ || entry != filledEntry_) {
        const int denominator = DenominatorToStore(numerator, entry);
        if (denominator > 0) {
            doc.SetTimeSignature(numerator, denominator);
        }
    }
    if (time_->upbeat >= 0) {
        // Bar lines drawn again where they stood leave the score as it was.
        const CVarnelDoc::UndoMark mark = doc.MarkUndo();
        const std::string before = doc.SaveToBytes();
        doc.MakeRegularBarLines(doc.GetBarLength48(), time_->upbeat * 3);
        if (doc.SaveToBytes() == before) {
            doc.DiscardUndoSince(mark);
            doc.SetModifiedFlag(mark.modified);
        }
    }
    doc.SetDistances(space_->staffDistance, space_->systemDistance);
}

bool EditDocumentOptions(CVarnelDoc& doc, int page, QWidget* parent,
                         const std::function<int(QDialog&)>& runModal) {
    DocumentOptions options(doc, page, parent);
    const int result = runModal ? runModal(options.Sheet()) : options.Sheet().exec();
    if (result != QDialog::Accepted) {
        return false;
    }
    options.WriteTo(doc);
    return true;
}
