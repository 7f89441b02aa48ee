#pragma once
// Items, receivers and requests for the projection generator's tests.

#include <modeler/ovkmodeler.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "sharedmodel/gebody.h"
#include "sharedmodel/projgenerator.h"

namespace projtest {

using namespace ZeftGe;

class Receiver : public IBodyProjection {
  public:
    std::vector<ProjectionPolyline> polylines;
    std::vector<std::pair<long, std::unique_ptr<QvGeCurve2d>>> curves;
    bool keepCurves = true;
    void AddPolyline(const ProjectionPolyline& polyline) override { polylines.push_back(polyline); }
    bool AddCurve(long key, std::unique_ptr<QvGeCurve2d>& curve) override {
        if (!keepCurves)
            return false;
        curves.emplace_back(key, std::move(curve));
        return true;
    }
};

class Item : public IBodyAccessor {
  public:
    long id = 0;
    std::vector<OvkModeler::Body> bodies;
    unsigned properties = 0;
    EObjectType type = eObjectOther;
    std::vector<BodyConnection> connections;
    std::map<unsigned long, BodyConnectionFeatures> features;
    mutable int featureRequests = 0;
    std::vector<long> slaves;
    bool refuse = false;
    bool throws = false;
    Receiver receiver;

    Item() = default;
    Item(long i, OvkModeler::Body body) : id(i) { bodies.push_back(std::move(body)); }

    long GetId() const override { return id; }
    bool GetConnections(std::vector<BodyConnection>& out) const override {
        out = connections;
        return !connections.empty();
    }
    bool GetConnectionFeatures(unsigned long color, BodyConnectionFeatures& out) const override {
        ++featureRequests;
        const auto it = features.find(color);
        if (it == features.end())
            return false;
        out = it->second;
        return true;
    }
    std::vector<long> GetSlavesIds() const override { return slaves; }
    bool GetBody(MultiBody& out) const override {
        if (throws)
            throw std::runtime_error("no body");
        for (const OvkModeler::Body& b : bodies) out.AppendBody(new Body(b));
        return !refuse;
    }
    IBodyProjection* GetBodyProjection() override { return &receiver; }
    unsigned GetProperties() const override { return properties; }
    EObjectType GetObjectType() const override { return type; }
};

class Request : public IProjection {
  public:
    QvGeVector3d view{0, 0, -1};
    EType type = eStandard;
    std::function<void(ILimits*)> limits;
    mutable int notified = 0;

    void SetLimits(ILimits* l) const override {
        if (limits)
            limits(l);
    }
    EType GetType() const override { return type; }
    ProjectionView GetProjectionDir() const override { return ProjectionView(view, 0.0); }
    void NotifyStage(int stage) override {
        if (stage == 10)
            ++notified;
    }
};

inline OvkModeler::Body box(double x0, double y0, double z0, double x1, double y1, double z1) {
    return OvkModeler::Body::box(OvkModeler::Point3d(x0, y0, z0),
                                 OvkModeler::Vector3d(x1 - x0, y1 - y0, z1 - z0));
}

inline double totalLength(const std::vector<ProjectionPolyline>& lines, short mask, short want) {
    double sum = 0.0;
    for (const ProjectionPolyline& l : lines) {
        if ((l.GetFlags() & mask) != want)
            continue;
        for (int i = 0; i + 1 < l.GetPointsNum(); ++i)
            sum += l.Points()[i].distanceTo(l.Points()[i + 1]);
    }
    return sum;
}

}  // namespace projtest
