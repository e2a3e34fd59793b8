// UTF-8 to UTF-16 for drawing.
#include "model/ui/ToWideString.h"

#include "model/xml/TextEncoding.h"

std::u16string ToWideString(std::string_view text) {
    // Once the bad bytes are replaced the conversion cannot fail.
    return ConvertToWide(kCodePageUtf8, ReplaceInvalidUtf8(text)).value_or(std::u16string());
}
