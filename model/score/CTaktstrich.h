// One bar line of the score.
#pragma once

#include "model/score/CGeoObject.h"

#include <string>

/// A bar line at a time position, with a type and an optional label (fugue section names).
/// The label is display-only: copies drop it and it is never saved.
class CTaktstrich : public CGeoObject {
public:
    enum Type { kPlain = 0, kDouble = 1, kFinal = 2, kRepeatBegin = 3, kRepeatEnd = 4, kRepeatEndBegin = 5 };

    CTaktstrich() = default;
    CTaktstrich(unsigned int timeValue, int typeValue) : time(timeValue), type(typeValue) {}
    CTaktstrich(const CTaktstrich& source) : CGeoObject() { Assign(source); }
    CTaktstrich& operator=(const CTaktstrich& source) {
        Assign(source);
        return *this;
    }

    using CGeoObject::Assign;
    /// Copies time and type, then the layout position; the label stays as it is.
    void Assign(const CTaktstrich& source);

    unsigned int time = 0; ///< position in 1/48 units from the start of the score
    int type = kPlain; ///< 0 plain, 1 double, 2 final, 3 repeat begin, 4 repeat end, 5 repeat end and begin
    std::string label; ///< text shown at the bar line; not saved
};
