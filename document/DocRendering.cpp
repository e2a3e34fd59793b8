// The drawing items of the document's symbols in each display form.
#include "document/CVarnelDoc.h"
#include "harmony/conversions/SymbolFields.h"
#include "harmony/rendering/FunktionRenderers.h"
#include "harmony/symbols/CFunktionGeneralbass.h"
#include "harmony/symbols/CFunktionJazz.h"
#include "harmony/symbols/CFunktionStandard.h"

// Produces the drawing items of one symbol, with a method for each display form. Each method reads
// symbol n through the getter of its form into local fields and passes them to the free renderer
// of the same name, which gets the caller's objects and width. The leading :: is needed because
// the plain name would find the member function itself. The document stays unchanged throughout.
void CVarnelDoc::RenderStandardFunktion(int n, CFunktionRenderObjects& objects, int& width) const {
    Tonart key;
    CFunktionStandard fields;
    GetFunktionAsStandard(n, key, fields);
    ::RenderStandardFunktion(ToFunktionFields(fields), objects, width);
}

void CVarnelDoc::RenderRomanFunktion(int n, CFunktionRenderObjects& objects, int& width) const {
    Tonart key;
    RomanFields roman;
    GetFunktionAsRoman(n, key, roman);
    ::RenderRomanFunktion(roman, objects, width);
}

void CVarnelDoc::RenderStufenFunktion(int n, CFunktionRenderObjects& objects, int& width) const {
    Tonart key;
    StufenFields stufen;
    GetFunktionAsStufen(n, key, stufen);
    ::RenderStufenFunktion(stufen, objects, width);
}

// Of the five forms, this one alone passes the key on to its renderer, along with the caller's
// text measurer.
void CVarnelDoc::RenderJazzFunktion(const TextMeasurer* measurer, int n, CFunktionRenderObjects& objects,
                                    int& width) const {
    Tonart key;
    CFunktionJazz fields;
    GetFunktionAsJazz(n, key, fields);
    ::RenderJazzFunktion(measurer, key, ToJazzFields(fields), objects, width);
}

void CVarnelDoc::RenderGeneralbassFunktion(int n, CFunktionRenderObjects& objects, int& width) const {
    Tonart key;
    CFunktionGeneralbass fields;
    GetFunktionAsGeneralbass(n, key, fields);
    ::RenderGeneralbassFunktion(fields, objects, width);
}
