// Free-list pools for faces, edges and vertices.
//
// Bodies of tens of thousands of nodes are built and dropped all the time (copies, Boolean
// operands, restore); the general heap spends most of that time splitting and merging chunks.
// Freed nodes go on a per-type free list and are handed out again; chunks stay for the life
// of the process. Under the address sanitizer the plain heap is used so that it keeps seeing
// every use after free.
#include "modeler/ovkmodeler.h"

#include <atomic>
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
    explicit NodePool(std::size_t size) : size_((size + 15) / 16 * 16) {}

    void* allocate(std::size_t size) {
        if (size > size_) {  // a derived class would not fit
            return ::operator new(size);
        }
        Lock lock(busy_);
        if (free_ == nullptr) {
            refill();
        }
        Node* n = free_;
        free_ = n->next;
        return n;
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
        Node* n = static_cast<Node*>(p);
        n->next = free_;
        free_ = n;
    }

  private:
    struct Node {
        Node* next;
    };
    struct Lock {
        std::atomic_flag& f;
        explicit Lock(std::atomic_flag& flag) : f(flag) {
            while (f.test_and_set(std::memory_order_acquire)) {
            }
        }
        ~Lock() { f.clear(std::memory_order_release); }
    };

    void refill() {
        constexpr std::size_t kPerChunk = 4096;
        auto* chunk = static_cast<char*>(::operator new(size_* kPerChunk));
        chunks_.push_back(chunk);
        for (std::size_t i = kPerChunk; i-- > 0;) {
            Node* n = reinterpret_cast<Node*>(chunk + i * size_);
            n->next = free_;
            free_ = n;
        }
    }

    std::size_t size_;
    Node* free_ = nullptr;
    std::vector<char*> chunks_;  // kept reachable for the life of the process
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
