// The document options command's side of the sheet: fill it from a score, run it, write it back.
#pragma once

#include "document/ui/CAbstaendePage.h"
#include "document/ui/CDocOptionSheet.h"
#include "document/ui/CTaktPage.h"
#include "document/ui/CTitelPage.h"
#include "document/ui/CTonartPage.h"

#include <functional>

class CVarnelDoc;
class QDialog;
class QWidget;

/// The sheet "Document options" with its four pages "Title", "Key", "Time signature" and "Space",
/// filled from a score. The pages never touch the score: WriteTo does, after OK.
class DocumentOptions {
public:
    static constexpr int kCaptionId = 33239;
    enum Page { kTitlePage = 0, kKeyPage = 1, kTimePage = 2, kSpacePage = 3 };

    /// Builds the sheet on `page` (0-3; any other value opens the title page) with the score's title,
    /// key (direction "up"), time signature and distances.
    DocumentOptions(const CVarnelDoc& doc, int page, QWidget* parent);

    CDocOptionSheet& Sheet() { return sheet_; }
    CTitelPage& TitlePage() { return *title_; }
    CTonartPage& KeyPage() { return *key_; }
    CTaktPage& TimePage() { return *time_; }
    CAbstaendePage& SpacePage() { return *space_; }

    /// Writes the pages' fields into the score, each step with its own undo snapshot: the title when it
    /// was changed, the key (transposing up, down or not at all), the time signature when the numerator
    /// or the denominator was changed, regular bar lines from the upbeat when one was asked for (no step
    /// when they stand where they stood), and the distances. What is left as it was takes no step and
    /// leaves the score unchanged.
    void WriteTo(CVarnelDoc& doc) const;

private:
    CDocOptionSheet sheet_;
    CTitelPage* title_;
    CTonartPage* key_;
    CTaktPage* time_;
    CAbstaendePage* space_;
    int filledNumerator_;
    int filledEntry_;
};

/// The document options command: the sheet on `page`, run modally by `runModal` (by default its own
/// `exec()`; the score view passes its modal seam); on OK its values go into the score
/// (DocumentOptions::WriteTo) and the result is true. Cancel changes nothing. Refreshing the views is
/// the caller's.
bool EditDocumentOptions(CVarnelDoc& doc, int page, QWidget* parent,
                         const std::function<int(QDialog&)>& runModal = {});
