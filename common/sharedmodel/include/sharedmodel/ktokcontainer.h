#pragma once
// The exchange model between the steel model of a drawing and one project of the analysis
// product: plain value records (nodes, bars, sections, thicknesses, plates, supports, axis
// grids) and the container that holds, copies and files them. The link data object keeps one
// container and files it inside its own record. The session with the product and the exchange
// operations themselves are not here.

#include <corelib/zeftstring.h>
#include <qvhost/dbid.h>
#include <qvhost/dbobject.h>
#include <qvhost/gepnt3d.h>
#include <qvhost/gevec3d.h>

#include <memory>
#include <tuple>
#include <vector>

#include "sharedmodel/export.h"

struct SHAREDMODEL_API ZEFTKtoKnode {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    Qv::Int32 number = 0;
    Qv::Int32 id = -1;
};

struct SHAREDMODEL_API ZEFTKtoKoffset {
    ZEFTString name;
    double start[3] = {0.0, 0.0, 0.0};
    double end[3] = {0.0, 0.0, 0.0};
    bool hasKind = false;
    Qv::Int32 kind = 0;
    bool operator==(const ZEFTKtoKoffset& other) const;
};

struct SHAREDMODEL_API ZEFTKtoKbar {
    Qv::Int32 startNode = 0;
    Qv::Int32 endNode = 0;
    Qv::Int32 number = 0;
    Qv::Int32 productCode = -1;
    QvDbHandle handle;
    ZEFTString section;
    ZEFTString material;
    ZEFTString sectionName;
    Qv::Int32 sectionIndex = -1;
    double gamma = 0.0;
    bool productFlag = false;
    bool hasOffset = false;
    ZEFTKtoKoffset offset;
    bool isMember = false;
    bool isSuperBar = false;
    std::vector<Qv::Int32> members;
    bool isArc = false;
    double arcPoint[3] = {0.0, 0.0, 0.0};
};

struct SHAREDMODEL_API ZEFTKtoKsect {
    Qv::Int32 type = 0;
    ZEFTString name;
    ZEFTString sectionName;
    ZEFTString material;
    Qv::Int32 labelCode = 0;
    ZEFTString family;
    ZEFTString familyRest;
    Qv::Int32 dim1 = 0;
    Qv::Int32 dim2 = 0;
    Qv::Int32 dim3 = 0;
    double angle = 0.0;
    double dims[16] = {};
    Qv::Int32 componentCount = 0;
    ZEFTString components[2];
    ZEFTString componentDetails[2];
    ZEFTString database;
    // How many of dims a section of type files.
    static int UsedDims(Qv::Int32 type);
};

struct SHAREDMODEL_API ZEFTKtoKthickness {
    ZEFTString name;
    ZEFTString material;
    Qv::Int32 labelCode = 0;
    Qv::Int32 reserved = 0;
    double thickness = 0.0;
};

struct SHAREDMODEL_API ZEFTKtoKplate {
    Qv::UInt32 contourKind = 2;
    std::vector<QvGePoint3d> points;
    Qv::Int32 number = 0;
    Qv::Int32 id = -1;
    QvDbHandle handle;
    ZEFTString thickness;
};

struct SHAREDMODEL_API ZEFTKtoKsupport {
    Qv::Int32 barNumber = 0;
    QvDbHandle handle;
    QvGePoint3d point{0.0, 0.0, 0.0};
    Qv::Int32 kind = 0;
};

struct SHAREDMODEL_API ZEFTKtoKdatabase {
    ZEFTString name;
    std::vector<ZEFTString> sections;
    bool Find(const ZEFTString& section) const;
};

struct SHAREDMODEL_API ZEFTKtoKBaseScanner {
    Qv::Int32 nextDatabase = 1;
    Qv::Int32 nextSection = 1;
    std::vector<ZEFTKtoKdatabase> databases;
};

struct SHAREDMODEL_API ZEFTKtoKStructuralAxisItem {
    double position = 0.0;
    ZEFTString label;
    bool flag = true;
};
using ZEFTKtoKStructuralAxisSequenceList = std::vector<ZEFTKtoKStructuralAxisItem>;

class SHAREDMODEL_API ZEFTKtoKStructuralAxis {
  public:
    virtual ~ZEFTKtoKStructuralAxis();
    virtual void SetOCS() = 0;
    virtual bool IsDefined() = 0;
    // A copy of the same kind, owned by the caller.
    virtual std::unique_ptr<ZEFTKtoKStructuralAxis> Clone() const = 0;
    void BeginDefinition() {}
    void EndDefinition();

    ZEFTString name;
    Qv::Int32 kind = 0;
    QvGePoint3d origin{0.0, 0.0, 0.0};
    QvGeVector3d xDirection{1.0, 0.0, 0.0};
    QvGeVector3d zDirection{1.0, 0.0, 0.0};
};

class SHAREDMODEL_API ZEFTKtoKStructuralAxisCartesian : public ZEFTKtoKStructuralAxis {
  public:
    void SetOCS() override;
    bool IsDefined() override;
    std::unique_ptr<ZEFTKtoKStructuralAxis> Clone() const override;
    void CalcOCS();

    double angle = 0.0;
    Qv::Int32 plane = 0;
    ZEFTKtoKStructuralAxisSequenceList xAxes;
    ZEFTKtoKStructuralAxisSequenceList yAxes;
    ZEFTKtoKStructuralAxisSequenceList zAxes;
};

// One joint read from the product; the store keeps the drawing handle of each joint.
struct SHAREDMODEL_API PEMB_JointConnection {
    QvDbHandle handle;
};

class SHAREDMODEL_API PEMB_JointConnection_Manager {
  public:
    PEMB_JointConnection_Manager();
    PEMB_JointConnection_Manager(const PEMB_JointConnection_Manager& other);
    // Replaces the joints by entries that carry only the source's handles; materials and
    // sections stay.
    PEMB_JointConnection_Manager& operator=(const PEMB_JointConnection_Manager& other);
    ~PEMB_JointConnection_Manager();

    void clear();
    void add(const QvDbHandle& handle);
    const std::vector<PEMB_JointConnection>& joints() const { return m_joints; }
    const std::vector<ZEFTString>& materials() const { return m_materials; }
    const std::vector<ZEFTString>& sections() const { return m_sections; }

    // Count and per joint the low 32 bits of its handle (0xFFFFFFFF when the high bits are set).
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const;
    // Appends one entry per filed handle; counts are bounded by the bytes left.
    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer);

  private:
    std::vector<PEMB_JointConnection> m_joints;
    std::vector<ZEFTString> m_materials;
    std::vector<ZEFTString> m_sections;
};

class SHAREDMODEL_API ZEFTKtoKContainer : public QvDbObject {
  public:
    // The format written; readers take 0 to this.
    static constexpr Qv::Int32 kFormat = 10;

    ZEFTKtoKContainer();
    explicit ZEFTKtoKContainer(ZEFTString klvName);
    ZEFTKtoKContainer(const ZEFTKtoKContainer& other);
    // Copies the model; the session state, supports and axes keep the target's.
    ZEFTKtoKContainer& operator=(const ZEFTKtoKContainer& other);
    ~ZEFTKtoKContainer() override;

    void SetKlvName(ZEFTString name) { klvName = name; }
    ZEFTString& KlvName() { return klvName; }
    bool WasModified() const { return wasModified; }
    bool WasOpened() const { return wasOpened; }
    long GetPembCode() const { return pembCode; }

    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
    // A newer format (marker below -10) is refused with 301; a count the stream cannot hold is
    // refused with eInvalidInput. Either status is also left in the filer for the caller.
    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;

    ZEFTString versionText;
    double version = 0.0;
    double build = 0.0;
    double release = 0.0;
    double productLevel = 0.0;
    ZEFTString klvName;
    Qv::Int32 pembCode = 0;
    bool wasModified = false;
    bool wasOpened = false;
    ZEFTKtoKBaseScanner scanner;
    std::vector<ZEFTKtoKnode> nodes;
    std::vector<ZEFTKtoKbar> bars;
    std::vector<ZEFTKtoKsect> sections;
    std::vector<ZEFTKtoKsect> barSections;
    std::vector<ZEFTKtoKplate> plates;
    std::vector<ZEFTKtoKthickness> thicknesses;
    std::vector<ZEFTKtoKsupport> supports;
    std::vector<ZEFTKtoKnode> snapshotNodes;
    std::vector<ZEFTKtoKbar> snapshotBars;
    std::vector<std::unique_ptr<ZEFTKtoKStructuralAxis>> axes;
    PEMB_JointConnection_Manager joints;
    std::vector<std::tuple<Qv::Int32, Qv::Int32, Qv::Int32>> barRelations;
    std::vector<Qv::Int32> addedBars, removedBars, changedBars;
    std::vector<Qv::Int32> addedNodes, removedNodes, changedNodes;
    std::vector<Qv::Int32> addedPlates, removedPlates, changedPlates;
};
