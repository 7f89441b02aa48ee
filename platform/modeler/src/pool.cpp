// Pools for faces, edges and vertices.
//
// Bodies of tens of thousands of nodes are built and dropped all the time (copies, Boolean
// operands, restore); the general heap spends most of that time splitting and merging chunks.
// Nodes live in chunks that stay for the life of the process. A pool always hands out its
// lowest free slot (a bitmap per chunk says which are free) rather than the last one freed:
// a body built after others were dropped then lies in memory in the order it was made, so the
// modeller's sweeps over it read memory in order instead of jumping about. Under the address
// sanitizer the plain heap is used so that it keeps seeing every use after free.
#include "modeler/ovkmodeler.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define OVK_PLAIN_HEAP 1
#endif

namespace OvkModeler {

#if !defined(OVK_PLAIN_HEAP)
namespace {

class NodePool {
  public:
    explicit NodePool(std::size_t size) : size_((size + 15) / 16 * 16) {
        // The smallest power of two that holds the header and a full bitmap's worth of nodes:
        // chunks are aligned to their size, so a node finds its chunk by masking its address.
        chunkBytes_ = 4096;
        while (chunkBytes_ < kHeader + kMaxSlots * size_) {
            chunkBytes_ *= 2;
        }
    }

    void* allocate(std::size_t size) {
        if (size > size_) {  // a derived class would not fit
            return ::operator new(size);
        }
        Lock lock(busy_);
        std::size_t c = firstOpen();
        if (c == kNone) {
            c = addChunk();
        }
        Chunk* ch = chunks_[c];
        const int w = std::countr_zero(ch->summary);
        std::uint64_t& word = ch->free[w];
        const int b = std::countr_zero(word);
        word &= word - 1;
        if (word == 0) {
            ch->summary &= ~(std::uint64_t{1} << w);
            if (ch->summary == 0) {
                open_[c / 64] &= ~(std::uint64_t{1} << (c % 64));
            }
        }
        return nodes(ch) + (static_cast<std::size_t>(w) * 64 + static_cast<std::size_t>(b)) * size_;
    }

    void release(void* p, std::size_t size) {
        if (p == nullptr) {
            return;
        }
        if (size > size_) {
            ::operator delete(p);
            return;
        }
        Lock lock(busy_);
        auto* ch = reinterpret_cast<Chunk*>(reinterpret_cast<std::uintptr_t>(p) &
                                            ~static_cast<std::uintptr_t>(chunkBytes_ - 1));
        const std::size_t slot =
            static_cast<std::size_t>(static_cast<char*>(p) - nodes(ch)) / size_;
        ch->free[slot / 64] |= std::uint64_t{1} << (slot % 64);
        ch->summary |= std::uint64_t{1} << (slot / 64);
        open_[ch->index / 64] |= std::uint64_t{1} << (ch->index % 64);
        if (ch->index / 64 < firstWord_) {
            firstWord_ = ch->index / 64;
        }
    }

  private:
    static constexpr std::size_t kMaxSlots = 64 * 64;
    static constexpr std::size_t kNone = ~std::size_t{0};
    struct Chunk {
        std::size_t index;       // in chunks_
        std::uint64_t summary;   // bit w: free[w] has a free slot
        std::uint64_t free[64];  // bit b of free[w]: slot 64 w + b is free
    };
    static constexpr std::size_t kHeader = (sizeof(Chunk) + 63) / 64 * 64;

    struct Lock {
        std::atomic_flag& f;
        explicit Lock(std::atomic_flag& flag) : f(flag) {
            while (f.test_and_set(std::memory_order_acquire)) {
            }
        }
        ~Lock() { f.clear(std::memory_order_release); }
    };

    static char* nodes(Chunk* ch) { return reinterpret_cast<char*>(ch) + kHeader; }

    // The first chunk with a free slot, kNone when all are full.
    std::size_t firstOpen() {
        for (; firstWord_ < open_.size(); ++firstWord_) {
            if (open_[firstWord_] != 0) {
                return firstWord_ * 64 +
                       static_cast<std::size_t>(std::countr_zero(open_[firstWord_]));
            }
        }
        return kNone;
    }

    std::size_t addChunk() {
        void* mem = ::operator new(chunkBytes_, std::align_val_t(chunkBytes_));
        auto* ch = ::new (mem) Chunk{};
        ch->index = chunks_.size();
        chunks_.push_back(ch);
        const std::size_t slots = std::min(kMaxSlots, (chunkBytes_ - kHeader) / size_);
        for (std::size_t w = 0; w * 64 < slots; ++w) {
            const std::size_t n = std::min<std::size_t>(64, slots - w * 64);
            ch->free[w] = n == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
            ch->summary |= std::uint64_t{1} << w;
        }
        if (open_.size() * 64 <= ch->index) {
            open_.push_back(0);
        }
        open_[ch->index / 64] |= std::uint64_t{1} << (ch->index % 64);
        if (ch->index / 64 < firstWord_) {
            firstWord_ = ch->index / 64;
        }
        return ch->index;
    }

    std::size_t size_;
    std::size_t chunkBytes_;
    std::vector<Chunk*> chunks_;       // kept reachable for the life of the process
    std::vector<std::uint64_t> open_;  // bit c: chunk c has a free slot
    std::size_t firstWord_ = 0;        // no word of open_ before this one has a bit set
    std::atomic_flag busy_ = ATOMIC_FLAG_INIT;
};

// Function-local statics: constructed on first use, never destroyed, so bodies in other
// static objects can still be freed during shutdown.
NodePool& facePool() {
    static NodePool* p = new NodePool(sizeof(Face));
    return *p;
}
NodePool& edgePool() {
    static NodePool* p = new NodePool(sizeof(Edge));
    return *p;
}
NodePool& vertexPool() {
    static NodePool* p = new NodePool(sizeof(Vertex));
    return *p;
}

}  // namespace
#endif

#if defined(OVK_PLAIN_HEAP)
void* Face::operator new(std::size_t size) {
    return ::operator new(size);
}
void Face::operator delete(void* p, std::size_t) {
    ::operator delete(p);
}
void* Edge::operator new(std::size_t size) {
    return ::operator new(size);
}
void Edge::operator delete(void* p, std::size_t) {
    ::operator delete(p);
}
void* Vertex::operator new(std::size_t size) {
    return ::operator new(size);
}
void Vertex::operator delete(void* p, std::size_t) {
    ::operator delete(p);
}
#else
void* Face::operator new(std::size_t size) {
    return facePool().allocate(size);
}
void Face::operator delete(void* p, std::size_t size) {
    facePool().release(p, size);
}
void* Edge::operator new(std::size_t size) {
    return edgePool().allocate(size);
}
void Edge::operator delete(void* p, std::size_t size) {
    edgePool().release(p, size);
}
void* Vertex::operator new(std::size_t size) {
    return vertexPool().allocate(size);
}
void Vertex::operator delete(void* p, std::size_t size) {
    vertexPool().release(p, size);
}
#endif

}  // namespace OvkModeler
