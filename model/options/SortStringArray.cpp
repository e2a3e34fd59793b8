// A growable array of strings that can sort itself.
#include "model/options/SortStringArray.h"

#include "platform/Assert.h"

#include <algorithm>
#include <cstddef>
#include <utility>

int SortStringArray::Add(std::string text) {
    strings_.push_back(std::move(text));
    return GetSize() - 1;
}

const std::string& SortStringArray::GetAt(int index) const {
    static const std::string kEmpty;
    if (!VARNEL_ASSERT(IsValidIndex(index))) {
        return kEmpty;
    }
    return strings_[static_cast<std::size_t>(index)];
}

void SortStringArray::SetAt(int index, std::string text) {
    if (!VARNEL_ASSERT(IsValidIndex(index))) {
        return;
    }
    strings_[static_cast<std::size_t>(index)] = std::move(text);
}

void SortStringArray::RemoveAt(int index) {
    if (!VARNEL_ASSERT(IsValidIndex(index))) {
        return;
    }
    strings_.erase(strings_.begin() + index);
}

// std::string compares as unsigned bytes, which is the byte-wise order the style lists are kept in.
void SortStringArray::Sort() {
    std::sort(strings_.begin(), strings_.end());
}
