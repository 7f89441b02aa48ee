#include <corelib/zeftstring.h>
#include <qvhost/brep.h>
#include <qvhost/dbregion.h>
#include <sectioncatalog/regionsection.h>
#include <sectioncatalog/sectiontext.h>
#include <sectionshapes/pdl.h>
#include <sharedmodel/catalogrecords.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Record columns written here, as indexes of ZEFTDBProfileData::sectionValues.
constexpr int kH = 2;
constexpr int kB = 3;
constexpr int kVY = 16;
constexpr int kVPY = 17;
constexpr int kVZ = 18;
constexpr int kVPZ = 19;

// Overlaps below this area (square drawing units) are taken as touching edges.
constexpr double kAreaTolerance = 0.001;

std::unique_ptr<QvDbRegion> CopyOf(const QvDbRegion& region) {
    std::unique_ptr<QvRxObject> copy(region.clone());
    QvDbRegion* asRegion = QvDbRegion::cast(copy.get());
    if (asRegion == nullptr) {
        return nullptr;
    }
    (void)copy.release();
    return std::unique_ptr<QvDbRegion>(asRegion);
}

}  // namespace

int ZEFTRegionAnalyser::setDefinition(const QvArray<QvDbRegion*>& regions,
                                      ZEFTDBProfileData* data) {
    QvArray<QvDbEntity*> entities;
    for (int i = 0; i < regions.length(); ++i) {
        entities.append(regions[i]);
    }
    return setDefinition(entities, data);
}

int ZEFTRegionAnalyser::setDefinition(const QvArray<QvDbEntity*>& entities,
                                      ZEFTDBProfileData* data) {
    std::vector<const QvDbRegion*> kept;
    for (int i = 0; i < entities.length(); ++i) {
        const QvDbRegion* region = QvDbRegion::cast(entities[i]);
        if (region != nullptr && !region->isNull()) {
            kept.push_back(region);
        }
    }
    if (kept.empty()) {
        return -1;
    }

    (void)kept.front()->getPlane(m_plane);
    for (std::size_t i = 1; i < kept.size(); ++i) {
        QvGePlane plane;
        (void)kept[i]->getPlane(plane);
        if (plane.normal() != m_plane.normal()) {
            return 1;
        }
    }

    std::unique_ptr<QvDbRegion> united = CopyOf(*kept.front());
    if (!united) {
        return -1;
    }
    double sum = 0.0;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        double area = 0.0;
        (void)kept[i]->getArea(area);
        sum += area;
        if (i > 0) {
            // A region in another plane is not united: the areas then differ.
            if (std::unique_ptr<QvDbRegion> copy = CopyOf(*kept[i])) {
                (void)united->booleanOper(QvDb::kBoolUnite, copy.get());
            }
        }
    }

    QvGePoint3d origin;
    QvGeVector3d xAxis;
    QvGeVector3d yAxis;
    m_plane.getCoordSystem(origin, xAxis, yAxis);
    double perimeter = 0.0;
    double area = 0.0;
    QvGePoint2d centroid;
    double moments[2] = {};
    double product = 0.0;
    double principal[2] = {};
    QvGeVector2d axes[2];
    double radii[2] = {};
    QvGePoint2d low;
    QvGePoint2d high;
    const Vstr::ErrorStatus es =
        united->getAreaProp(origin, xAxis, yAxis, perimeter, area, centroid, moments, product,
                            principal, axes, radii, low, high);
    if (es != Vstr::eOk || std::fabs(area - sum) > kAreaTolerance) {
        return 2;
    }

    const QvGePoint3d centre = m_plane.evalPoint(centroid);
    m_plane.set(centre, xAxis, yAxis);

    for (const QvDbRegion* region : kept) {
        const int result = addSectionByRegion(*region);
        if (result != 0) {
            return result;
        }
    }

    if (data != nullptr && m_crossSection != nullptr) {
        QvGePoint2d max;
        QvGePoint2d min;
        m_crossSection->getGeomExtents(max, min);
        data->sectionValues[kB] = max.x - min.x;
        data->sectionValues[kH] = max.y - min.y;
        data->sectionValues[kVY] = std::fabs(max.x);
        data->sectionValues[kVPY] = std::fabs(min.x);
        data->sectionValues[kVZ] = std::fabs(max.y);
        data->sectionValues[kVPZ] = std::fabs(min.y);
        data->unitFactor = 1.0;
        data->shapeType = 0;
        data->isSymmetric = false;

        ZEFTKALVOPresenter text;
        text.metric = metric;
        (void)text.attachSection(m_crossSection);
        CString symbol;
        (void)text.getDefinition(symbol, 0);
        data->symbol = ZEFTString(symbol.GetString());

        ZEFTPDLPresenter script;
        (void)script.attachSection(m_crossSection);
        ZEFTString written;
        (void)script.getDefinition(written, 0);
        data->script = written;
    }
    return 0;
}

int ZEFTRegionAnalyser::addSectionByRegion(const QvDbRegion& region) {
    QvBrBrep brep;
    (void)brep.set(region);
    std::vector<ZEFTContour> loops;
    const int result = ZEFTSection::readRegionLoops(brep, m_plane, loops);
    if (result != ZEFTSection::kRegionOk) {
        return result;
    }
    ZEFTSection section(false);
    for (const ZEFTContour& loop : loops) {
        (void)section.addContour(loop);
    }
    if (m_crossSection != nullptr) {
        (void)m_crossSection->addSection(section);
    }
    return 0;
}
