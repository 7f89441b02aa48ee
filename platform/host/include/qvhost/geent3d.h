#pragma once
// Root of the 3D geometry entities (curves, planes, bound blocks).

#include <memory>

#include "qvhost/gegbl.h"
#include "qvhost/gemat3d.h"

class QvGePlane;

class QVGE_EXPORT QvGeEntity3d {
  public:
    virtual ~QvGeEntity3d() = default;

    virtual QvGe::EntityId type() const = 0;
    // True for the entity's own kind and every kind it derives from.
    virtual bool isKindOf(QvGe::EntityId id) const;
    virtual std::unique_ptr<QvGeEntity3d> copy() const = 0;
    virtual bool isEqualTo(const QvGeEntity3d& other,
                           const QvGeTol& tol = QvGeContext::gTol) const = 0;
    virtual bool isOn(const QvGePoint3d& point, const QvGeTol& tol = QvGeContext::gTol) const = 0;

    virtual QvGeEntity3d& transformBy(const QvGeMatrix3d& m) = 0;
    QvGeEntity3d& translateBy(const QvGeVector3d& v);
    QvGeEntity3d& rotateBy(double angle, const QvGeVector3d& axis,
                           const QvGePoint3d& wrtPoint = QvGePoint3d::kOrigin);
    QvGeEntity3d& mirror(const QvGePlane& plane);
    QvGeEntity3d& scaleBy(double factor, const QvGePoint3d& wrtPoint = QvGePoint3d::kOrigin);

  protected:
    QvGeEntity3d() = default;
    QvGeEntity3d(const QvGeEntity3d&) = default;
    QvGeEntity3d& operator=(const QvGeEntity3d&) = default;
};
