// The generator's item list and slave bookkeeping.
#include "sharedmodel/bodyitems.h"

#include "sharedmodel/projgenerator.h"

namespace ZeftGe {

void BodyItem::SetBodies(std::unique_ptr<MultiBody> bodies) {
    m_owned = std::move(bodies);
    m_pBodies = m_owned.get();
}

void BodyItem::ReleaseBodies() {
    m_owned.reset();
    m_pBodies = nullptr;
}

BodyItem BodyItem::Borrowed() const {
    BodyItem copy(m_pAccessor);
    copy.m_pBodies = m_pBodies;
    return copy;
}

void BodyItems::ChainBodies() {
    OvkModeler::Body* last = nullptr;
    for (BodyItem& item : m_items) {
        MultiBody* bodies = item.GetBodies();
        if (bodies == nullptr)
            continue;
        for (int i = 0; i < bodies->BodyCount(); ++i) {
            OvkModeler::Body* b = bodies->GetBody(i)->OvkModelerBodyPtr();
            if (last != nullptr)
                last->setNext(b);
            last = b;
        }
    }
    if (last != nullptr)
        last->setNext(nullptr);
}

OvkModeler::Body* BodyItems::FirstBody() const {
    if (m_items.empty())
        return nullptr;
    MultiBody* bodies = m_items.front().GetBodies();
    if (bodies == nullptr || bodies->BodyCount() == 0)
        return nullptr;
    return bodies->GetBody(0)->OvkModelerBodyPtr();
}

void BodyItems::Clear(bool releaseBodies) {
    if (releaseBodies) {
        for (BodyItem& item : m_items) item.ReleaseBodies();
    }
    m_items.clear();
}

bool BodyItems::HasTransparent() const {
    for (const BodyItem& item : m_items) {
        if (item.GetAccessor() != nullptr &&
            (item.GetAccessor()->GetProperties() & eBodyTransparent) != 0)
            return true;
    }
    return false;
}

void BodyItems::SaveColors(std::vector<BodyColorReconstructor>& savers) const {
    savers.clear();
    savers.reserve(m_items.size());
    for (const BodyItem& item : m_items) {
        const MultiBody* bodies = item.GetBodies();
        if (bodies == nullptr)
            continue;
        for (int i = 0; i < bodies->BodyCount(); ++i) {
            savers.emplace_back();
            savers.back().SaveColors(bodies->GetBody(i)->OvkModelerBody());
        }
    }
}

bool BodyItems::RestoreColors(const std::vector<BodyColorReconstructor>& savers) {
    std::size_t next = 0;
    for (BodyItem& item : m_items) {
        MultiBody* bodies = item.GetBodies();
        if (bodies == nullptr)
            continue;
        for (int i = 0; i < bodies->BodyCount() && next < savers.size(); ++i)
            savers[next++].RestoreColors(bodies->GetBody(i)->OvkModelerBody());
    }
    return true;
}

void SlaveBookkeeping::AddSlavesOfEmptyItem(const BodyItem& item) {
    if (m_pGenerator == nullptr || !m_pGenerator->GetShowInvisibleSlaves())
        return;
    const MultiBody* bodies = item.GetBodies();
    if (bodies != nullptr && !bodies->IsNull())
        return;
    if (item.GetAccessor() == nullptr)
        return;
    for (long id : item.GetAccessor()->GetSlavesIds()) m_ids.insert(id);
}

bool SlaveBookkeeping::IsSkipped(const IBodyAccessor* accessor) const {
    if (m_pGenerator == nullptr || !m_pGenerator->GetShowInvisibleSlaves() || accessor == nullptr)
        return false;
    return (accessor->GetProperties() & eBodyShownSlave) != 0 &&
           m_ids.count(accessor->GetId()) == 0;
}

}  // namespace ZeftGe
