// Kind-checked access to the children of an XML element.
#include "model/xml/XMLItem.h"

#include "model/xml/CObString.h"
#include "model/xml/XMLNode.h"
#include "model/xml/XmlArena.h"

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

void XMLItem::OwnsHeapMemory() {
    if (arena_ != nullptr && ownerSlot_ == 0) {
        arena_->Register(*this);
    }
}

void XMLItem::operator delete(XMLItem* item, std::destroying_delete_t) noexcept {
    if (item->arena_ == nullptr) {
        // The whole object, whatever class derived from this one.
        void* memory = dynamic_cast<void*>(item);
        item->~XMLItem();
        ::operator delete(memory);
        return;
    }
    // An arena item that owns nothing outside the arena leaves nothing to do: its memory goes with the
    // arena.
    if (item->ownerSlot_ != 0) {
        item->arena_->Unregister(*item);
        item->~XMLItem();
    }
}
