// The memory of one parsed XML tree, taken in large blocks and given back all at once.
#include "model/xml/XmlArena.h"

#include "model/xml/XMLItem.h"

#include <algorithm>
#include <cstdint>
#include <mutex>

namespace {

constexpr std::size_t kBlockSize = 256 * 1024;
/// The blocks of finished trees kept for the next ones, at most this much.
constexpr std::size_t kPoolLimit = 256u * 1024u * 1024u;

/// Blocks of the standard size from trees that are gone. Memory the system hands out anew must be
/// cleared and mapped page by page, which cost a large file's parse more than the parse itself; the
/// next tree takes these blocks instead. Shared by every thread that parses.
class BlockPool {
public:
    std::unique_ptr<std::byte[]> Take() {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (blocks_.empty()) {
            return std::make_unique_for_overwrite<std::byte[]>(kBlockSize);
        }
        std::unique_ptr<std::byte[]> block = std::move(blocks_.back());
        blocks_.pop_back();
        return block;
    }
    void Give(std::unique_ptr<std::byte[]> block) {
        const std::lock_guard<std::mutex> lock(mutex_);
        if ((blocks_.size() + 1) * kBlockSize <= kPoolLimit) {
            blocks_.push_back(std::move(block));
        }
    }

private:
    std::mutex mutex_;
    std::vector<std::unique_ptr<std::byte[]>> blocks_;
};

BlockPool& Pool() {
    static BlockPool* pool = new BlockPool();
    return *pool;
}

} // namespace

XmlArena::~XmlArena() {
    // Destroying an item may destroy registered items below it, which clear their slots meanwhile.
    for (std::size_t i = 0; i < owners_.size(); ++i) {
        if (XMLItem* item = owners_[i]) {
            Unregister(*item);
            item->~XMLItem();
        }
    }
    for (Block& block : blocks_) {
        if (block.size == kBlockSize) {
            Pool().Give(std::move(block.memory));
        }
    }
}

void XmlArena::Register(XMLItem& item) {
    owners_.push_back(&item);
    item.ownerSlot_ = static_cast<std::uint32_t>(owners_.size());
}

void XmlArena::Unregister(XMLItem& item) {
    if (item.ownerSlot_ != 0) {
        owners_[item.ownerSlot_ - 1] = nullptr;
        item.ownerSlot_ = 0;
    }
}

void* XmlArena::AllocateInNewBlock(std::size_t size, std::size_t alignment) {
    // A request larger than a block gets a block of its own size.
    Block block;
    block.size = std::max(kBlockSize, size + alignment);
    block.memory =
        block.size == kBlockSize ? Pool().Take() : std::make_unique_for_overwrite<std::byte[]>(block.size);
    next_ = block.memory.get();
    left_ = block.size;
    blocks_.push_back(std::move(block));
    return Allocate(size, alignment);
}
