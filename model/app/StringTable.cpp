// The program's string table: every message text by its numeric id, in one place.
#include "model/app/StringTable.h"

#include <algorithm>
#include <iterator>

namespace {

struct StringEntry {
    int id;
    const char* text;
};

// Sorted by id; new texts are added in their place.
constexpr StringEntry kStrings[] = {
    {32804, "No Title"},
    {33018, "Style list file could not be loaded! Only the standard files are used."},
    {61223, "No varnel file"},
    {61224, "Error in varnel file"},
    {61225, "The file could not be saved"},
    {61226, "The file could not be read"},
    {61251, "Cadences could not be read!"},
    {61269, "Error on loading \"brvtune.dll\"\nError-Nr.: "},
};

constexpr bool IsSortedById() {
    for (std::size_t i = 1; i < std::size(kStrings); ++i) {
        if (kStrings[i - 1].id >= kStrings[i].id) {
            return false;
        }
    }
    return true;
}
static_assert(IsSortedById(), "string table entries must be sorted by id without duplicates");

} // namespace

const char* LoadStringText(int id) {
    const auto* found =
        std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                         [](const StringEntry& entry, int wanted) { return entry.id < wanted; });
    return found != std::end(kStrings) && found->id == id ? found->text : "";
}
