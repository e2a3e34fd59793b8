// Tests of the voice-range presets and their XML form.
#include "model/ranges/Ambitus.h"
#include "model/xml/XMLConverter.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace {

using Pitches = std::array<int, Ambitus::kVoiceCount>;

// Notes a failed parse and hands back an empty root in its place, so that callers may dereference
// the result in either case.
std::unique_ptr<XMLNode> ParseDocument(std::string_view text) {
    std::unique_ptr<XMLNode> root = XMLConverter::Parse(text);
    EXPECT_NE(root, nullptr) << text;
    return root ? std::move(root) : std::make_unique<XMLNode>("doc");
}

TEST(Ambitus, PresetDefaults) {
    const TonsatzAmbitus tonsatz;
    // Pitches run from the highest voice at index 0 to the lowest at index 3. Neighbouring ranges
    // overlap: voice 0 starts at 48 while voice 1 reaches 62.
    EXPECT_EQ(tonsatz.min_pitch, (Pitches{48, 41, 36, 29}));
    EXPECT_EQ(tonsatz.max_pitch, (Pitches{69, 62, 57, 50}));
    const VariationsAmbitus variations;
    EXPECT_EQ(variations.min_pitch, (Pitches{48, 45, 33, 21}));
    EXPECT_EQ(variations.max_pitch, (Pitches{81, 69, 57, 50}));
    // Differs from the first preset only in the lowest pitch of the last voice, 24 in place of 29.
    const KontrapunktAmbitus kontrapunkt;
    EXPECT_EQ(kontrapunkt.min_pitch, (Pitches{48, 41, 36, 24}));
    EXPECT_EQ(kontrapunkt.max_pitch, (Pitches{69, 62, 57, 50}));
}

TEST(Ambitus, WrittenForm) {
    // The voice is an attribute and the pitch is the element's text. For each voice the highest
    // pitch is written before the lowest, and this order is part of the expected form.
    const std::unique_ptr<XMLNode> element = KontrapunktAmbitus().WriteXml(KontrapunktAmbitus::kElementName);
    EXPECT_EQ(XMLConverter::WriteElement(element.get(), 0), "<kpambitus>\r\n"
                                                            "  <max_pitch voice=\"0\">69</max_pitch>\r\n"
                                                            "  <min_pitch voice=\"0\">48</min_pitch>\r\n"
                                                            "  <max_pitch voice=\"1\">62</max_pitch>\r\n"
                                                            "  <min_pitch voice=\"1\">41</min_pitch>\r\n"
                                                            "  <max_pitch voice=\"2\">57</max_pitch>\r\n"
                                                            "  <min_pitch voice=\"2\">36</min_pitch>\r\n"
                                                            "  <max_pitch voice=\"3\">50</max_pitch>\r\n"
                                                            "  <min_pitch voice=\"3\">24</min_pitch>\r\n"
                                                            "</kpambitus>\r\n");
}

TEST(Ambitus, RoundTripThroughFile) {
    // All eight values differ from the preset's, so a pitch that is lost on the way cannot pass
    // unnoticed.
    VariationsAmbitus changed;
    changed.min_pitch = {50, 44, 30, 20};
    changed.max_pitch = {84, 70, 60, 47};
    XMLNode doc("doc");
    // Another preset stands first under the same root. Reading must go by the element's name, not
    // take the first range it meets.
    doc.AddChild(TonsatzAmbitus().WriteXml("ambitus"));
    doc.AddChild(changed.WriteXml("varambitus"));
    const auto back = ParseDocument(XMLConverter::Write(&doc, false));

    VariationsAmbitus read;
    EXPECT_TRUE(read.ReadXml(back.get(), VariationsAmbitus::kElementName));
    EXPECT_EQ(read.min_pitch, changed.min_pitch);
    EXPECT_EQ(read.max_pitch, changed.max_pitch);
    // No such element was written, so the call returns false. The copy made below still equals the
    // changed ranges, so this failed read altered nothing.
    EXPECT_FALSE(read.ReadXml(back.get(), KontrapunktAmbitus::kElementName));

    VariationsAmbitus copy;
    copy = read;
    EXPECT_EQ(copy.min_pitch, changed.min_pitch);
    EXPECT_EQ(copy.max_pitch, changed.max_pitch);
}

TEST(Ambitus, BadEntriesChangeNothing) {
    const auto doc = ParseDocument("<doc><ambitus>"
                                   "<max_pitch voice=\"4\">90</max_pitch>"
                                   "<max_pitch voice=\"-1\">90</max_pitch>"
                                   "<min_pitch>10</min_pitch>"
                                   "</ambitus></doc>");
    TonsatzAmbitus ambitus;
    // True means that the element was found, not that any entry was used. The entry without a
    // voice is not taken for voice 0, whose lowest pitch stays 48 and does not become 10.
    EXPECT_TRUE(ambitus.ReadXml(doc.get(), "ambitus"));
    EXPECT_EQ(ambitus.min_pitch, TonsatzAmbitus().min_pitch);
    EXPECT_EQ(ambitus.max_pitch, TonsatzAmbitus().max_pitch);
}

TEST(Ambitus, InvertedRangeKeepsThePreviousOne) {
    // Soprano (48-69) would become 70-69: inverted, both old values stay. Alto (41-62) moves wholly
    // below its old lowest pitch, which only works because the check comes after both passes. Tenor's
    // later entries win.
    const auto doc = ParseDocument("<doc><ambitus>"
                                   "<min_pitch voice=\"0\">70</min_pitch>"
                                   "<min_pitch voice=\"1\">20</min_pitch>"
                                   "<max_pitch voice=\"1\">30</max_pitch>"
                                   "<max_pitch voice=\"2\">40</max_pitch>"
                                   "<max_pitch voice=\"2\">58</max_pitch>"
                                   "</ambitus></doc>");
    TonsatzAmbitus ambitus;
    ambitus.ReadXml(doc.get(), "ambitus");
    // Each voice is judged by itself: the rejected soprano does not stop the alto from becoming
    // 20-30 or the tenor 36-58. The bass has no entries and keeps 29-50.
    EXPECT_EQ(ambitus.min_pitch, (Pitches{48, 20, 36, 29}));
    EXPECT_EQ(ambitus.max_pitch, (Pitches{69, 30, 58, 50}));
}

} // namespace
