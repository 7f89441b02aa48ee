#pragma once
// A set of used positive numbers kept as sorted inclusive ranges, with searches for free
// numbers (free assembly and position numbers).

#include <qvhost/dbfiler.h>
#include <qvhost/qvarray.h>

#include "sharedmodel/export.h"

class SHAREDMODEL_API ZeFTLinkedRange {
  public:
    ZeFTLinkedRange();
    ZeFTLinkedRange(const ZeFTLinkedRange& other);
    ZeFTLinkedRange& operator=(const ZeFTLinkedRange& other);
    ~ZeFTLinkedRange();

    // The smallest free value.
    int getFreeValue() const;
    bool isFreeValue(int value) const;
    int getFreeValueOrAbove(int value) const;
    int getFreeValueOrBelow(int value) const;

    [[nodiscard]] bool addValue(int value);
    [[nodiscard]] bool removeValue(int value);

    int getBoundaryValueCount() const;
    int getRangeCount() const;
    [[nodiscard]] bool removeRange(int rangeIndex);

    // Pairs (first, last) of used ranges, ascending, disjoint and never adjacent, all >= 1.
    QvArray<Qv::Int32>& getBoundaryArray();
    const QvArray<Qv::Int32>& getBoundaryArray() const;
    void resetRanges();

    // Boundary count and values as unsigned 32-bit. A record whose count the stream cannot hold,
    // or whose boundaries are not ascending, disjoint pairs of values >= 1, is refused with
    // eFileCorrupt and leaves the set empty.
    [[nodiscard]] Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer);
    [[nodiscard]] Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const;

  private:
    // Index of the range holding value, or -1; gap receives the number of ranges that end
    // before value.
    int findRange(int value, int& gap) const;

    QvArray<Qv::Int32> m_bounds;
};
