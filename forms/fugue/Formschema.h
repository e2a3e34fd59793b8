// A fugue template: voice count, metre, subject length and the ordered parts of its sections.
#pragma once

#include "forms/fugue/Formteil.h"
#include "model/values/Taktart.h"

#include <memory>
#include <string>
#include <vector>

class XMLNode;

/// One fugue template, independent of any melody. It owns its parts, in playing order; parts of one
/// section are consecutive and section numbers never decrease. Lengths are sixteenths of the
/// template's own metre. Element "Formschema" of the template file.
class Formschema {
public:
    /// Bounds of the head fields (what the template editor offers).
    static constexpr int kMinStimmen = 2;
    static constexpr int kMaxStimmen = 4;
    static constexpr int kMaxTaktZaehler = 16;
    static constexpr int kMaxThemadauer = 1024;

    Formschema() = default;
    Formschema(const Formschema&) = delete;
    Formschema& operator=(const Formschema&) = delete;

    /// A new template with the same head and a clone of every part.
    std::unique_ptr<Formschema> Clone() const;

    int GetCount() const { return static_cast<int>(parts_.size()); }
    /// Part i; null outside the list.
    Formteil* GetAt(int i);
    const Formteil* GetAt(int i) const;
    /// Appends a part (null is ignored).
    void Add(std::unique_ptr<Formteil> part);
    /// Deletes every part; the head stays.
    void RemoveAllParts() { parts_.clear(); }

    /// True when part i exists and is a subject entry.
    bool IsThema(int i) const;
    /// "Name (4stimmig) [1, 2, 3]": the name, the voice count and the distinct subject voices (from 1)
    /// in order of first appearance; "[]" without subject entries.
    std::string GetDisplayName() const;
    /// Lays the parts out one after the other from the subject length; returns the number of parts.
    int ComputePositions();

    /// Reads the head attributes and every section's parts, then bounds everything (`Bound`): a
    /// damaged file gives a template the composer can run. Unknown section types keep the type of the
    /// section before (an exposition for the first); unknown elements in a section are skipped.
    void ReadXML(const XMLNode& element);
    /// The element with the five head attributes and one "Formabschnitt" per run of one section number.
    std::unique_ptr<XMLNode> WriteXML() const;
    /// Brings the head into what the editor offers (voices 2-4, numerator 1-16, denominator 1, 2, 4, 8
    /// or 16 or else 4/4, subject 1-1024 sixteenths) and every part into its bounds for that voice count.
    void Bound();

    /// The template's metre.
    Taktart GetTaktart() const { return Taktart{TaktZaehler, TaktNenner}; }

    std::string Bezeichnung;
    int AnzahlStimmen = 4;
    int TaktZaehler = 4;
    int TaktNenner = 4;
    int Themadauer = 32;

private:
    std::vector<std::unique_ptr<Formteil>> parts_;
};

/// A new part of the kind an element of a section names ("Thema", "Kanon", "Sequenz", "Fermate"), with
/// its defaults; null for any other name.
std::unique_ptr<Formteil> MakeFormteil(const std::string& elementName);
