#include "sharedmodel/bodyprocessor.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "gebodyutil.h"
#include "sharedmodel/bodyanalyzer.h"
#include "sharedmodel/polyutil.h"

namespace ZeftGe {

using bodyutil::ToOvk;
using bodyutil::ToQv;

namespace bodyutil {

std::string TempDumpPath(const std::string& name) {
    std::error_code error;
    std::filesystem::path dir = std::filesystem::temp_directory_path(error);
    if (error) {
        dir = "/tmp";
    }
    return (dir / name).string();
}

namespace {
class FileSink : public OvkModeler::SaveRestoreCallback {
  public:
    explicit FileSink(std::FILE* file) : m_file(file) {}
    void saveBytes(const void* data, std::size_t count) override {
        m_ok = m_ok && std::fwrite(data, 1, count, m_file) == count;
    }
    bool restoreBytes(void*, std::size_t) override { return false; }
    bool ok() const { return m_ok; }

  private:
    std::FILE* m_file;
    bool m_ok = true;
};
}  // namespace

bool SaveBodyToFile(const OvkModeler::Body& body, const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    FileSink sink(file);
    bool ok = true;
    try {
        body.save(&sink);
    } catch (...) {
        ok = false;
    }
    return std::fclose(file) == 0 && ok && sink.ok();
}

}  // namespace bodyutil

// ---------------------------------------------------------------------------------------------

namespace {
int g_epsNesting = 0;
double g_epsBase = 0.0;
}  // namespace

ModelerEpsScope::ModelerEpsScope() {
    if (g_epsNesting == 0) {
        g_epsBase = OvkModeler::epsAbs();
    }
    ++g_epsNesting;
}

ModelerEpsScope::ModelerEpsScope(double eps, bool restoreOwn) {
    m_restore = restoreOwn ? OvkModeler::epsAbs() : 0.0;
    if (g_epsNesting == 0) {
        g_epsBase = OvkModeler::epsAbs();
    }
    OvkModeler::setEpsAbs(eps);
    ++g_epsNesting;
}

ModelerEpsScope::~ModelerEpsScope() {
    --g_epsNesting;
    if (g_epsNesting == 0) {
        OvkModeler::setEpsAbs(g_epsBase);
    } else if (m_restore != 0.0) {
        OvkModeler::setEpsAbs(m_restore);
    }
}

int ModelerEpsScope::NestingCount() {
    return g_epsNesting;
}

double ModelerEpsScope::BaseEpsilon() {
    return g_epsBase;
}

// ---------------------------------------------------------------------------------------------

BodyBackup::BodyBackup(OvkModeler::Body* target, bool saveNow) : m_target(target) {
    if (saveNow) {
        Save();
    }
}

void BodyBackup::Save() {
    m_saved = false;
    if (m_target == nullptr) {
        return;
    }
    try {
        m_copy = *m_target;
        m_saved = true;
    } catch (...) {
        m_saved = false;
    }
}

void BodyBackup::Restore() {
    if (m_target == nullptr || !m_saved) {
        return;
    }
    try {
        *m_target = m_copy;
    } catch (...) {
        // The target stays as the failed operation left it; nothing better is at hand.
    }
}

// ---------------------------------------------------------------------------------------------

MoveToCSCenterScope::MoveToCSCenterScope(double threshold) : m_threshold(threshold) {}

MoveToCSCenterScope::~MoveToCSCenterScope() {
    Restore();
}

bool MoveToCSCenterScope::AddBody(OvkModeler::Body* body) {
    if (body == nullptr || m_moved) {
        return false;
    }
    m_bodies.push_back(body);
    return true;
}

void MoveToCSCenterScope::ComputeVector() {
    QvGePoint3d reference = QvGePoint3d::kOrigin;
    for (const OvkModeler::Body* b : m_bodies) {
        if (b->vertexList() != nullptr) {
            reference = ToQv(b->vertexList()->point());
            break;
        }
    }
    m_vector = QvGePoint3d::kOrigin - reference;
    m_computed = true;
}

bool MoveToCSCenterScope::IsMoveRequired() {
    if (m_bodies.empty()) {
        return false;
    }
    try {
        ComputeVector();
        return m_vector.length() > m_threshold;
    } catch (...) {
        return false;
    }
}

void MoveToCSCenterScope::Move() {
    if (m_moved) {
        return;
    }
    if (!m_computed) {
        ComputeVector();
    }
    for (OvkModeler::Body* b : m_bodies) {
        try {
            b->translate(ToOvk(m_vector));
        } catch (...) {
            // That body stays where it is.
        }
    }
    m_moved = true;
}

void MoveToCSCenterScope::Restore() {
    if (!m_moved) {
        return;
    }
    for (OvkModeler::Body* b : m_bodies) {
        try {
            b->translate(ToOvk(-m_vector));
        } catch (...) {
        }
    }
    m_moved = false;
}

// ---------------------------------------------------------------------------------------------

double ABodyProcessor::EPS_INITIAL = 0.001;
double ABodyProcessor::EPS_FINAL = 1e-09;
bool ABodyProcessor::m_bDebugMode = false;

ABodyProcessor::ABodyProcessor(OvkModeler::Body* body)
    : m_body(body), m_firstEps(EPS_INITIAL), m_finalEps(EPS_FINAL) {}

// The copy does not take over restoring the default colour: only the processor that saved it
// puts it back, so two processors never restore it twice in the wrong order.
ABodyProcessor::ABodyProcessor(const ABodyProcessor& other)
    : m_guard(other.m_guard),
      m_body(other.m_body),
      m_improve(other.m_improve),
      m_firstEps(other.m_firstEps),
      m_finalEps(other.m_finalEps),
      m_extents(other.m_extents) {}

ABodyProcessor& ABodyProcessor::operator=(const ABodyProcessor& other) {
    if (this != &other) {
        if (m_body != nullptr && other.m_body != nullptr) {
            try {
                *m_body = *other.m_body;
            } catch (...) {
                return *this;
            }
        }
        m_colorSaved = false;
        m_improve = other.m_improve;
    }
    return *this;
}

ABodyProcessor::~ABodyProcessor() {
    if (m_colorSaved) {
        OvkModeler::gDefaultColor = m_savedColor;
    }
}

void ABodyProcessor::SetOperEpsilons(double first, double final) {
    m_firstEps = first;
    m_finalEps = final;
}

void ABodyProcessor::SetOperColor(unsigned long color) {
    if (!m_colorSaved) {
        m_savedColor = OvkModeler::gDefaultColor;
        m_colorSaved = true;
    }
    OvkModeler::gDefaultColor = static_cast<OvkModeler::Color>(color);
}

void ABodyProcessor::SetFirstEpsilon() {
    OvkModeler::setEpsAbs(m_firstEps);
}

bool ABodyProcessor::SetNextEpsilon() {
    const double current = OvkModeler::epsAbs();
    if (1.1 * m_finalEps < current) {
        OvkModeler::setEpsAbs(current / 100.0);
        return true;
    }
    return false;
}

bool ABodyProcessor::IsValid(const OvkModeler::Body& body) {
    try {
        if (ModelerEpsScope::NestingCount() > 0) {
            // Validity is judged at the tolerance the caller works with, not the retry's.
            OvkModeler::EpsAbsScope base(ModelerEpsScope::BaseEpsilon());
            return IsBodyValid(body);
        }
        return IsBodyValid(body);
    } catch (...) {
        return false;
    }
}

bool ABodyProcessor::IsValid() const {
    return m_body != nullptr && IsValid(*m_body);
}

bool ABodyProcessor::Copy(const OvkModeler::Body& src, OvkModeler::Body& dst) {
    try {
        dst = src;
        return IsValid(dst);
    } catch (...) {
        return false;
    }
}

bool ABodyProcessor::Copy(OvkModeler::Body* dst) const {
    if (m_body == nullptr || dst == nullptr) {
        return false;
    }
    return Copy(*m_body, *dst);
}

bool ABodyProcessor::GetExtents(QvDbExtents& extents) const {
    if (m_extents.isEmpty()) {
        if (m_body == nullptr || m_body->vertexList() == nullptr) {
            return false;
        }
        for (const OvkModeler::Vertex* v = m_body->vertexList(); v != nullptr; v = v->next()) {
            m_extents.addPoint(ToQv(v->point()));
        }
    }
    extents = m_extents;
    return true;
}

bool ABodyProcessor::FindFahrestPoints(const QvGeVector3d& direction, QvGePoint3d& lowest,
                                       QvGePoint3d& highest) const {
    if (m_body == nullptr || m_body->vertexList() == nullptr || direction.isZeroLength()) {
        return false;
    }
    lowest = highest = ToQv(m_body->vertexList()->point());
    for (const OvkModeler::Vertex* v = m_body->vertexList()->next(); v != nullptr; v = v->next()) {
        const QvGePoint3d p = ToQv(v->point());
        if ((p - lowest).dotProduct(direction) < 0.0) {
            lowest = p;
        }
        if ((p - highest).dotProduct(direction) > 0.0) {
            highest = p;
        }
    }
    return true;
}

void ABodyProcessor::DoBoolean(OvkModeler::Body& body, const OvkModeler::Body& tool,
                               OvkModeler::BoolOperType type) {
    body.boolOper(tool, type);
}

void ABodyProcessor::DoSection(OvkModeler::Body& body, const OvkModeler::Plane& plane) {
    body.section(plane, OvkModeler::keepInputBodiesWhenBooleanOperationsFail());
}

namespace {

const char* OperationName(OvkModeler::BoolOperType type) {
    switch (type) {
        case OvkModeler::kUnite:
            return "unite";
        case OvkModeler::kSubtract:
            return "substract";
        default:
            return "intersect";
    }
}

std::string ArgDumpPath(OvkModeler::BoolOperType type, int arg) {
    return bodyutil::TempDumpPath(std::string("_zefx_") + OperationName(type) + "_arg" +
                                  std::to_string(arg) + ".bin");
}

}  // namespace

bool ABodyProcessor::RunAttempts(const OvkModeler::Body& tool, OvkModeler::BoolOperType type,
                                 bool writeInfo) {
    BodyBackup backup(m_body, true);
    m_attempts = 0;
    bool ok = false;
    for (;;) {
        ++m_attempts;
        if (m_bDebugMode) {
            bodyutil::SaveBodyToFile(*m_body, ArgDumpPath(type, 0));
            bodyutil::SaveBodyToFile(tool, ArgDumpPath(type, 1));
            if (writeInfo) {
                if (std::FILE* info =
                        std::fopen(bodyutil::TempDumpPath("_zefx_info.txt").c_str(), "w")) {
                    std::fprintf(info, "OvkModeler::epsAbs() = %e\nOperation type = %d",
                                 OvkModeler::epsAbs(), static_cast<int>(type));
                    std::fclose(info);
                }
            }
        }
        try {
            const OvkModeler::Body toolCopy(tool);
            DoBoolean(*m_body, toolCopy, type);
            ok = IsValid();
        } catch (...) {
            ok = false;
        }
        if (m_bDebugMode) {
            std::error_code error;
            std::filesystem::remove(ArgDumpPath(type, 0), error);
            std::filesystem::remove(ArgDumpPath(type, 1), error);
            std::filesystem::remove(bodyutil::TempDumpPath("_zefx_info.txt"), error);
        }
        if (ok) {
            break;
        }
        backup.Restore();
        if (!SetNextEpsilon()) {
            break;
        }
    }
    return ok;
}

bool ABodyProcessor::BoolOper(OvkModeler::Body* tool, OvkModeler::BoolOperType type) {
    m_attempts = 0;
    if (m_body == nullptr || tool == nullptr) {
        return false;
    }
    if (tool->isNull()) {
        return true;
    }
    if (!IsValid(*m_body) || !IsValid(*tool)) {
        return false;
    }
    ModelerEpsScope epsScope;
    SetFirstEpsilon();
    MoveToCSCenterScope move(1000000.0);
    if (m_improve != eNoImprove) {
        move.AddBody(m_body);
        move.AddBody(tool);
        if (move.IsMoveRequired()) {
            move.Move();
        }
        AlignFaces(*m_body, *tool);
        if (m_improve == eAlignBoth) {
            AlignFaces(*tool, *m_body);
        }
    }
    const bool ok = RunAttempts(*tool, type, true);
    move.Restore();
    m_extents = QvDbExtents();
    return ok;
}

bool ABodyProcessor::BoolOper(const OvkModeler::Body& tool, OvkModeler::BoolOperType type) {
    m_attempts = 0;
    if (m_body == nullptr) {
        return false;
    }
    if (tool.isNull()) {
        return true;
    }
    if (!IsValid(*m_body) || !IsValid(tool)) {
        return false;
    }
    ModelerEpsScope epsScope;
    SetFirstEpsilon();
    MoveToCSCenterScope move(1000000.0);
    OvkModeler::Body aligned;
    const OvkModeler::Body* used = &tool;
    if (m_improve != eNoImprove) {
        move.AddBody(m_body);
        if (move.IsMoveRequired()) {
            aligned = tool;
            move.AddBody(&aligned);
            move.Move();
            AlignFaces(*m_body, aligned);
            used = &aligned;
        } else if (AlignFacesCopy(*m_body, tool, aligned)) {
            used = &aligned;
        }
        if (m_improve == eAlignBoth) {
            AlignFaces(*used, *m_body);
        }
    }
    const bool ok = RunAttempts(*used, type, false);
    move.Restore();
    m_extents = QvDbExtents();
    return ok;
}

bool ABodyProcessor::Section(const OvkModeler::Plane& plane) {
    m_attempts = 0;
    if (m_body == nullptr) {
        return false;
    }
    ModelerEpsScope epsScope;
    SetFirstEpsilon();
    BodyBackup backup(m_body, true);
    bool ok = false;
    for (;;) {
        ++m_attempts;
        try {
            DoSection(*m_body, plane);
            ok = IsValid();
        } catch (...) {
            ok = false;
        }
        if (ok) {
            break;
        }
        backup.Restore();
        if (!SetNextEpsilon()) {
            break;
        }
    }
    m_extents = QvDbExtents();
    return ok;
}

void ABodyProcessor::Colorize(const OvkModeler::Plane& plane) {
    if (m_body == nullptr) {
        return;
    }
    const OvkModeler::Color color = OvkModeler::gDefaultColor;
    for (OvkModeler::Face* f = m_body->faceList(); f != nullptr; f = f->next()) {
        if (!PlanesAreEqual(f->plane(), plane, 0.001)) {
            continue;
        }
        bodyutil::ForEachLoopEdge(f, [&](OvkModeler::Edge* e) {
            e->setColor(color);
            if (e->partner() != nullptr) {
                e->partner()->setColor(color);
            }
        });
    }
}

bool PlanesAreEqual(const OvkModeler::Plane& a, const OvkModeler::Plane& b, double tol) {
    const double dot = a.normal().dot(b.normal());
    if (std::fabs(a.d() - b.d()) < tol && std::fabs(dot - 1.0) < tol) {
        return true;
    }
    return std::fabs(a.d() + b.d()) < tol && std::fabs(dot + 1.0) < tol;
}

}  // namespace ZeftGe
