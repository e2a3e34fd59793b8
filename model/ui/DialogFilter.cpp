// File-type filters of the file dialogs, from the stored form "name|pattern|name|pattern||".
#include "model/ui/DialogFilter.h"

#include <vector>

// Splits at the bars first, then joins the parts in pairs: "Text|*.txt||" yields two parts and
// becomes "Text (*.txt)".
std::string DialogFilter(std::string_view stored) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0; start <= stored.size();) {
        const std::size_t bar = stored.find('|', start);
        const std::size_t end = bar == std::string_view::npos ? stored.size() : bar;
        if (end > start) {
            parts.push_back(stored.substr(start, end - start));
        }
        // With no bar left, end is the text's size, so start passes it and the loop ends.
        start = end + 1;
    }
    std::string filter;
    // Stops before a last part without a partner.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        std::string entry(parts[i]);
        if (entry.find('(') == std::string::npos) {
            entry += " (" + std::string(parts[i + 1]) + ")";
        }
        if (!filter.empty()) {
            filter += ";;";
        }
        filter += entry;
    }
    return filter;
}
