// What a score's file holds, for tests that ask whether a command changed it.
#pragma once

#include "document/CVarnelDoc.h"

#include <string>

/// The bytes a save of `doc` writes, without the two values the layout pass keeps in the file for
/// itself (they change whenever the score is laid out, never by a command).
inline std::string FileContents(CVarnelDoc& doc) {
    const int maxline = doc.GetMaxLine();
    const int modcount = doc.GetModCount();
    doc.SetMaxLine(0);
    doc.SetModCount(0);
    std::string bytes = doc.SaveToBytes();
    doc.SetMaxLine(maxline);
    doc.SetModCount(modcount);
    return bytes;
}
