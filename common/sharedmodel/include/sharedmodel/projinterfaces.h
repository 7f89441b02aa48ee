#pragma once
// The caller's side of the projection generator: the request (view and limits), one accessor per
// body item that hands out the item's bodies and what is known about it, and the receiver of the
// item's projected lines, curves and hatch outlines.

#include <qvhost/gecurv2d.h>
#include <qvhost/gepnt2d.h>
#include <qvhost/gepnt3d.h>
#include <qvhost/gevec3d.h>

#include <cstdint>
#include <memory>
#include <vector>

#include <modeler/ovkmodeler.h>

#include "sharedmodel/export.h"
#include "sharedmodel/polygonview.h"

namespace ZeftGe {

class MultiBody;

// Kind of element behind a body item. Lintels (6) give up double lines to the walls they lie in.
enum EObjectType : int {
    eObjectOther = 0,
    eObjectWall = 1,
    eObjectBeam = 2,
    eObjectColumn = 3,
    eObjectPlate = 4,
    eObjectOpening = 5,
    eObjectLintel = 6,
};

// Property bits of a body item.
enum EBodyProperty : unsigned {
    eBodyNoFrontSurroundMark = 0x01,
    eBodyTransparent = 0x02,
    eBodyShownSlave = 0x08,
    eBodyNoHatches = 0x20,
};

struct SHAREDMODEL_API BodyConnection {
    BodyConnection() = default;
    BodyConnection(long id, std::uint32_t value) : m_id(id), m_value(value) {}
    long m_id = 0;
    std::uint32_t m_value = 0;
};

// Which kinds of connection line are drawn. Meaningful only after the accessor answered true.
struct SHAREDMODEL_API BodyConnectionFeatures {
    bool m_drawFrontSection = false;
    bool m_drawVisible = false;
    bool m_drawHidden = false;
};

class ILimits;

class SHAREDMODEL_API ILimiter {
  public:
    virtual ~ILimiter() = default;
    // Restricts the bodies through the limits; doing nothing leaves them whole.
    virtual void SetLimits(ILimits* limits) const = 0;
};

class SHAREDMODEL_API IProjection : public ILimiter {
  public:
    // eMasterSlave asks for the master/slave line step even without transparent items.
    enum EType : int { eStandard = 0, eMasterSlave = 1 };
    virtual EType GetType() const = 0;
    virtual ProjectionView GetProjectionDir() const = 0;
    // Stage 10: the output is about to start.
    virtual void NotifyStage(int /*stage*/) {}
};

// The limiting operations the generator offers to a request's SetLimits.
class SHAREDMODEL_API ILimits {
  public:
    virtual ~ILimits() = default;
    virtual void SetSpace(const OvkModeler::Body* space, bool unused) = 0;
    virtual void SetStrap(const QvGePoint3d& p1, const QvGePoint3d& p2) = 0;
    virtual void SetSurroundings(const std::vector<long>& ids, const QvGeVector3d& dir) = 0;
    virtual void SetPlane(const OvkModeler::Plane& plane, double depth) = 0;
    virtual void SetFrontLine2d(const std::vector<QvGePoint2d>& points,
                                const ProjectionView& view) = 0;
    virtual void SetFrontPlane(const OvkModeler::Plane& plane, double depth) = 0;
    virtual void SetFrontRect(const QvGePoint3d& origin, const QvGeVector3d& u,
                              const QvGeVector3d& v, const QvGeVector3d& w) = 0;
    virtual void SetFrontSurroundings(const std::vector<long>& ids, const QvGeVector3d& dir) = 0;
};

// Receiver of one item's results.
class SHAREDMODEL_API IBodyProjection {
  public:
    virtual ~IBodyProjection() = default;
    // The reference is valid during the call only.
    virtual void AddPolyline(const ProjectionPolyline& polyline) = 0;
    // A receiver that keeps the curve moves it out of `curve` and answers true; what is left in
    // `curve` the generator deletes.
    virtual bool AddCurve(long /*key*/, std::unique_ptr<QvGeCurve2d>& /*curve*/) { return false; }
};

// One body item of a projection. Accessors belong to the caller and outlive the generator.
class SHAREDMODEL_API IBodyAccessor {
  public:
    virtual ~IBodyAccessor() = default;
    // Unique among the items of one generator.
    virtual long GetId() const = 0;
    virtual bool GetConnections(std::vector<BodyConnection>& connections) const = 0;
    virtual bool GetConnectionFeatures(unsigned long color,
                                       BodyConnectionFeatures& features) const = 0;
    virtual std::vector<long> GetSlavesIds() const = 0;
    // Fills `bodies` with copies of the item's bodies.
    virtual bool GetBody(MultiBody& bodies) const = 0;
    virtual IBodyProjection* GetBodyProjection() = 0;
    virtual unsigned GetProperties() const { return 0; }
    virtual EObjectType GetObjectType() const { return eObjectOther; }
};

}  // namespace ZeftGe
