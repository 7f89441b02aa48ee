#pragma once
// Boolean operations and sections of one modeller solid that never leave a damaged solid behind:
// the solid is saved, the operation runs under a sequence of ever finer modeller tolerances, the
// result is validated and the saved solid restored after each failure. Before a Boolean the
// solids can be moved near the origin and nearly coincident faces aligned (facealign.cpp).
// The multi-body processor applies the same to every body of a ZeftGe::MultiBody.

#include <modeler/ovkmodeler.h>
#include <qvhost/dbextents.h>
#include <qvhost/gepnt3d.h>
#include <qvhost/gevec3d.h>

#include <set>
#include <vector>

#include "sharedmodel/bodyiter.h"
#include "sharedmodel/export.h"

namespace ZeftGe {

class MultiBody;

// Scope over the modeller's absolute tolerance. Closing the outermost scope restores the
// tolerance found when it opened, whatever the nested ones did.
class SHAREDMODEL_API ModelerEpsScope {
  public:
    ModelerEpsScope();
    // Sets the tolerance; with `restoreOwn` closing this scope (when nested) puts back the value
    // found at opening.
    ModelerEpsScope(double eps, bool restoreOwn);
    ~ModelerEpsScope();
    ModelerEpsScope(const ModelerEpsScope&) = delete;
    ModelerEpsScope& operator=(const ModelerEpsScope&) = delete;

    static int NestingCount();
    // The tolerance recorded by the outermost open scope.
    static double BaseEpsilon();

  private:
    double m_restore = 0.0;
};

// Saved copy of a solid, put back on Restore().
class SHAREDMODEL_API BodyBackup {
  public:
    BodyBackup(OvkModeler::Body* target, bool saveNow);
    virtual ~BodyBackup() = default;
    BodyBackup(const BodyBackup&) = delete;
    BodyBackup& operator=(const BodyBackup&) = delete;

    void Save();
    void Restore();
    bool IsSaved() const { return m_saved; }

  private:
    OvkModeler::Body* m_target = nullptr;
    OvkModeler::Body m_copy;
    bool m_saved = false;
};

// Moves solids far from the origin near it for an operation and back at the end of the scope.
// Not copyable: a copy would move the bodies back twice.
class SHAREDMODEL_API MoveToCSCenterScope {
  public:
    explicit MoveToCSCenterScope(double threshold);
    ~MoveToCSCenterScope();
    MoveToCSCenterScope(const MoveToCSCenterScope&) = delete;
    MoveToCSCenterScope& operator=(const MoveToCSCenterScope&) = delete;

    bool AddBody(OvkModeler::Body* body);
    bool IsMoveRequired();
    void Move();
    void Restore();

  private:
    void ComputeVector();

    double m_threshold;
    std::vector<OvkModeler::Body*> m_bodies;
    QvGeVector3d m_vector;
    bool m_computed = false;
    bool m_moved = false;
};

class SHAREDMODEL_API ABodyProcessor {
  public:
    enum EWhenImprove : int { eNoImprove = 0, eAlignTool = 1, eAlignBoth = 2 };

    static double EPS_INITIAL;  // 0.001
    static double EPS_FINAL;    // 1e-09
    // Writes the operands of every attempt to the temporary folder (kept only when the process
    // dies during the attempt).
    static bool m_bDebugMode;

    explicit ABodyProcessor(OvkModeler::Body* body);
    ABodyProcessor(const ABodyProcessor& other);
    ABodyProcessor& operator=(const ABodyProcessor& other);
    virtual ~ABodyProcessor();

    void SetImprovement(EWhenImprove improvement) { m_improve = improvement; }
    EWhenImprove GetImprovement() const { return m_improve; }
    void SetOperEpsilons(double first, double final);
    // Makes the colour the modeller's default colour until the processor ends.
    void SetOperColor(unsigned long color);

    static bool IsValid(const OvkModeler::Body& body);
    bool IsValid() const;
    [[nodiscard]] static bool Copy(const OvkModeler::Body& src, OvkModeler::Body& dst);
    [[nodiscard]] bool Copy(OvkModeler::Body* dst) const;
    bool GetExtents(QvDbExtents& extents) const;
    bool FindFahrestPoints(const QvGeVector3d& direction, QvGePoint3d& lowest,
                           QvGePoint3d& highest) const;

    // Each answers whether the body now holds the result; on false it is as before.
    [[nodiscard]] bool BoolOper(const OvkModeler::Body& tool, OvkModeler::BoolOperType type);
    // May move and align the tool in place.
    [[nodiscard]] bool BoolOper(OvkModeler::Body* tool, OvkModeler::BoolOperType type);
    [[nodiscard]] bool Unite(const OvkModeler::Body& tool) {
        return BoolOper(tool, OvkModeler::kUnite);
    }
    [[nodiscard]] bool Unite(OvkModeler::Body* tool) { return BoolOper(tool, OvkModeler::kUnite); }
    [[nodiscard]] bool Subtract(const OvkModeler::Body& tool) {
        return BoolOper(tool, OvkModeler::kSubtract);
    }
    [[nodiscard]] bool Subtract(OvkModeler::Body* tool) {
        return BoolOper(tool, OvkModeler::kSubtract);
    }
    [[nodiscard]] bool Intersect(const OvkModeler::Body& tool) {
        return BoolOper(tool, OvkModeler::kIntersect);
    }
    [[nodiscard]] bool Intersect(OvkModeler::Body* tool) {
        return BoolOper(tool, OvkModeler::kIntersect);
    }
    // Removes the side of the plane its normal points to.
    [[nodiscard]] bool Section(const OvkModeler::Plane& plane);
    // Colours the edges of the faces lying in the plane with the modeller's default colour.
    void Colorize(const OvkModeler::Plane& plane);

    // Cuts by the plane but removes only the cut-off part nearest to the point.
    [[nodiscard]] bool LocalSection(const OvkModeler::Plane& plane, const QvGePoint3d& point);
    // Moves the vertices; the body is put back when the result is not valid.
    [[nodiscard]] bool MoveVertexes(const std::set<OvkModeler::Vertex*>& vertices,
                                    const QvGeVector3d& offset);
    // Cuts off thin slivers at the body's side; false when there were none to cut.
    bool RemoveShreds();

    OvkModeler::Body* GetBody() const { return m_body; }
    // Attempts made by the last Boolean or section.
    int LastAttemptCount() const { return m_attempts; }

  protected:
    void SetFirstEpsilon();
    bool SetNextEpsilon();
    void GetSeparatedParts(std::vector<std::set<OvkModeler::Vertex*>>& parts) const;
    // One attempt of the modeller's operation; the body becomes the result or throws.
    virtual void DoBoolean(OvkModeler::Body& body, const OvkModeler::Body& tool,
                           OvkModeler::BoolOperType type);
    virtual void DoSection(OvkModeler::Body& body, const OvkModeler::Plane& plane);

  private:
    bool RunAttempts(const OvkModeler::Body& tool, OvkModeler::BoolOperType type, bool writeInfo);

    GPScope m_guard;
    OvkModeler::Body* m_body = nullptr;
    EWhenImprove m_improve = eNoImprove;
    OvkModeler::Color m_savedColor = 0;
    bool m_colorSaved = false;
    double m_firstEps;
    double m_finalEps;
    mutable QvDbExtents m_extents;
    int m_attempts = 0;
};

// Same plane within tol, in either orientation.
SHAREDMODEL_API bool PlanesAreEqual(const OvkModeler::Plane& a, const OvkModeler::Plane& b,
                                    double tol);

// Face alignment before a Boolean (facealign.cpp). In place: moves the faces of `moving` that
// nearly coincide with faces of `reference` onto them; true when vertices were moved (an invalid
// result is put back). Copy: `copy` becomes an aligned copy of `tool`.
SHAREDMODEL_API bool AlignFaces(const OvkModeler::Body& reference, OvkModeler::Body& moving);
SHAREDMODEL_API bool AlignFacesCopy(const OvkModeler::Body& reference, const OvkModeler::Body& tool,
                                    OvkModeler::Body& copy);

class SHAREDMODEL_API BodyProcessor {
  public:
    enum EBodyOperation : int { eUnite = 0, eSubtract = 1, eIntersect = 2 };

    explicit BodyProcessor(MultiBody* target);
    BodyProcessor(const BodyProcessor&) = default;
    BodyProcessor& operator=(const BodyProcessor&) = default;
    virtual ~BodyProcessor() = default;

    void SetOperationColor(unsigned long color);
    void SetFaceLifting(bool on) { m_faceLifting = on; }
    [[nodiscard]] bool BoolOper(MultiBody& tool, EBodyOperation op);
    [[nodiscard]] bool Section(const OvkModeler::Plane& plane);
    [[nodiscard]] bool LocalSection(const OvkModeler::Plane& plane, const QvGePoint3d& point);

  private:
    MultiBody* m_target = nullptr;
    unsigned long m_color = 0;
    bool m_colorSet = false;
    bool m_faceLifting = false;
};

}  // namespace ZeftGe
