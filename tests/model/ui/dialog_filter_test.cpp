// The file-type filters of the file dialogs, made from their stored form.
#include "model/ui/DialogFilter.h"

#include <gtest/gtest.h>

namespace {

TEST(DialogFilterTest, StoredFiltersBecomeDialogFilters) {
    const struct {
        const char* stored;
        const char* filter;
    } cases[] = {
        {"varnel files (*.vrn)|*.vrn||", "varnel files (*.vrn)"},
        {"brevant (*.brvx)|*.brvx|MIDI (*.mid)|*.mid||", "brevant (*.brvx);;MIDI (*.mid)"},
        {"MIDI (*.mid) |*.mid||", "MIDI (*.mid) "},
        {"Scores|*.vrn||", "Scores (*.vrn)"},
        {"", ""},
        {"Lonely name||", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DialogFilter(c.stored), c.filter) << c.stored;
    }
}

} // namespace
