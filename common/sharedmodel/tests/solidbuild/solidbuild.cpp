// solidbuild: runs the solid builders on a saved creator, on 3D faces or on a host solid, and
// reports the body. A test program; no command of the system runs the builders.
//
//   solidbuild (--load FILE | --faces FILE | --box X,Y,Z | --cylinder R,H)
//              [--points-on-edges] [--closing-faces] [--no-merge] [--gap-above T] [--dxf FILE]
//
// Prints "valid V faces F volume X" (and, for host solids, one line per conversion with its
// distance tolerance). Exit code 0 for a valid body, 1 when the builder answers false, 2 when
// the saved creator is refused, 3 for a bad command line or input file.

#include <modeler/ovkmodeler.h>
#include <qvhost/brmesh.h>
#include <qvhost/db3dsolid.h>
#include <qvhost/dbdatabase.h>
#include <qvhost/dbents.h>
#include <qvhost/dbobjptr.h>
#include <qvhost/dbsymtb.h>
#include <qvhost/dxfout.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "sharedmodel/bodygenerator.h"
#include "sharedmodel/bodysolidcreator.h"
#include "sharedmodel/ovkprocessor.h"

namespace {

namespace ovk = OvkModeler;

constexpr int kValid = 0;
constexpr int kInvalid = 1;
constexpr int kRefused = 2;
constexpr int kUsage = 3;

int usage(const std::string& why) {
    std::cerr << "solidbuild: " << why << "\n"
              << "usage: solidbuild (--load FILE | --faces FILE | --box X,Y,Z | --cylinder R,H)\n"
              << "                  [--points-on-edges] [--closing-faces] [--no-merge]\n"
              << "                  [--gap-above T] [--dxf FILE]\n";
    return kUsage;
}

// Numbers separated by commas or blanks; false unless exactly `count` finite numbers.
bool numbers(const std::string& text, std::size_t count, std::vector<double>& out) {
    std::string spaced = text;
    for (char& c : spaced)
        if (c == ',')
            c = ' ';
    std::istringstream in(spaced);
    out.clear();
    std::string word;
    while (in >> word) {
        char* end = nullptr;
        const double v = std::strtod(word.c_str(), &end);
        if (end == word.c_str() || *end != '\0' || !std::isfinite(v) || out.size() == count)
            return false;
        out.push_back(v);
    }
    return out.size() == count;
}

QvDbObjectId append(QvDbDatabase& db, QvDbObjectId space, QvDbEntity* entity) {
    QvDbBlockTableRecord* record = nullptr;
    QvDbObjectId id;
    if (qvdbOpenObject(record, space, QvDb::kForWrite) != Vstr::eOk) {
        delete entity;
        return id;
    }
    if (record->appendQvDbEntity(id, entity) == Vstr::eOk)
        entity->close();
    else
        delete entity;
    record->close();
    (void)db;
    return id;
}

// The body's triangles, each counter-clockwise seen from outside.
class TriangleCollector : public ovk::OutputTriangleCallback {
  public:
    std::vector<std::vector<QvGePoint3d>> triangles;
    void outputPolygon(ovk::Edge* const* edges, int count) override {
        if (count != 3)
            return;
        std::vector<QvGePoint3d> t;
        for (int i = 0; i < 3; ++i)
            t.emplace_back(edges[i]->point().x, edges[i]->point().y, edges[i]->point().z);
        const QvGeVector3d n = (t[1] - t[0]).crossProduct(t[2] - t[0]);
        const ovk::Vector3d& out = edges[0]->face()->plane().normal();
        if (n.dotProduct(QvGeVector3d(out.x, out.y, out.z)) < 0.0)
            std::swap(t[1], t[2]);
        triangles.push_back(t);
    }
};

bool writeDxf(const ovk::Body& body, const std::string& path, std::size_t& written) {
    TriangleCollector collector;
    body.triangulate(&collector, 0);
    QvDbDatabase db;
    for (const auto& t : collector.triangles)
        (void)append(db, db.currentSpaceId(), new QvDbFace(t[0], t[1], t[2], t[2]));
    written = collector.triangles.size();
    const std::wstring name(path.begin(), path.end());
    return qvdbDxfOut(&db, name.c_str()) == Vstr::eOk;
}

}  // namespace

int main(int argc, char** argv) {
    std::string source, value, dxf;
    bool pointsOnEdges = false, closingFaces = false, merge = true;
    std::optional<double> gapAbove;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto next = [&](std::string& into) {
            if (i + 1 >= argc)
                return false;
            into = argv[++i];
            return true;
        };
        if (arg == "--load" || arg == "--faces" || arg == "--box" || arg == "--cylinder") {
            if (!source.empty())
                return usage("one source only");
            source = arg;
            if (!next(value))
                return usage(arg + " needs a value");
        } else if (arg == "--points-on-edges") {
            pointsOnEdges = true;
        } else if (arg == "--closing-faces") {
            closingFaces = true;
        } else if (arg == "--no-merge") {
            merge = false;
        } else if (arg == "--gap-above") {
            std::string t;
            std::vector<double> v;
            if (!next(t) || !numbers(t, 1, v))
                return usage("--gap-above needs a number");
            gapAbove = v[0];
        } else if (arg == "--dxf") {
            if (!next(dxf))
                return usage("--dxf needs a file name");
        } else {
            return usage("unknown argument " + arg);
        }
    }
    if (source.empty())
        return usage("no source given");

    QvDbDatabase db;
    QvDbDatabase* previous = qvdbHostApplicationServices()->workingDatabase();
    qvdbHostApplicationServices()->setWorkingDatabase(&db);
    struct Restore {
        QvDbDatabase* previous;
        ~Restore() { qvdbHostApplicationServices()->setWorkingDatabase(previous); }
    } restore{previous};
    if (gapAbove)
        QvBrMeshTesting::setGapAbove(*gapAbove);

    ovk::Body body;
    bool ok = false;
    if (source == "--load") {
        std::ifstream in(value, std::ios::binary);
        if (!in)
            return usage("cannot read " + value);
        ZeftSolid::BodySolidCreator creator(1.0, 0.001);
        if (!creator.Load(in)) {
            std::cout << "refused " << value << "\n";
            return kRefused;
        }
        creator.SetFindPointsOnEdges(pointsOnEdges);
        creator.SetAddClosingFaces(closingFaces);
        creator.SetMergeCoplanarEntities(merge);
        ok = creator.MakeBody(body);
    } else if (source == "--faces") {
        std::ifstream in(value);
        if (!in)
            return usage("cannot read " + value);
        QvDbBlockTable* table = nullptr;
        if (db.getBlockTable(table, QvDb::kForWrite) != Vstr::eOk)
            return usage("no block table");
        auto* record = new QvDbBlockTableRecord();
        (void)record->setName(L"SOLIDBUILD_FACES");
        QvDbObjectId blockId;
        const Vstr::ErrorStatus added = table->add(blockId, record);
        if (added == Vstr::eOk)
            record->close();
        else
            delete record;
        table->close();
        if (added != Vstr::eOk)
            return usage("cannot add the block");
        std::string line;
        for (int lineNo = 1; std::getline(in, line); ++lineNo) {
            if (line.find_first_not_of(" \t\r") == std::string::npos || line[0] == '#')
                continue;
            std::vector<double> v;
            if (!numbers(line, 12, v))
                return usage(value + ":" + std::to_string(lineNo) + ": expected 12 numbers");
            (void)append(
                db, blockId,
                new QvDbFace(QvGePoint3d(v[0], v[1], v[2]), QvGePoint3d(v[3], v[4], v[5]),
                             QvGePoint3d(v[6], v[7], v[8]), QvGePoint3d(v[9], v[10], v[11])));
        }
        ZeftSolid::SingleFacesProcessor processor;
        ok = processor.SetFromBtr(blockId) && processor.MakeBody(body, 1.0);
    } else {
        std::vector<double> v;
        auto* solid = new QvDb3dSolid();
        Vstr::ErrorStatus es = Vstr::eInvalidInput;
        if (source == "--box" && numbers(value, 3, v))
            es = solid->createBox(v[0], v[1], v[2]);
        else if (source == "--cylinder" && numbers(value, 2, v))
            es = solid->createFrustum(v[1], v[0], v[0], v[0]);
        if (es != Vstr::eOk) {
            delete solid;
            return usage("bad solid size " + value);
        }
        const QvDbObjectId id = append(db, db.currentSpaceId(), solid);
        int conversion = 0;
        ZeftSolid::OvkProcessor::SetConversionObserver([&](double tol, bool converted) {
            std::cout << "conversion " << ++conversion << " distance " << tol << " "
                      << (converted ? "closed" : "open") << "\n";
        });
        ZeftSolid::BodyGenerator generator;
        generator.Set(id);
        ok = generator.MakeBody(body, 1.0);
        ZeftSolid::OvkProcessor::SetConversionObserver(nullptr);
    }

    double volume = 0.0;
    try {
        if (!body.isNull())
            volume = body.volume();
    } catch (...) {
    }
    std::cout << "valid " << (ok ? 1 : 0) << " faces " << (body.isNull() ? 0 : body.faceCount())
              << " volume " << volume << "\n";
    if (!dxf.empty()) {
        std::size_t written = 0;
        if (!writeDxf(body, dxf, written)) {
            std::cerr << "solidbuild: cannot write " << dxf << "\n";
            return kUsage;
        }
        std::cout << "dxf faces " << written << "\n";
    }
    return ok ? kValid : kInvalid;
}
