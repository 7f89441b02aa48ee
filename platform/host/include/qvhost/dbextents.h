#pragma once
// Axis-aligned extents of entities, in world coordinates.

#include <qvhost/gepnt3d.h>

class QvGeMatrix3d;

class QvDbExtents {
  public:
    // Empty: the first point added sets both corners.
    QvDbExtents() = default;
    QvDbExtents(const QvGePoint3d& minPoint, const QvGePoint3d& maxPoint)
        : m_min(minPoint), m_max(maxPoint), m_empty(false) {}

    const QvGePoint3d& minPoint() const { return m_min; }
    const QvGePoint3d& maxPoint() const { return m_max; }
    bool isEmpty() const { return m_empty; }
    // Sets both corners; refused (false) when min is above max on some axis.
    bool set(const QvGePoint3d& minPoint, const QvGePoint3d& maxPoint);
    void addPoint(const QvGePoint3d& point);
    void addExt(const QvDbExtents& other);
    // Extents of the transformed box (its eight corners).
    void transformBy(const QvGeMatrix3d& transform);
    void reset() { *this = QvDbExtents(); }

  private:
    QvGePoint3d m_min;
    QvGePoint3d m_max;
    bool m_empty = true;
};
