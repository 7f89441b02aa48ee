#pragma once
// Root of the 2D geometry entities (curves, bound blocks).

#include <memory>

#include "qvhost/gegbl.h"
#include "qvhost/gemat2d.h"

class QvGeLine2d;

class QVGE_EXPORT QvGeEntity2d {
  public:
    virtual ~QvGeEntity2d() = default;

    virtual QvGe::EntityId type() const = 0;
    // True for the entity's own kind and every kind it derives from.
    virtual bool isKindOf(QvGe::EntityId id) const;
    virtual std::unique_ptr<QvGeEntity2d> copy() const = 0;
    virtual bool isEqualTo(const QvGeEntity2d& other,
                           const QvGeTol& tol = QvGeContext::gTol) const = 0;
    virtual bool isOn(const QvGePoint2d& point, const QvGeTol& tol = QvGeContext::gTol) const = 0;

    virtual QvGeEntity2d& transformBy(const QvGeMatrix2d& m) = 0;
    QvGeEntity2d& translateBy(const QvGeVector2d& v);
    QvGeEntity2d& rotateBy(double angle, const QvGePoint2d& wrtPoint = QvGePoint2d::kOrigin);
    QvGeEntity2d& mirror(const QvGeLine2d& line);
    QvGeEntity2d& scaleBy(double factor, const QvGePoint2d& wrtPoint = QvGePoint2d::kOrigin);

  protected:
    QvGeEntity2d() = default;
    QvGeEntity2d(const QvGeEntity2d&) = default;
    QvGeEntity2d& operator=(const QvGeEntity2d&) = default;
};
