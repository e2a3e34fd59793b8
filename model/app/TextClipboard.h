// The system clipboard as the core sees it: a place to put plain text.
#pragma once

#include <string>

/// Puts plain text on the system clipboard. The Qt shell implements it; the application object only
/// observes the instance. Without one, copying text does nothing (batch mode, tests).
class TextClipboard {
public:
    virtual ~TextClipboard() = default;
    virtual void SetText(const std::string& text) = 0;
};
