#include "sharedmodel/geeps.h"

#include <jobsettings/accessors.h>
#include <jobsettings/units.h>

#include "geomcore.h"

namespace ZeftGe {

Epsilon g_eps;

Epsilon::Epsilon() {
    Init(0.001);
}

void Epsilon::Init(double length) {
    m_general = 0.001;
    m_length = length;
    m_lengthSqr = length * length;
    m_lengthMM = 1e-05;
    m_lengthEngMM = 4.0;
    m_angle = 0.0008726646259971648;
    m_tol = QvGeTol();
    m_tol.setEqualPoint(length);
    m_tol.setEqualVector(ZeftGeCore::dotProdEps(m_angle * 180.0 / ZeftGeCore::kPi, false));
}

EpsilonScope::EpsilonScope(double length) {
    Init(length);
}

EpsilonScope::EpsilonScope(const ZEFTString& unitName) {
    Init(unitName);
}

EpsilonScope::EpsilonScope() {
    Init(ZEFTGetWorkUnits());
}

EpsilonScope::~EpsilonScope() {
    g_eps.Init(m_saved);
}

void EpsilonScope::Init(double length) {
    m_saved = g_eps.Length();
    if (length >= 0.0)
        g_eps.Init(length);
}

void EpsilonScope::Init(const ZEFTString& unitName) {
    double factor = 1.0;
    if (KdISvUnits* units = ZeftUnitsService(); units != nullptr) {
        double converted = 1.0;
        if (units->ConvertLength(L"mm", unitName, 1.0, converted))
            factor = converted;
    }
    Init(g_eps.LengthMM() * factor);
}

}  // namespace ZeftGe
