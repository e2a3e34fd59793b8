// Keymaps given as tables: what the X keycodes type without Shift on a US and a German keyboard.
#pragma once

#include "view/ui/KeyTranslator.h"

#include <map>
#include <utility>

/// A keymap given as a table of X keycodes and the characters they type without Shift.
class TableKeymap final : public KeymapLookup {
public:
    // Takes the table by value and moves it into the member, so a keymap owns its entries and does
    // not depend on the caller's map.
    explicit TableKeymap(std::map<int, char32_t> table) : table_(std::move(table)) {}
    // The group is ignored: a table describes one layout and gives the same answer for every
    // group.
    std::optional<char32_t> UnshiftedCharacter(int xKeycode, int /*group*/) const override {
        // Uses find rather than operator[], which would insert a zero character for an unknown
        // keycode and cannot be called on a const map.
        const auto found = table_.find(xKeycode);
        return found != table_.end() ? std::optional<char32_t>(found->second) : std::nullopt;
    }

private:
    std::map<int, char32_t> table_;
};

inline const TableKeymap& UsKeymap() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // Keycodes must be unique, since the map keeps the first of two equal keys and silently drops
    // the later one.
    static const TableKeymap keymap({{20, U'-'},
                                     {21, U'='},
                                     {24, U'q'},
                                     {29, U'y'},
                                     {34, U'['},
                                     {35, U']'},
                                     {47, U';'},
                                     {48, U'\''},
                                     {49, U'`'},
                                     {51, U'\\'},
                                     {59, U','},
                                     {60, U'.'},
                                     {61, U'/'},
                                     {94, U'<'}});
    return keymap;
}

inline const TableKeymap& GermanKeymap() {
    // Differs from the US table where the layouts do: keycode 29 gives z instead of y, and 61
    // gives - instead of /. Each literal must stay a single code point, so the umlauts have to be
    // precomposed.
    static const TableKeymap keymap({{20, U'ß'},
                                     {21, U'´'},
                                     {24, U'q'},
                                     {29, U'z'},
                                     {34, U'ü'},
                                     {35, U'+'},
                                     {47, U'ö'},
                                     {48, U'ä'},
                                     {49, U'^'},
                                     {51, U'#'},
                                     {59, U','},
                                     {60, U'.'},
                                     {61, U'-'},
                                     {94, U'<'}});
    return keymap;
}

inline const TableKeymap& NoKeymap() {
    // With an empty table every lookup returns nullopt, the case of a keymap that knows no key.
    static const TableKeymap keymap({});
    return keymap;
}
