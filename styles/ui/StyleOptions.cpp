// The composing defaults of one style, edited in the harmonisation options dialog.
#include "styles/ui/StyleOptions.h"

bool EditStyleOptions(QWidget* /*parent*/, StilEintrag& /*style*/, const std::string& /*name*/,
                      bool /*cadencesOffered*/) {
    return false;
}

StyleOptionsPage::StyleOptionsPage(QWidget* parent) : parent_(parent) {}

StyleOptionsPage::~StyleOptionsPage() = default;

bool StyleOptionsPage::Run(StilEintrag& /*style*/, bool /*cadencesOffered*/) {
    return false;
}
