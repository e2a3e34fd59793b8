// The subject variants a fugue template calls for, keyed by what makes them differ, and where the fugue
// command composed each in the working material.
#pragma once

#include "forms/fugue/Formteil.h"

#include <map>
#include <string>

struct Tonleiter;

/// The identity of a subject variant: answer or not, resolved mode, position, inversion and note
/// values. Parts with equal keys share one composed passage.
struct ThemaabschnittKey {
    int comes = 0;
    int mode = 0; ///< 0 major, 1 minor: the part's mode resolved against the key of the piece
    int lage = 0;
    int umkehrung = 0;
    int notenwertaenderung = 0;

    /// The key of a part in a piece of the given key.
    static ThemaabschnittKey Of(const Formteil& part, const Tonleiter& key);

    /// The five numbers as "%i %i %i %i %i", the text the map is keyed by.
    std::string Format() const;
    /// Sets all five numbers to 0.
    void Clear() { *this = ThemaabschnittKey{}; }
};

/// From a key's text to where its variant lies in the working material; owns the records.
class ThemaabschnittMap {
public:
    /// The record of the key, or null.
    const Themaabschnitt* Find(const ThemaabschnittKey& key) const;
    /// Stores (or replaces) the record of the key.
    void Set(const ThemaabschnittKey& key, const Themaabschnitt& section);
    int GetCount() const { return static_cast<int>(records_.size()); }
    /// Deletes every record.
    void DeleteAll() { records_.clear(); }

private:
    std::map<std::string, Themaabschnitt> records_;
};
