#pragma once
// The projection generator's input: one item per body accessor with the multi-body fetched from
// it, plus the operations run over all items at once (one body chain for the hidden-line run,
// edge colours saved around the caller's limiting), and the bookkeeping of slaves whose master
// lost all its bodies to the limits.

#include <memory>
#include <set>
#include <vector>

#include <modeler/ovkmodeler.h>

#include "sharedmodel/bodyiter.h"
#include "sharedmodel/export.h"
#include "sharedmodel/gebody.h"
#include "sharedmodel/projinterfaces.h"

namespace ZeftGe {

class Generator;

class SHAREDMODEL_API BodyItem {
  public:
    explicit BodyItem(const IBodyAccessor* accessor) : m_pAccessor(accessor) {}
    BodyItem(BodyItem&&) noexcept = default;
    BodyItem& operator=(BodyItem&&) noexcept = default;
    BodyItem(const BodyItem&) = delete;
    BodyItem& operator=(const BodyItem&) = delete;

    const IBodyAccessor* GetAccessor() const { return m_pAccessor; }
    MultiBody* GetBodies() const { return m_pBodies; }
    // Takes the bodies over; bodies held before are released.
    void SetBodies(std::unique_ptr<MultiBody> bodies);
    void ReleaseBodies();
    // An item of the same accessor that uses this item's bodies without owning them.
    BodyItem Borrowed() const;

  private:
    const IBodyAccessor* m_pAccessor = nullptr;
    MultiBody* m_pBodies = nullptr;
    std::unique_ptr<MultiBody> m_owned;
};

class SHAREDMODEL_API BodyItems {
  public:
    BodyItems() = default;
    BodyItems(BodyItems&&) noexcept = default;
    BodyItems& operator=(BodyItems&&) noexcept = default;

    // Links every modeller body of every item into one chain, in item order.
    void ChainBodies();
    OvkModeler::Body* FirstBody() const;
    void Clear(bool releaseBodies);
    bool HasTransparent() const;
    void SaveColors(std::vector<BodyColorReconstructor>& savers) const;
    bool RestoreColors(const std::vector<BodyColorReconstructor>& savers);
    // Items sharing this list's bodies, leaving out those the filter rejects.
    template <class Filter>
    BodyItems BorrowedCopy(Filter&& keep) const {
        BodyItems copy;
        for (const BodyItem& item : m_items) {
            if (keep(item)) {
                copy.m_items.push_back(item.Borrowed());
            }
        }
        return copy;
    }

    std::size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    BodyItem& operator[](std::size_t i) { return m_items[i]; }
    const BodyItem& operator[](std::size_t i) const { return m_items[i]; }
    std::vector<BodyItem>& Items() { return m_items; }
    const std::vector<BodyItem>& Items() const { return m_items; }
    void push_back(BodyItem item) { m_items.push_back(std::move(item)); }

  private:
    std::vector<BodyItem> m_items;
};

// Slaves (property 0x08) are left alone by the limits unless their master lost all its bodies.
class SHAREDMODEL_API SlaveBookkeeping {
  public:
    explicit SlaveBookkeeping(const Generator* generator) : m_pGenerator(generator) {}

    void AddSlavesOfEmptyItem(const BodyItem& item);
    bool IsSkipped(const IBodyAccessor* accessor) const;
    bool Contains(long id) const { return m_ids.count(id) != 0; }
    void Clear() { m_ids.clear(); }

  private:
    const Generator* m_pGenerator;
    std::set<long> m_ids;
};

}  // namespace ZeftGe
