// The library of accompaniment patterns: the list, its file "pattern-library.xml" and the lookups.
#pragma once

#include "forms/accompaniment/Begleitpattern.h"

#include <cstddef>
#include <filesystem>
#include <string_view>
#include <vector>

class XMLNode;

/// The accompaniment patterns of the shipped library in file order; the dialog's pattern index is an
/// index into it. Owns its patterns. The program reads the file and never writes it.
///
/// One list lives for the whole process: the application owns it, registers it at start-up
/// (`SetBegleitpatternliste`) and empties and unregisters it at shutdown. It stays empty until the
/// accompaniment command first loads it; only the user-interface thread uses it.
class Begleitpatternliste {
public:
    /// The file's name in the program data folder.
    static constexpr const char* kFileName = "pattern-library.xml";
    /// Largest library file read; a bigger one is refused as damaged.
    static constexpr std::size_t kMaxFileBytes = 1024u * 1024u;
    /// String 33218, shown when the library cannot be read.
    static constexpr int kLoadFailedMessageId = 33218;

    int GetSize() const { return static_cast<int>(patterns_.size()); }
    bool IsEmpty() const { return patterns_.empty(); }
    /// Pattern i; null outside the list.
    const Begleitpattern* GetAt(int i) const;
    void Add(const Begleitpattern& pattern) { patterns_.push_back(pattern); }
    /// Deletes every pattern.
    void DeleteAll() { patterns_.clear(); }

    /// True when the list holds patterns. Otherwise reads `file` and returns true when it could be read,
    /// even when it gave no pattern (the caller checks the count; the next call reads again); when it
    /// cannot be read, shows string 33218 (exclamation box, help id 0) and returns false.
    bool LoadIfEmpty(const std::filesystem::path& file);
    /// LoadIfEmpty on the program data folder's library.
    bool LoadIfEmpty();

    /// Appends the usable patterns of the file (each unusable one is left out and logged). False, and
    /// the list unchanged, when the file cannot be read, is larger than kMaxFileBytes or holds no XML
    /// element.
    bool LoadFromFile(const std::filesystem::path& file);
    /// Appends a pattern for each "accompaniment-pattern" child of `root`, in order, leaving out (and
    /// logging) those `Begleitpattern::FindFault` refuses; returns how many were left out.
    int ReadXML(const XMLNode& root);

    /// Index of the first pattern whose id equals `id` exactly (case counts); -1 when none does.
    int FindById(std::string_view id) const;
    /// Index of the first pattern that suits a bar with `numerator` beats (-1 common time, -2 alla
    /// breve): a numerator divisible by 3 takes a pattern whose beats are; a negative or even numerator
    /// one whose beats are even. -1 when none suits.
    int FindForBeats(int numerator) const;

private:
    std::vector<Begleitpattern> patterns_;
};

/// The program data folder's "pattern-library.xml" (the platform's data folder without an application
/// object).
std::filesystem::path GetPatternLibraryPath();

/// Registers the process-wide list (null unregisters); the application does this at start-up and
/// shutdown. Observed only.
void SetBegleitpatternliste(Begleitpatternliste* list);
/// The registered list, or null when none is registered (tools and tests without an application).
Begleitpatternliste* GetBegleitpatternliste();
