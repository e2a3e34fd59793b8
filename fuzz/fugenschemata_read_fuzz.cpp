// Fuzz entry point of the fugue-template reader: any bytes read or are refused cleanly, every template
// read is bounded (writing it and reading it back gives the same file), and each composes a short fugue
// on fixed material without leaving the ranges or the length bound.
#include "forms/fugue/Formschemaliste.h"
#include "forms/fugue/Fugenkomposition.h"
#include "model/options/FugenPar.h"
#include "model/options/KompPar.h"
#include "model/xml/XMLConverter.h"
#include "tests/forms/FormsFixture.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

/// Composes the template on the subject material of the composer tests and checks the result.
void Compose(Formschema& schema) {
    Satzkontext context;
    formstest::FillContext(context, formstest::SubjectMaterial());
    for (int i = 0; i < schema.GetCount(); ++i) {
        schema.GetAt(i)->themaabschnitt = Themaabschnitt(48, 48);
    }
    const KompPar komp;
    const KontrapunktAmbitus ranges;
    int length = -1;
    Themeneinsatzliste entries;
    Formabschnittliste sections;
    Fugenkomposition composer(context, komp, ranges, FugenPar{}, schema, 0, 48, 0, length, entries, sections);
    if (length < 0 || length > kMaxFormUnits) {
        std::abort();
    }
    for (int v = 0; v < 4; ++v) {
        if (!formstest::InRange(context.stimmen[static_cast<std::size_t>(v)], ranges, context.tonleiter, v)) {
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::unique_ptr<XMLNode> root = XMLConverter::Parse(text);
    if (root == nullptr) {
        return 0;
    }
    Formschemaliste list;
    list.ReadXML(*root);
    const std::string written = list.WriteFile();
    const std::unique_ptr<XMLNode> again = XMLConverter::Parse(written);
    Formschemaliste reread;
    if (again == nullptr) {
        std::abort();
    }
    reread.ReadXML(*again);
    if (reread.WriteFile() != written) {
        std::abort();
    }
    // Long files are read only: composing every one of their templates would make each run slow.
    for (int i = 0; i < list.GetSize() && i < 4; ++i) {
        Formschema& schema = *list.GetAt(i);
        schema.ComputePositions();
        (void)schema.GetDisplayName();
        if (schema.GetCount() <= 16) {
            Compose(schema);
        }
    }
    return 0;
}
