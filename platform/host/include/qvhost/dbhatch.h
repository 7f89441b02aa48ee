#pragma once
// A hatch: loops of boundary edges in a plane, filled with a pattern. Two kinds of fill exist:
// solid (every predefined or custom pattern draws as filled polygons of its loops) and the
// user-defined pattern of parallel lines (angle, spacing, optionally crossed), which
// evaluateHatch clips to the loops and getHatchLineData hands back.

#include <memory>
#include <string>
#include <vector>

#include <qvhost/dbentity.h>
#include <qvhost/gearrays.h>
#include <qvhost/gecurv3d.h>

class QvDbHatch : public QvDbEntity {
  public:
    QVRX_DECLARE_MEMBERS(QvDbHatch);

    enum HatchPatternType { kUserDefined = 0, kPreDefined = 1, kCustomDefined = 2 };
    enum HatchStyle { kNormal = 0, kOuter = 1, kIgnore = 2 };
    enum HatchEdgeType { kLine = 1, kCirArc = 2 };
    enum HatchLoopType { kDefault = 0, kExternal = 1, kPolyline = 2 };

    // One loop: either edges (lines and circular arcs, in the hatch plane) or polyline vertices
    // with a bulge per vertex.
    struct Loop {
        Qv::Int32 loopType = kDefault;
        bool isPolyline = false;
        std::vector<std::unique_ptr<QvGeCurve3d>> edges;
        std::vector<Qv::Int32> edgeTypes;
        QvGePoint2dArray vertices;
        QvGeDoubleArray bulges;
    };

    QvDbHatch();
    ~QvDbHatch() override;

    QvGeVector3d normal() const;
    Vstr::ErrorStatus setNormal(const QvGeVector3d& normal);
    double elevation() const;
    Vstr::ErrorStatus setElevation(double elevation);
    HatchPatternType patternType() const;
    const std::wstring& patternName() const;
    Vstr::ErrorStatus setPattern(HatchPatternType type, const wchar_t* name);
    bool isSolidFill() const;
    HatchStyle hatchStyle() const;
    Vstr::ErrorStatus setHatchStyle(HatchStyle style);
    bool associative() const;
    Vstr::ErrorStatus setAssociative(bool on);

    // The user-defined pattern: lines at patternAngle (radians, from the x axis of the current
    // user coordinate system as the evaluation finds it) every patternSpace units, through the
    // coordinate system's origin; a double pattern adds the family turned by 90 degrees. A
    // spacing that is not finite and positive, or an angle that is not finite, is refused (3).
    double patternAngle() const;
    Vstr::ErrorStatus setPatternAngle(double angle);
    double patternSpace() const;
    Vstr::ErrorStatus setPatternSpace(double space);
    bool patternDouble() const;
    Vstr::ErrorStatus setPatternDouble(bool isDouble);

    // The edges are copied; edge types must match them one to one (3 otherwise). Edges other
    // than lines and circular arcs are refused (3).
    Vstr::ErrorStatus appendLoop(Qv::Int32 loopType, const std::vector<const QvGeCurve3d*>& edges,
                                 const std::vector<Qv::Int32>& edgeTypes);
    // One bulge per vertex (3 otherwise).
    Vstr::ErrorStatus appendLoop(Qv::Int32 loopType, const QvGePoint2dArray& vertices,
                                 const QvGeDoubleArray& bulges);
    int numLoops() const;
    const Loop& loopAt(int index) const;
    // Builds the fill from the loops: 3 when a loop has no edges or vertices. A user-defined
    // pattern is cut into line segments here: inside an odd number of loops for style normal,
    // inside the external loops only (or all loops when none is marked external) for the other
    // styles. More than kMaxHatchLines segments, or a spacing that would give them, fail with
    // eHatchEvaluationFailed and leave the hatch unevaluated.
    Vstr::ErrorStatus evaluateHatch();
    bool isEvaluated() const;
    static constexpr int kMaxHatchLines = 1 << 20;

    // The segments of an evaluated user-defined pattern, in the hatch plane, start and end
    // points at the same index; eNotApplicable for a solid fill or an unevaluated hatch.
    Vstr::ErrorStatus getHatchLineData(QvGePoint2dArray& startPoints,
                                       QvGePoint2dArray& endPoints) const;

    // The outline of a loop as points in world coordinates (arcs as chords).
    QvGePoint3dArray loopPoints(int index) const;

    bool worldDraw(QvGiWorldDraw* worldDraw) override;
    Vstr::ErrorStatus getGeomExtents(QvDbExtents& extents) const override;
    Vstr::ErrorStatus transformBy(const QvGeMatrix3d& transform) override;

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;

  private:
    // Cuts the pattern lines from the loops; the lines pass through m_baseOrigin and are
    // measured from m_baseAngle, both taken from the user coordinate system at evaluation.
    Vstr::ErrorStatus computeLines();

    QvGeVector3d m_normal{0.0, 0.0, 1.0};
    double m_elevation = 0.0;
    HatchPatternType m_patternType = kPreDefined;
    std::wstring m_patternName = L"SOLID";
    HatchStyle m_style = kNormal;
    bool m_associative = false;
    bool m_evaluated = false;
    std::vector<Loop> m_loops;
    double m_patternAngle = 0.0;
    double m_patternSpace = 1.0;
    bool m_patternDouble = false;
    QvGePoint2d m_baseOrigin;
    double m_baseAngle = 0.0;
    QvGePoint2dArray m_lineStarts;
    QvGePoint2dArray m_lineEnds;
};

// Tests: the next evaluateHatch answers this status (not eOk) and leaves the hatch unevaluated.
void qvdbInjectHatchFault(Vstr::ErrorStatus status);
