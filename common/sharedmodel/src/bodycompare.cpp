#include "sharedmodel/bodycompare.h"

#include <qvhost/gemat3d.h>
#include <qvhost/getol.h>
#include <qvhost/gevec3d.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "gebodyutil.h"

namespace MdlrUtils {

using ZeftGe::bodyutil::ForEachLoopEdge;
using ZeftGe::bodyutil::ToQv;

namespace {

// Per face: its loop length (first measure), its area (second measure, the sort key) and its
// area centroid, all unchanged by rotation and translation.
struct FaceRecord {
    const OvkModeler::Face* face = nullptr;
    double first = 0.0;
    double second = 0.0;
    QvGePoint3d point;
    double ratio = 0.0;
};

struct Offset {
    QvGeVector3d v;
    bool matched = false;
};

std::vector<FaceRecord> BuildRecords(const OvkModeler::Body& body) {
    std::vector<FaceRecord> records;
    records.reserve(static_cast<std::size_t>(body.faceCount()));
    for (const OvkModeler::Face* f = body.faceList(); f != nullptr; f = f->next()) {
        FaceRecord r;
        r.face = f;
        ForEachLoopEdge(f, [&](const OvkModeler::Edge* e) {
            if (!e->isBridge()) {
                r.first += e->vector().length();
            }
        });
        OvkModeler::Point3d centroid;
        f->massProperties(r.second, centroid);
        r.point = ToQv(centroid);
        r.ratio = r.first > 0.0 ? r.second / r.first : 0.0;
        records.push_back(r);
    }
    return records;
}

std::vector<Offset> Offsets(const std::vector<FaceRecord>& list, const FaceRecord& from) {
    std::vector<Offset> out;
    out.reserve(list.size());
    for (const FaceRecord& r : list) {
        if (r.face != from.face) {
            out.push_back({r.point - from.point, false});
        }
    }
    return out;
}

bool Matches(const std::vector<Offset>& a, std::vector<Offset>& b, const QvGeTol& tol) {
    for (const Offset& x : a) {
        auto it = std::find_if(b.begin(), b.end(), [&](const Offset& y) {
            return !y.matched && y.v.isEqualTo(x.v, tol);
        });
        if (it == b.end()) {
            return false;
        }
        it->matched = true;
    }
    return true;
}

unsigned long LoopTotal(const OvkModeler::Body& body) {
    unsigned long total = 0;
    for (const OvkModeler::Face* f = body.faceList(); f != nullptr; f = f->next()) {
        ForEachLoopEdge(f, [&](const OvkModeler::Edge*) { ++total; });
    }
    return total;
}

}  // namespace

unsigned long GetSurfaceCount(const OvkModeler::Body& body) {
    return GetFaceCount(body);
}

unsigned long GetCurveCount(const OvkModeler::Body& body) {
    unsigned long count = 0;
    for (const OvkModeler::Face* f = body.faceList(); f != nullptr; f = f->next()) {
        ForEachLoopEdge(f, [&](const OvkModeler::Edge* e) {
            // Each pair once: the edge whose address is the smaller stands for both.
            if (!e->isBridge() && (e->partner() == e || e < e->partner())) {
                ++count;
            }
        });
    }
    return count;
}

unsigned long GetFaceCount(const OvkModeler::Body& body) {
    unsigned long count = 0;
    for (const OvkModeler::Face* f = body.faceList(); f != nullptr; f = f->next()) {
        ++count;
    }
    return count;
}

unsigned long GetVertexCount(const OvkModeler::Body& body) {
    unsigned long count = 0;
    for (const OvkModeler::Vertex* v = body.vertexList(); v != nullptr; v = v->next()) {
        ++count;
    }
    return count;
}

unsigned long GetEdgeCount(const OvkModeler::Body& body) {
    unsigned long count = 0;
    for (const OvkModeler::Face* f = body.faceList(); f != nullptr; f = f->next()) {
        count += static_cast<unsigned long>(f->edgeCount());
    }
    return count;
}

void GetFaceAndEdgeCount(const OvkModeler::Body& body, unsigned long& faces, unsigned long& edges) {
    faces = GetFaceCount(body);
    edges = GetEdgeCount(body);
}

bool IsTopographicalyEqual(const OvkModeler::Body& a, const OvkModeler::Body& b) {
    if (GetSurfaceCount(a) != GetSurfaceCount(b) || GetCurveCount(a) != GetCurveCount(b)) {
        return false;
    }
    return GetFaceCount(a) == GetFaceCount(b) || LoopTotal(a) == LoopTotal(b) ||
           GetVertexCount(a) == GetVertexCount(b);
}

bool IsPhysicalyEqual(const OvkModeler::Body& a, const OvkModeler::Body& b, double percent) {
    const double va = a.volume();
    const double vb = b.volume();
    const double tol = percent > 0.0 ? percent * std::max(va, vb) / 100.0 : 0.001;
    return std::fabs(va - vb) <= tol;
}

bool areBodiesEqual(const OvkModeler::Body& a, const OvkModeler::Body& b, double tol) {
    if (a.faceCount() != b.faceCount()) {
        return false;
    }
    std::vector<FaceRecord> list1 = BuildRecords(a);
    std::vector<FaceRecord> list2 = BuildRecords(b);
    if (list1.empty() || list2.empty()) {
        return false;
    }
    const auto bySecond = [](const FaceRecord& x, const FaceRecord& y) {
        return x.second < y.second;
    };
    std::stable_sort(list1.begin(), list1.end(), bySecond);
    std::stable_sort(list2.begin(), list2.end(), bySecond);
    const QvGeTol tolerance(tol, tol);

    const FaceRecord& ref = list1.back();
    const QvGeVector3d e = ToQv(ref.face->plane().normal());
    const std::vector<Offset> offsetsA = Offsets(list1, ref);
    QvGeVector3d v(0.0, 0.0, 0.0);
    for (const Offset& o : offsetsA) {
        if (!o.v.isParallelTo(e)) {
            v = o.v;
            break;
        }
    }
    for (auto c = list2.rbegin(); c != list2.rend(); ++c) {
        if (std::fabs(c->ratio - ref.ratio) > tol) {
            continue;
        }
        const QvGeVector3d n = ToQv(c->face->plane().normal());
        const QvGeMatrix3d m1 = n.rotateTo(e, n.perpVector());
        std::vector<Offset> offsetsB = Offsets(list2, *c);
        for (Offset& o : offsetsB) {
            o.v.transformBy(m1);
        }
        std::vector<Offset> trial = offsetsB;
        if (Matches(offsetsA, trial, tolerance)) {
            return true;
        }
        for (const Offset& w : offsetsB) {
            if (std::fabs(w.v.length() - v.length()) > tol) {
                continue;
            }
            const QvGeVector3d vp = v.orthoProject(e);
            const QvGeVector3d wp = w.v.orthoProject(e);
            const double alpha = wp.angleTo(vp, e);
            const QvGeMatrix3d m2 = QvGeMatrix3d::rotation(alpha, e);
            std::vector<Offset> turned = offsetsB;
            for (Offset& o : turned) {
                o.v.transformBy(m2);
                o.matched = false;
            }
            if (Matches(offsetsA, turned, tolerance)) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace MdlrUtils
