#pragma once
// Cross-sections from closed planar host regions: one section per region, in the regions' plane,
// measured from the centre of gravity of all of them. A profile record can be filled from the
// result (extents, section text and definition script), so that a drawn shape is stored and used
// like a catalogue profile.

#include <qvhost/geplane.h>
#include <qvhost/qvarray.h>
#include <sectioncatalog/export.h>
#include <sectionshapes/builder.h>

class QvDbEntity;
class QvDbRegion;
class ZEFTDBProfileData;

class SECTIONCATALOG_API ZEFTRegionAnalyser : public ZEFTSectionAnalyser {
  public:
    ZEFTRegionAnalyser() = default;
    // The builder part; plane and metric start afresh.
    ZEFTRegionAnalyser(const ZEFTRegionAnalyser& other) : ZEFTSectionAnalyser(other) {}
    ZEFTRegionAnalyser& operator=(const ZEFTRegionAnalyser& other) {
        ZEFTSectionAnalyser::operator=(other);
        return *this;
    }
    ~ZEFTRegionAnalyser() = default;

    const QvGePlane& getPlane() const { return m_plane; }

    // 0 built; -1 no non-empty region; 1 a region's normal differs from the first one's;
    // 2 the regions overlap (the united area differs from the sum by more than 0.001);
    // 3 to 6 a region's boundary cannot be read (the sections of earlier regions stay).
    // data, when given, gets B, H, VY, VPY, VZ, VPZ, the cross factor 1, SHAPE_TYPE 0,
    // IS_SYMMETRIC false, SYMBOL and PDL_SCRIPT; its other fields stay.
    int setDefinition(const QvArray<QvDbRegion*>& regions, ZEFTDBProfileData* data);
    // The same for any entities: those that are no region are passed over.
    int setDefinition(const QvArray<QvDbEntity*>& entities, ZEFTDBProfileData* data);

    int metric = 1;  // non-zero: the section text in "mm", else in "in"

  private:
    int addSectionByRegion(const QvDbRegion& region);

    QvGePlane m_plane;
};
