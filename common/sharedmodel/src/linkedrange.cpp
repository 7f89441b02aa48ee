#include "sharedmodel/linkedrange.h"

#include "countbound.h"

ZeFTLinkedRange::ZeFTLinkedRange() : m_bounds(0, 8) {}

ZeFTLinkedRange::ZeFTLinkedRange(const ZeFTLinkedRange& other) : m_bounds(other.m_bounds) {}

ZeFTLinkedRange& ZeFTLinkedRange::operator=(const ZeFTLinkedRange& other) {
    if (this != &other)
        m_bounds = other.m_bounds;
    return *this;
}

ZeFTLinkedRange::~ZeFTLinkedRange() = default;

int ZeFTLinkedRange::findRange(int value, int& gap) const {
    const int ranges = getRangeCount();
    gap = 0;
    for (int k = 0; k < ranges; ++k) {
        const int first = m_bounds[2 * k];
        const int last = m_bounds[2 * k + 1];
        if (value < first)
            return -1;
        if (value <= last)
            return k;
        gap = k + 1;
    }
    return -1;
}

int ZeFTLinkedRange::getFreeValue() const {
    if (!m_bounds.isEmpty() && m_bounds[0] == 1)
        return m_bounds[1] + 1;
    return 1;
}

bool ZeFTLinkedRange::isFreeValue(int value) const {
    if (value < 1)
        return false;
    int gap = 0;
    return findRange(value, gap) < 0;
}

int ZeFTLinkedRange::getFreeValueOrAbove(int value) const {
    if (value <= 0)
        value = 1;
    int gap = 0;
    const int k = findRange(value, gap);
    return k < 0 ? value : m_bounds[2 * k + 1] + 1;
}

int ZeFTLinkedRange::getFreeValueOrBelow(int value) const {
    if (value <= 0)
        value = 1;
    int gap = 0;
    const int k = findRange(value, gap);
    if (k < 0)
        return value;
    if (m_bounds[2 * k] == 1)
        return m_bounds[2 * k + 1] + 1;
    return m_bounds[2 * k] - 1;
}

bool ZeFTLinkedRange::addValue(int value) {
    if (value < 1)
        return false;
    if (m_bounds.isEmpty()) {
        m_bounds.append(value);
        m_bounds.append(value);
        return true;
    }
    int gap = 0;
    if (findRange(value, gap) >= 0)
        return false;
    const int ranges = getRangeCount();
    if (gap == 0) {
        // Before the first range.
        if (value + 1 == m_bounds[0]) {
            m_bounds[0] = value;
        } else {
            m_bounds.insertAt(0, value);
            m_bounds.insertAt(0, value);
        }
        return true;
    }
    if (gap == ranges) {
        // After the last range.
        if (value == m_bounds.last() + 1) {
            m_bounds.last() = value;
        } else {
            m_bounds.append(value);
            m_bounds.append(value);
        }
        return true;
    }
    // In the gap between range k and range k + 1.
    const int k = gap - 1;
    if (value == m_bounds[2 * k + 1] + 1) {
        m_bounds[2 * k + 1] = value;
    } else if (value + 1 == m_bounds[2 * k + 2]) {
        m_bounds[2 * k + 2] = value;
    } else {
        m_bounds.insertAt(2 * k + 2, value);
        m_bounds.insertAt(2 * k + 2, value);
        return true;
    }
    if (m_bounds[2 * k + 1] + 1 == m_bounds[2 * k + 2])
        m_bounds.removeSubArray(2 * k + 1, 2 * k + 2);
    return true;
}

bool ZeFTLinkedRange::removeValue(int value) {
    if (value < 1 || m_bounds.isEmpty())
        return false;
    int gap = 0;
    const int k = findRange(value, gap);
    if (k < 0)
        return false;
    const int first = m_bounds[2 * k];
    const int last = m_bounds[2 * k + 1];
    if (first == value && last == value) {
        m_bounds.removeSubArray(2 * k, 2 * k + 1);
    } else if (value == first) {
        m_bounds[2 * k] = value + 1;
    } else if (value == last) {
        m_bounds[2 * k + 1] = value - 1;
    } else {
        m_bounds.insertAt(2 * k + 1, value + 1);
        m_bounds.insertAt(2 * k + 1, value - 1);
    }
    return true;
}

int ZeFTLinkedRange::getBoundaryValueCount() const {
    return m_bounds.length();
}

int ZeFTLinkedRange::getRangeCount() const {
    return m_bounds.length() / 2;
}

bool ZeFTLinkedRange::removeRange(int rangeIndex) {
    if (rangeIndex < 0 || rangeIndex >= getRangeCount())
        return false;
    m_bounds.removeSubArray(2 * rangeIndex, 2 * rangeIndex + 1);
    return true;
}

QvArray<Qv::Int32>& ZeFTLinkedRange::getBoundaryArray() {
    return m_bounds;
}

const QvArray<Qv::Int32>& ZeFTLinkedRange::getBoundaryArray() const {
    return m_bounds;
}

void ZeFTLinkedRange::resetRanges() {
    m_bounds.setLogicalLength(0);
    m_bounds.setPhysicalLength(0);
}

Vstr::ErrorStatus ZeFTLinkedRange::dwgInFields(QvDbDwgFiler* filer) {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    resetRanges();
    Qv::UInt32 count = 0;
    if (const Vstr::ErrorStatus es = ZeFTFiling::readCount(filer, count, 4); es != Vstr::eOk)
        return es;
    // Boundaries come in pairs of ascending, disjoint, non-adjacent ranges of values >= 1;
    // anything else would break every search, so the record is refused.
    if (count % 2 != 0)
        return ZeFTFiling::refuseCount(filer);
    m_bounds.setPhysicalLength(static_cast<int>(count));
    Qv::Int64 previous = 0;  // the last boundary; a new range must start above previous + 1
    for (Qv::UInt32 i = 0; i < count; ++i) {
        Qv::UInt32 raw = 0;
        if (const Vstr::ErrorStatus es = filer->readUInt32(&raw); es != Vstr::eOk) {
            resetRanges();
            return es;
        }
        const Qv::Int64 v = raw;
        const bool isStart = i % 2 == 0;
        const bool ok =
            v >= 1 && v <= 0x7FFFFFFF && (isStart ? (i == 0 || v > previous + 1) : v >= previous);
        if (!ok) {
            resetRanges();
            return ZeFTFiling::refuseCount(filer);
        }
        m_bounds.append(static_cast<Qv::Int32>(v));
        previous = v;
    }
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeFTLinkedRange::dwgOutFields(QvDbDwgFiler* filer) const {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    (void)filer->writeUInt32(static_cast<Qv::UInt32>(m_bounds.length()));
    for (const Qv::Int32 v : m_bounds) (void)filer->writeUInt32(static_cast<Qv::UInt32>(v));
    return filer->filerStatus();
}
