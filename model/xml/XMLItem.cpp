// Kind-checked access to the children of an XML element.
#include "model/xml/XMLItem.h"

#include "model/xml/CObString.h"
#include "model/xml/XMLNode.h"

XMLNode* XMLItem::AsElement() {
    return kind_ == Kind::Element ? static_cast<XMLNode*>(this) : nullptr;
}

const XMLNode* XMLItem::AsElement() const {
    return kind_ == Kind::Element ? static_cast<const XMLNode*>(this) : nullptr;
}

CObString* XMLItem::AsText() {
    return kind_ == Kind::Text ? static_cast<CObString*>(this) : nullptr;
}

const CObString* XMLItem::AsText() const {
    return kind_ == Kind::Text ? static_cast<const CObString*>(this) : nullptr;
}
