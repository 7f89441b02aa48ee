#pragma once
// Bound blocks: an axis-aligned box, or a parallelogram (2D) / parallelepiped (3D) given by a
// base point and side vectors. A default block is empty and takes the first point added.

#include "qvhost/geent2d.h"
#include "qvhost/geent3d.h"

class QVGE_EXPORT QvGeBoundBlock2d : public QvGeEntity2d {
  public:
    QvGeBoundBlock2d() = default;
    // The box with these two corners (in any order).
    QvGeBoundBlock2d(const QvGePoint2d& p1, const QvGePoint2d& p2) { set(p1, p2); }
    QvGeBoundBlock2d(const QvGePoint2d& base, const QvGeVector2d& side1,
                     const QvGeVector2d& side2) {
        set(base, side1, side2);
    }

    QvGe::EntityId type() const override { return QvGe::kBoundBlock2d; }
    bool isKindOf(QvGe::EntityId id) const override;
    std::unique_ptr<QvGeEntity2d> copy() const override;
    bool isEqualTo(const QvGeEntity2d& other,
                   const QvGeTol& tol = QvGeContext::gTol) const override;
    // Inside or on the boundary (by the tolerance's equal-point distance).
    bool isOn(const QvGePoint2d& point, const QvGeTol& tol = QvGeContext::gTol) const override {
        return contains(point, tol);
    }
    // A box stays a box only under transforms that keep the axes; otherwise it becomes the
    // parallelogram of its transformed corner and sides.
    QvGeBoundBlock2d& transformBy(const QvGeMatrix2d& m) override;

    QvGeBoundBlock2d& set(const QvGePoint2d& p1, const QvGePoint2d& p2);
    QvGeBoundBlock2d& set(const QvGePoint2d& base, const QvGeVector2d& side1,
                          const QvGeVector2d& side2);
    // Base point and sides (for a box: the minimum corner and the x and y extents).
    void get(QvGePoint2d& base, QvGeVector2d& side1, QvGeVector2d& side2) const;
    // Corners of the enclosing axis-aligned box.
    void getMinMaxPoints(QvGePoint2d& minPoint, QvGePoint2d& maxPoint) const;
    QvGePoint2d minPoint() const;
    QvGePoint2d maxPoint() const;

    // Grows the block (along its own sides) so that it holds the point.
    QvGeBoundBlock2d& extend(const QvGePoint2d& point);
    QvGeBoundBlock2d& addPoint(const QvGePoint2d& point) { return extend(point); }
    // Moves every side outwards by distance.
    QvGeBoundBlock2d& swell(double distance);

    bool isEmpty() const { return m_empty; }
    bool isBox() const { return m_box; }
    // true: replaces a parallelogram by its enclosing box. false: keeps the shape, marks it
    // general.
    QvGeBoundBlock2d& setToBox(bool toBox);

    bool contains(const QvGePoint2d& point, const QvGeTol& tol = QvGeContext::gTol) const;
    // No common point (touching blocks are not disjoint).
    bool isDisjoint(const QvGeBoundBlock2d& other, const QvGeTol& tol = QvGeContext::gTol) const;

  private:
    QvGePoint2d m_base;
    QvGeVector2d m_side1;
    QvGeVector2d m_side2;
    bool m_box = true;
    bool m_empty = true;
};

class QVGE_EXPORT QvGeBoundBlock3d : public QvGeEntity3d {
  public:
    QvGeBoundBlock3d() = default;
    QvGeBoundBlock3d(const QvGePoint3d& p1, const QvGePoint3d& p2) { set(p1, p2); }
    QvGeBoundBlock3d(const QvGePoint3d& base, const QvGeVector3d& side1, const QvGeVector3d& side2,
                     const QvGeVector3d& side3) {
        set(base, side1, side2, side3);
    }

    QvGe::EntityId type() const override { return QvGe::kBoundBlock3d; }
    bool isKindOf(QvGe::EntityId id) const override;
    std::unique_ptr<QvGeEntity3d> copy() const override;
    bool isEqualTo(const QvGeEntity3d& other,
                   const QvGeTol& tol = QvGeContext::gTol) const override;
    bool isOn(const QvGePoint3d& point, const QvGeTol& tol = QvGeContext::gTol) const override {
        return contains(point, tol);
    }
    QvGeBoundBlock3d& transformBy(const QvGeMatrix3d& m) override;

    QvGeBoundBlock3d& set(const QvGePoint3d& p1, const QvGePoint3d& p2);
    QvGeBoundBlock3d& set(const QvGePoint3d& base, const QvGeVector3d& side1,
                          const QvGeVector3d& side2, const QvGeVector3d& side3);
    void get(QvGePoint3d& base, QvGeVector3d& side1, QvGeVector3d& side2,
             QvGeVector3d& side3) const;
    void getMinMaxPoints(QvGePoint3d& minPoint, QvGePoint3d& maxPoint) const;
    QvGePoint3d minPoint() const;
    QvGePoint3d maxPoint() const;

    QvGeBoundBlock3d& extend(const QvGePoint3d& point);
    QvGeBoundBlock3d& addPoint(const QvGePoint3d& point) { return extend(point); }
    QvGeBoundBlock3d& swell(double distance);

    bool isEmpty() const { return m_empty; }
    bool isBox() const { return m_box; }
    QvGeBoundBlock3d& setToBox(bool toBox);

    bool contains(const QvGePoint3d& point, const QvGeTol& tol = QvGeContext::gTol) const;
    bool isDisjoint(const QvGeBoundBlock3d& other, const QvGeTol& tol = QvGeContext::gTol) const;

  private:
    QvGePoint3d m_base;
    QvGeVector3d m_side[3];
    bool m_box = true;
    bool m_empty = true;
};
