// projectview: projects the test frame through the projection generator and saves the result
// as a drawing of light polylines, one layer per flag value ("F0105"), circles on "CURVES".
//
//   projectview --frame N [--view X,Y,Z] [--front-plane PX,PY,PZ,NX,NY,NZ]
//               [--strap X1,Y1,Z1,X2,Y2,Z2] [--hatches K[,K...]] [--double-lines 0|1|2]
//               --save FILE.vxd
//
// Prints the item count and, per flag value, the number of polylines and their total length.
// Exit codes: 0 done, 1 the projection failed, 2 the drawing could not be saved, 3 bad command.

#include <modeler/ovkmodeler.h>
#include <qvhost/dbdatabase.h>
#include <qvhost/dbents.h>
#include <qvhost/dbobjptr.h>
#include <qvhost/dbsymtb.h>
#include <qvhost/gearc2d.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "sharedmodel/gebody.h"
#include "sharedmodel/projgenerator.h"
#include "testing/frame.h"

namespace {

using namespace ZeftGe;

struct Received {
    std::vector<ProjectionPolyline> polylines;
    std::vector<std::unique_ptr<QvGeCurve2d>> curves;
};

class Receiver : public IBodyProjection {
  public:
    explicit Receiver(Received& out) : m_out(out) {}
    void AddPolyline(const ProjectionPolyline& polyline) override {
        m_out.polylines.push_back(polyline);
    }
    bool AddCurve(long, std::unique_ptr<QvGeCurve2d>& curve) override {
        m_out.curves.push_back(std::move(curve));
        return true;
    }

  private:
    Received& m_out;
};

class FrameAccessor : public IBodyAccessor {
  public:
    FrameAccessor(long id, OvkModeler::Body body, Received& out)
        : m_id(id), m_body(std::move(body)), m_receiver(out) {}
    long GetId() const override { return m_id; }
    bool GetConnections(std::vector<BodyConnection>&) const override { return false; }
    bool GetConnectionFeatures(unsigned long, BodyConnectionFeatures&) const override {
        return false;
    }
    std::vector<long> GetSlavesIds() const override { return {}; }
    bool GetBody(MultiBody& bodies) const override {
        bodies.AppendBody(new Body(m_body));
        return true;
    }
    IBodyProjection* GetBodyProjection() override { return &m_receiver; }

  private:
    long m_id;
    OvkModeler::Body m_body;
    Receiver m_receiver;
};

class Request : public IProjection {
  public:
    QvGeVector3d view{1, 1, 1};
    std::optional<OvkModeler::Plane> frontPlane;
    std::optional<std::pair<QvGePoint3d, QvGePoint3d>> strap;

    void SetLimits(ILimits* limits) const override {
        if (frontPlane)
            limits->SetFrontPlane(*frontPlane, 0.0);
        if (strap)
            limits->SetStrap(strap->first, strap->second);
    }
    EType GetType() const override { return eStandard; }
    ProjectionView GetProjectionDir() const override { return ProjectionView(view, 0.0); }
};

bool parseNumbers(const std::string& text, std::size_t count, std::vector<double>& out) {
    out.clear();
    std::stringstream in(text);
    std::string word;
    while (std::getline(in, word, ',')) {
        char* end = nullptr;
        const double v = std::strtod(word.c_str(), &end);
        if (word.empty() || *end != '\0' || !std::isfinite(v) || out.size() == count)
            return false;
        out.push_back(v);
    }
    return out.size() == count;
}

double polylineLength(const Polyline& line, bool closed) {
    const int n = line.GetPointsNum();
    const int segments = closed ? n : n - 1;
    double total = 0.0;
    for (int i = 0; i < segments; ++i) {
        const QvGePoint2d& a = line.Points()[i];
        const QvGePoint2d& b = line.Points()[(i + 1) % n];
        const double chord = a.distanceTo(b);
        const double bulge = i < line.Bulges().length() ? line.Bulges()[i] : 0.0;
        if (bulge == 0.0 || chord == 0.0) {
            total += chord;
        } else {
            const double angle = 4.0 * std::atan(std::fabs(bulge));
            total += chord / (2.0 * std::sin(angle / 2.0)) * angle;
        }
    }
    return total;
}

bool isHatch(short flags) {
    return (flags & 0x300) != 0;
}

int usage(const char* message) {
    std::fprintf(stderr, "projectview: %s\n", message);
    std::fprintf(stderr,
                 "usage: projectview --frame N [--view X,Y,Z] [--front-plane PX,PY,PZ,NX,NY,NZ]\n"
                 "       [--strap X1,Y1,Z1,X2,Y2,Z2] [--hatches K[,K...]] [--double-lines 0|1|2]\n"
                 "       --save FILE.vxd\n");
    return 3;
}

QvDbObjectId layerFor(QvDbDatabase& db, const std::wstring& name,
                      std::map<std::wstring, QvDbObjectId>& known) {
    const auto it = known.find(name);
    if (it != known.end())
        return it->second;
    QvDbObjectId id;
    QvDbLayerTable* layers = nullptr;
    if (db.getLayerTable(layers, QvDb::kForWrite) != Vstr::eOk)
        return id;
    auto* layer = new QvDbLayerTableRecord();
    layer->setName(name.c_str());
    if (layers->add(id, layer) == Vstr::eOk)
        layer->close();
    else
        delete layer;
    layers->close();
    known[name] = id;
    return id;
}

}  // namespace

int main(int argc, char** argv) {
    int frame = -1;
    Request request;
    std::string save;
    std::array<bool, 3> hatches{false, false, false};
    int doubleLines = 2;
    std::vector<double> v;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (i + 1 >= argc)
            return usage(("missing value after " + name).c_str());
        const std::string value = argv[++i];
        if (name == "--frame") {
            char* end = nullptr;
            const long n = std::strtol(value.c_str(), &end, 10);
            if (*end != '\0' || n < 0 || n > 100000)
                return usage("--frame takes a member count from 0 to 100000");
            frame = static_cast<int>(n);
        } else if (name == "--view") {
            if (!parseNumbers(value, 3, v) || std::hypot(v[0], v[1], v[2]) == 0.0)
                return usage("--view takes X,Y,Z, not all zero");
            request.view = QvGeVector3d(v[0], v[1], v[2]);
        } else if (name == "--front-plane") {
            if (!parseNumbers(value, 6, v) || std::hypot(v[3], v[4], v[5]) == 0.0)
                return usage("--front-plane takes PX,PY,PZ,NX,NY,NZ with a normal");
            request.frontPlane = OvkModeler::Plane(OvkModeler::Point3d(v[0], v[1], v[2]),
                                                   OvkModeler::Vector3d(v[3], v[4], v[5]));
        } else if (name == "--strap") {
            if (!parseNumbers(value, 6, v))
                return usage("--strap takes X1,Y1,Z1,X2,Y2,Z2");
            request.strap =
                std::make_pair(QvGePoint3d(v[0], v[1], v[2]), QvGePoint3d(v[3], v[4], v[5]));
        } else if (name == "--hatches") {
            std::stringstream in(value);
            std::string word;
            while (std::getline(in, word, ',')) {
                if (word != "0" && word != "1" && word != "2")
                    return usage("--hatches takes kinds 0, 1 and 2");
                hatches[static_cast<std::size_t>(word[0] - '0')] = true;
            }
        } else if (name == "--double-lines") {
            if (value != "0" && value != "1" && value != "2")
                return usage("--double-lines takes 0, 1 or 2");
            doubleLines = value[0] - '0';
        } else if (name == "--save") {
            save = value;
        } else {
            return usage(("unknown option " + name).c_str());
        }
    }
    if (frame < 0)
        return usage("--frame is required");
    if (save.empty())
        return usage("--save is required");

    std::vector<Received> received(static_cast<std::size_t>(frame));
    std::vector<std::unique_ptr<FrameAccessor>> accessors;
    Generator generator;
    generator.SetRemoveDoubleLines(static_cast<Generator::ERemoveDoubleLines>(doubleLines));
    generator.SetRemoveBackground(1, 0);
    generator.SetProcessHiddenLines(true);
    generator.SetSortPolylinesIntoContinuous(true);
    generator.SetConvertShortenings(true, 15.0);
    generator.SetGenerateHatches(hatches[0], hatches[1], hatches[2]);
    for (int i = 0; i < frame; ++i) {
        accessors.push_back(std::make_unique<FrameAccessor>(
            i + 1, vantix::testing::FrameMember(i, frame), received[static_cast<std::size_t>(i)]));
        if (!generator.AddBody(accessors.back().get()))
            return usage("an item was refused");
    }
    if (!generator.MakeProjection(&request)) {
        std::fprintf(stderr, "projectview: the projection failed\n");
        return 1;
    }

    QvDbDatabase db;
    std::map<std::wstring, QvDbObjectId> layers;
    std::map<int, std::pair<int, double>> perFlags;
    {
        QvDbObjectPointer<QvDbBlockTableRecord> model(db.modelSpaceId(), QvDb::kForWrite);
        if (model.openStatus() != Vstr::eOk) {
            std::fprintf(stderr, "projectview: model space cannot be opened\n");
            return 2;
        }
        for (const Received& item : received) {
            for (const ProjectionPolyline& line : item.polylines) {
                const unsigned flags = static_cast<unsigned short>(line.GetFlags());
                wchar_t name[8];
                std::swprintf(name, 8, L"F%04X", flags);
                const QvDbObjectId layer = layerFor(db, name, layers);
                auto* entity = new QvDbPolyline();
                for (int k = 0; k < line.GetPointsNum(); ++k) {
                    const double bulge = k < line.Bulges().length() ? line.Bulges()[k] : 0.0;
                    entity->addVertexAt(static_cast<unsigned>(k), line.Points()[k], bulge);
                }
                const bool closed = isHatch(line.GetFlags());
                entity->setClosed(closed);
                entity->setLayer(layer);
                QvDbObjectId id;
                if (model->appendQvDbEntity(id, entity) == Vstr::eOk)
                    entity->close();
                else
                    delete entity;
                auto& sum = perFlags[static_cast<int>(flags)];
                ++sum.first;
                sum.second += polylineLength(line, closed);
            }
            for (const auto& curve : item.curves) {
                const auto* arc = dynamic_cast<const QvGeCircArc2d*>(curve.get());
                if (arc == nullptr)
                    continue;
                const QvDbObjectId layer = layerFor(db, L"CURVES", layers);
                QvDbEntity* entity = nullptr;
                const QvGePoint3d centre(arc->center().x, arc->center().y, 0.0);
                if (arc->isFullCircle())
                    entity = new QvDbCircle(centre, QvGeVector3d::kZAxis, arc->radius());
                else
                    entity = new QvDbArc(centre, arc->radius(), arc->startAng(), arc->endAng());
                entity->setLayer(layer);
                QvDbObjectId id;
                if (model->appendQvDbEntity(id, entity) == Vstr::eOk)
                    entity->close();
                else
                    delete entity;
            }
        }
    }
    std::printf("items: %d\n", frame);
    for (const auto& [flags, sum] : perFlags)
        std::printf("flags 0x%04X: %d polylines, length %.3f\n", flags, sum.first, sum.second);
    if (db.saveAs(std::wstring(save.begin(), save.end()).c_str()) != Vstr::eOk) {
        std::fprintf(stderr, "projectview: %s cannot be written\n", save.c_str());
        return 2;
    }
    return 0;
}
