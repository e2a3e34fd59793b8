// The document as a layout pass leaves it, written out for comparing two passes: every element, symbol
// and bar line with its position, and the pass's global results.
#pragma once

#include <string>
#include <vector>

class CVarnelDoc;

/// One line per entry, so that a difference names its place.
std::vector<std::string> LaidOutState(const CVarnelDoc& doc);

/// The first line where two states differ, both sides shown.
std::string FirstDifference(const std::vector<std::string>& remembering,
                            const std::vector<std::string>& whole);

/// Whether every remembering pass is followed by a whole pass that must leave the document as it is
/// (the environment variable VARNEL_CHECK_LAYOUT set and not "0"; the test programs set it). A
/// difference is a fault in the remembering pass: it is printed and the process aborts.
bool CheckEveryLayoutPass();
