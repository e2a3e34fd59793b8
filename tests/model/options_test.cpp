// Tests of the composing option records and their XML form.
#include "model/options/CanonPar.h"
#include "model/options/FugenPar.h"
#include "model/options/KompPar.h"
#include "model/options/SortStringArray.h"
#include "model/options/VarPar.h"
#include "model/xml/XMLConverter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

namespace {

// Parses a document and returns its root, failing the test when it does not parse.
std::unique_ptr<XMLNode> ParseDocument(std::string_view text) {
    // A function that returns a value cannot use the ASSERT macros, so a failed parse is noted and
    // an empty root is returned. Callers can then dereference the result without a check.
    std::unique_ptr<XMLNode> root = XMLConverter::Parse(text);
    EXPECT_NE(root, nullptr) << text;
    return root ? std::move(root) : std::make_unique<XMLNode>("doc");
}

// Writes the record under a document root, writes the file, reads it back into a fresh record.
template <typename Record>
Record RoundTrip(const Record& record) {
    // ReadXML searches the children of the node it is given, so the record's element needs a root
    // above it. The result starts from defaults, so a field that is not written or not read shows
    // up as a difference from any other value.
    XMLNode doc("doc");
    doc.AddChild(record.WriteXML());
    const std::unique_ptr<XMLNode> back = ParseDocument(XMLConverter::Write(&doc, true));
    Record read;
    EXPECT_TRUE(read.ReadXML(back.get()));
    return read;
}

TEST(OptionRecords, DefaultsAsWritten) {
    // Pins the exact text: attribute order, two-space indent and CR LF line ends. The temporary
    // that owns the element lives until the end of the full expression, so get() is valid
    // throughout the call.
    EXPECT_EQ(XMLConverter::WriteElement(KompPar().WriteXML().get(), 0),
              "<komp_par style=\"Pop style\" distance=\"4\" ana_distance=\"4\" choice=\"0\" narrow=\"0\" "
              "cadence=\"0\" nr_of_voices=\"4\"/>\r\n");
    // An empty accomp_style is left out altogether, while an empty alteration is written. The
    // spelling firt_motive_tone is part of the file form, and correcting it would lose the value
    // from files already saved.
    EXPECT_EQ(XMLConverter::WriteElement(VarPar().WriteXML().get(), 0),
              "<var_par style=\"Partita 1 (Bach)\" distance=\"4\" choice=\"0\" voice=\"0\" alteration=\"\" "
              "firt_motive_tone=\"0\">\r\n"
              "  <voice_par is_var_voice=\"0\" voice=\"0\"/>\r\n"
              "  <voice_par is_var_voice=\"0\" voice=\"1\"/>\r\n"
              "  <voice_par is_var_voice=\"0\" voice=\"2\"/>\r\n"
              "  <voice_par is_var_voice=\"0\" voice=\"3\"/>\r\n"
              "  <voice_par is_var_voice=\"0\" voice=\"4\"/>\r\n"
              "</var_par>\r\n");
    // By default each voice has its own number as its cue: 0, 1, 2, 3.
    EXPECT_EQ(XMLConverter::WriteElement(CanonPar().WriteXML().get(), 0),
              "<canon_par obbligati=\"0\" nr_of_voices=\"4\" cue_intervall=\"0\" max_time=\"9999\">\r\n"
              "  <voice_par voice_cue=\"0\" theme=\"0\" voice=\"0\"/>\r\n"
              "  <voice_par voice_cue=\"1\" theme=\"0\" voice=\"1\"/>\r\n"
              "  <voice_par voice_cue=\"2\" theme=\"0\" voice=\"2\"/>\r\n"
              "  <voice_par voice_cue=\"3\" theme=\"0\" voice=\"3\"/>\r\n"
              "</canon_par>\r\n");
    EXPECT_EQ(XMLConverter::WriteElement(FugenPar().WriteXML().get(), 0),
              "<fugen_par pattern=\"0\" obbligati=\"1\" overlap=\"0\">\r\n"
              "  <voice_par voice_assignment=\"0\" voice=\"0\"/>\r\n"
              "  <voice_par voice_assignment=\"1\" voice=\"1\"/>\r\n"
              "  <voice_par voice_assignment=\"2\" voice=\"2\"/>\r\n"
              "  <voice_par voice_assignment=\"3\" voice=\"3\"/>\r\n"
              "</fugen_par>\r\n");
}

TEST(OptionRecords, RoundTripThroughFile) {
    KompPar komp;
    // The ampersand and angle brackets must be escaped on writing and restored on reading, or the
    // document would not parse.
    komp = KompPar{"Choral & <Bach>", 8, 2, 1, 3, 2, 3};
    EXPECT_EQ(RoundTrip(komp), komp);

    VarPar var;
    // The two escaped bytes are one letter in UTF-8, which has to come back byte for byte.
    var.style = "\xC3\x84ria";
    var.distance = 2;
    var.choice = 5;
    // A negative voice is valid and must keep its sign when read back into a signed byte.
    var.voice = -3;
    var.is_var_voice = {1, 0, 1, 0, 1};
    var.alteration = "1;2";
    var.firt_motive_tone = 7;
    var.accomp_style = "Walz";
    EXPECT_EQ(RoundTrip(var), var);
    // Tried again while empty: the attribute is then missing from the file, and the fresh record's
    // own empty value has to match.
    var.accomp_style.clear();
    EXPECT_EQ(RoundTrip(var), var);

    CanonPar canon;
    canon = CanonPar{1, 3, {3, 2, 1, 0}, {1, 1, 0, 1}, 7, 480};
    EXPECT_EQ(RoundTrip(canon), canon);

    FugenPar fugue;
    fugue = FugenPar{4, 0, {2, 3, 0, 1}, 1};
    EXPECT_EQ(RoundTrip(fugue), fugue);
}

TEST(OptionRecords, CopiesAreIndependentValues) {
    VarPar original;
    original.is_var_voice[2] = 1;
    // The copy is changed after it is made. If the two shared the array or the text, the checks on
    // the original would fail.
    VarPar copy = original;
    copy.is_var_voice[2] = 0;
    copy.style = "other";
    EXPECT_EQ(original.is_var_voice[2], 1);
    EXPECT_EQ(original.style, kDefaultVariationStyleName);
}

TEST(OptionRecords, ReadingOverwritesOnlyWhatIsPresent) {
    const auto doc = ParseDocument("<doc><komp_par distance=\"8\"/><komp_par distance=\"2\"/></doc>");
    KompPar komp;
    komp.style = "mine";
    ASSERT_TRUE(komp.ReadXML(doc.get()));
    // Starts from defaults, so the comparison also proves that attributes missing from the element
    // left their fields alone.
    KompPar expected;
    expected.style = "mine";
    expected.distance = 8; // the first "komp_par" counts
    EXPECT_EQ(komp, expected);

    // No element: nothing changes.
    CanonPar canon;
    canon.max_time = 12;
    EXPECT_FALSE(canon.ReadXML(doc.get()));
    EXPECT_EQ(canon.max_time, 12);
    // A null parent counts as a missing element: the call returns false and touches nothing.
    EXPECT_FALSE(canon.ReadXML(nullptr));

    komp.ReadAttributes(nullptr);
    EXPECT_EQ(komp, expected);
    // Unlike ReadXML, this takes the element itself, which is how the second one can be reached.
    komp.ReadAttributes(doc->FindChildren("komp_par")[1]);
    EXPECT_EQ(komp.distance, 2);
}

TEST(OptionRecords, NumbersConvertLeadingDigits) {
    const auto doc = ParseDocument("<doc><komp_par distance=\"abc\" ana_distance=\" -12x\" choice=\"+7\" "
                                   "narrow=\"\" cadence=\"99999999999\"/></doc>");
    KompPar komp;
    komp.ReadXML(doc.get());
    // Text without a number gives 0 and not the default, which is 4 for distance. Leading blanks
    // and a sign are accepted, and reading stops at the first other character, so " -12x" is -12.
    // A number that is too large is held at the highest int.
    EXPECT_EQ(komp.distance, 0);
    EXPECT_EQ(komp.ana_distance, -12);
    EXPECT_EQ(komp.choice, 7);
    EXPECT_EQ(komp.narrow, 0);
    EXPECT_EQ(komp.cadence, 2147483647);
}

TEST(OptionRecords, VariationVoiceIsStoredAsSignedByte) {
    // Values outside -128 to 127 wrap by 256: 300 - 256 = 44 and 200 - 256 = -56.
    const std::pair<const char*, int> cases[] = {{"300", 44}, {"200", -56}, {"-1", -1}, {"4", 4}};
    for (const auto& [text, stored] : cases) {
        const auto doc = ParseDocument(std::string("<doc><var_par voice=\"") + text + "\"/></doc>");
        VarPar var;
        var.ReadXML(doc.get());
        EXPECT_EQ(var.voice, stored) << text;
    }
}

TEST(OptionRecords, VoiceParChildrenNeedAVoiceInRange) {
    const auto doc = ParseDocument("<doc>"
                                   "<fugen_par>"
                                   "<voice_par voice=\"7\" voice_assignment=\"9\"/>"
                                   "<voice_par voice=\"-1\" voice_assignment=\"9\"/>"
                                   "<voice_par voice_assignment=\"9\"/>"
                                   "<voice_par voice=\"2\"/>"
                                   "<voice_par voice=\"1\" voice_assignment=\"3\"/>"
                                   "<voice_par voice=\"1\" voice_assignment=\"2\"/>"
                                   "</fugen_par>"
                                   "<var_par><voice_par voice=\"4\" is_var_voice=\"1\"/>"
                                   "<voice_par voice=\"5\" is_var_voice=\"1\"/></var_par>"
                                   "<canon_par><voice_par voice=\"3\" theme=\"1\"/>"
                                   "<voice_par voice=\"4\" voice_cue=\"0\"/></canon_par>"
                                   "</doc>");
    FugenPar fugue;
    fugue.ReadXML(doc.get());
    // Voices 7 and -1 and the entry without a voice are skipped, so 9 appears nowhere. Voice 2
    // names no assignment and keeps its default of 2.
    EXPECT_EQ(fugue.voice_assignment, (std::array<int, 4>{0, 2, 2, 3})); // last one for voice 1 wins

    VarPar var;
    var.ReadXML(doc.get());
    // This record has five voices, so 4 is its last valid index and 5 is dropped.
    EXPECT_EQ(var.is_var_voice, (std::array<int, 5>{0, 0, 0, 0, 1}));

    CanonPar canon;
    canon.ReadXML(doc.get());
    // With four voices, voice 4 is out of range here, though valid for the variation record above.
    // The entry for voice 3 sets the theme alone and leaves its cue at 3.
    EXPECT_EQ(canon.voice_cue, (std::array<int, 4>{0, 1, 2, 3}));
    EXPECT_EQ(canon.theme, (std::array<int, 4>{0, 0, 0, 1}));
}

TEST(SortStringArray, SortsByteWise) {
    // Bytes compare as unsigned values: digits, capitals, small letters, then the UTF-8 lead byte
    // 0xC3 last of all. Numbers are plain text, so "10" comes before "9".
    SortStringArray strings{"beta", "Zeta", "alpha", "Alpha", "\xC3\x84rger", "10", "9"};
    strings.Sort();
    const SortStringArray expected{"10", "9", "Alpha", "Zeta", "alpha", "beta", "\xC3\x84rger"};
    EXPECT_EQ(strings, expected);
    strings.Sort();
    EXPECT_EQ(strings, expected);

    // Add returns the index of the new string, which is the old size.
    EXPECT_EQ(strings.Add("x"), 7);
    strings.RemoveAt(0);
    strings.SetAt(0, "y");
    EXPECT_EQ(strings.GetAt(0), "y");
    // Seven strings, plus one added, less one removed; SetAt replaces and leaves the count alone.
    EXPECT_EQ(strings.GetSize(), 7);
}

} // namespace
