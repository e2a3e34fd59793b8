// The help topics: which page and anchor a numeric help context opens.
#pragma once

#include <cstdint>
#include <span>
#include <string>

/// The help pages, in the help folder (the program data folder + "help/").
inline constexpr const char* kHelpIndexPage = "index.html";        ///< contents, linking every topic
inline constexpr const char* kHelpTopicsPage = "varnel-de.html";   ///< one anchor per topic symbol
inline constexpr const char* kPlaybackHelpPage = "varnel-en.html"; ///< handed to the playback library

/// One help context (0x10000 + command id, 0x20000 + dialog id) and the symbol naming its topic.
struct HelpTopic {
    std::uint32_t context;
    const char* symbol;
};

/// Every context that has a topic, in ascending order. Several contexts share a topic.
std::span<const HelpTopic> HelpTopics();

/// The topic symbol of a context, or null when the context has none.
const char* FindHelpTopic(std::uint32_t context);

/// A page of the help folder and an anchor in it (empty: the top of the page).
struct HelpTarget {
    std::string page;
    std::string anchor;

    bool operator==(const HelpTarget&) const = default;
};

/// What a help request opens: the topics page at the context's symbol when the command is kHelpContext
/// and the context has a topic, otherwise the index page.
HelpTarget ResolveHelp(std::uint32_t data, unsigned command);
