#pragma once
// Drawing properties of formwork views: how outlines, cut edges, hatches, section endings and the
// view description are drawn. The formwork job settings hold one set per kind of formwork
// drawing, and each new formwork drawing copies the set of its kind.

#include <vector>

#include <corelib/zeftstring.h>
#include <qvhost/dbid.h>

#include "jobsettings/export.h"

// Line style of one element kind in a per-element-kind outline table.
struct XOutlineStyle {
    int ElementKind = 0;  // names the entry; never filed as a value
    int LineColor = 256;
    QvDbObjectId LineStylId;
    int LineWidth = -1;

    bool operator==(const XOutlineStyle&) const = default;
};

// Hatch style of one element kind in a per-element-kind hatch table.
struct XHatchStyle {
    int ElementKind = 0;  // names the entry; never filed as a value
    ZEFTString HatchName;
    int HatchColor = 256;
    double HatchScale = 1.0;
    double HatchAngle = 0.0;

    bool operator==(const XHatchStyle&) const = default;
};

// Classes rather than aliases, so that the registry header can declare them ahead.
class XOutlineMode_ByElementType : public std::vector<XOutlineStyle> {
  public:
    using std::vector<XOutlineStyle>::vector;
};

class XHatchMode_ByElementType : public std::vector<XHatchStyle> {
  public:
    using std::vector<XHatchStyle>::vector;
};

// Visible and hidden outlines of elements and their hatches.
class JOBSETTINGS_API XOUTLINE {
  public:
    XOUTLINE();
    XOUTLINE(const XOUTLINE& other);
    XOUTLINE& operator=(const XOUTLINE& other);
    ~XOUTLINE();

    bool operator==(const XOUTLINE&) const = default;

    // Members without a given default start at 0; every holder sets them.
    QvDbObjectId VisibLineStylId;
    int VisibLineColor = 0;
    int VisibLineWidth = 0;
    bool BlankOn = false;
    QvDbObjectId BlankLineStylId;
    int BlankLineColor = 0;
    int BlankLineWidth = 0;
    int VisibOutlineMode = 0;
    XOutlineMode_ByElementType VisibOutlineMode_ByElementType;
    int BlankOutlineMode = 0;
    XOutlineMode_ByElementType BlankOutlineMode_ByElementType;
    bool VisibHatchOn = false;
    ZEFTString VisibHatchName;
    int VisibHatchColor = 151;
    double VisibHatchScale = 30.0;
    double VisibHatchAngle = 90.0;
    bool BlankHatchOn = false;
    ZEFTString BlankHatchName;
    int BlankHatchColor = 41;
    double BlankHatchScale = 30.0;
    double BlankHatchAngle = 0.0;
    bool BlankHatchRemoveOverlapped = false;
    int VisibHatchMode = 0;
    XHatchMode_ByElementType VisibHatchMode_ByElementType;
    int BlankHatchMode = 0;
    XHatchMode_ByElementType BlankHatchMode_ByElementType;
};

// Edges and hatch of elements cut by the section plane.
class JOBSETTINGS_API XSECTION {
  public:
    XSECTION();
    XSECTION(const XSECTION& other);
    XSECTION& operator=(const XSECTION& other);
    ~XSECTION();

    bool operator==(const XSECTION&) const = default;

    QvDbObjectId EdgeLineStylId;
    int EdgeLineColor = 0;
    int EdgeLineWidth = 0;
    int EdgeLineMode = 0;
    XOutlineMode_ByElementType EdgeLineMode_ByElementType;
    bool HatchOn = false;
    ZEFTString HatchName;
    int HatchColor = 0;
    double HatchScale = 0.0;
    double HatchAngle = 0.0;
    int HatchMode = 0;
    XHatchMode_ByElementType HatchMode_ByElementType;
};

// Ending lines of sections and elevations.
struct XENDING {
    JOBSETTINGS_API XENDING();
    JOBSETTINGS_API XENDING& operator=(const XENDING& other);
    XENDING(const XENDING& other) = default;

    bool operator==(const XENDING&) const = default;

    int EndingMode = 0;
    QvDbObjectId EndingLineStyleId;
    int EndingLineColor = 2;
    int EndingLineWidth = 25;
    double EndingLineOutsideLength = 300.0;
};

// Drawing parameters of a view: name, scale, index and description text. Its holders set every
// member; those without a given default start at 0.
struct XPARAM {
    ZEFTString DrawName;
    double Scale = 0.0;
    ZEFTString Index;
    bool DescrOn = false;
    ZEFTString TextStyle;
    int TextColor = 0;
    double TextSize = 0.0;
    int DescrPlace = 0;
    double Distance = 0.0;
    int PresentationType = 0;
    int SymbolHole = 0;
    bool ShowAllHoles = false;

    bool operator==(const XPARAM&) const = default;
};

// Vertical range of sections and elevations.
struct XVERTRANGE {
    int RangeType = 0;

    bool operator==(const XVERTRANGE&) const = default;
};

class JOBSETTINGS_API XRANGE {
  public:
    XRANGE();
    XRANGE(const XRANGE& other);
    XRANGE& operator=(const XRANGE& other);
    ~XRANGE();

    bool operator==(const XRANGE&) const = default;

    QvDbObjectId RangeId;
    double RangeValue = 0.0;
    ZEFTString RangeText;
};

// Encoders of the structures on the current key of a project registry. Each reads (read true) or
// writes every member as the value "<prefix>.<member>", goes on after a failed single read or
// write, and answers true only when every one succeeded. A missing value, or one of another
// kind, leaves its member unchanged.
namespace ZeFTPrjReg {

class TRegistry;

JOBSETTINGS_API bool RWXOutlineSturcture(TRegistry& registry, bool read, ZEFTString prefix,
                                         XOUTLINE& outline);
// version: the layout version of the set being read; below 2 the hatch mode is taken from the
// older "HatchType" value. Writing always files "HatchMode".
JOBSETTINGS_API bool RWXSectionSturcture(TRegistry& registry, bool read, long version,
                                         ZEFTString prefix, XSECTION& section);
// Table entries are named by their element kind ("<prefix>.vOutlineStyle2.LineColor"); only the
// entries the table holds are read or written.
JOBSETTINGS_API bool RWXOutlineMode_ByElementTypeSturcture(TRegistry& registry, bool read,
                                                           ZEFTString prefix,
                                                           XOutlineMode_ByElementType& table);
JOBSETTINGS_API bool RWXHatchMode_ByElementTypeSturcture(TRegistry& registry, bool read,
                                                         ZEFTString prefix,
                                                         XHatchMode_ByElementType& table);
JOBSETTINGS_API bool RWXEndingStructure(TRegistry& registry, bool read, ZEFTString prefix,
                                        XENDING& ending);

}  // namespace ZeFTPrjReg
