// The options of harmonising and four-part setting kept with a score and a style.
#pragma once

#include "model/options/StyleNames.h"
#include "model/xml/XMLNode.h"

#include <memory>
#include <string>

/// Composing options, saved as element "komp_par". A plain value: copies copy every field.
/// The record stores what it reads without clamping; code that uses a field checks it first:
/// - distance and ana_distance are divisors (harmonic rhythm in sixteenths): valid > 0;
/// - nr_of_voices counts the voices the voicing search sets and bounds voice indexes: valid 1..4;
/// - cadence selects one of three modes: valid 0..2.
struct KompPar {
    std::string style{kPopStyleName};
    int distance = 4;
    int ana_distance = 4;
    int choice = 0;
    int narrow = 0;
    int cadence = 0;
    int nr_of_voices = 4;

    /// A new "komp_par" element holding every field.
    std::unique_ptr<XMLNode> WriteXML() const;
    /// Reads the first "komp_par" child of `parent`; false (and no change) when there is none.
    bool ReadXML(const XMLNode* parent);
    /// Overwrites each field whose attribute the "komp_par" element has; null changes nothing.
    void ReadAttributes(const XMLNode* element);

    bool operator==(const KompPar&) const = default;
};
