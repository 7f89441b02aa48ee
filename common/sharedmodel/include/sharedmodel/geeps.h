#pragma once
// The module-wide tolerance set of the geometry values. Every field follows from the length
// tolerance alone, so restoring one length restores the whole set (squared length and the host
// tolerance record included). Scopes change it for their lifetime and must nest.

#include <qvhost/getol.h>

#include <corelib/zeftstring.h>

#include "sharedmodel/export.h"

namespace ZeftGe {

class SHAREDMODEL_API Epsilon {
  public:
    Epsilon();

    void Init(double length);

    double General() const { return m_general; }
    double Length() const { return m_length; }
    double LengthSqr() const { return m_lengthSqr; }
    double LengthMM() const { return m_lengthMM; }
    double LengthEngMM() const { return m_lengthEngMM; }
    double Angle() const { return m_angle; }
    const QvGeTol& GetTol() const { return m_tol; }

    // Single-precision epsilon, the smallest length the value types divide by.
    static constexpr double Math() { return 1.1920928955078125e-07; }

  private:
    double m_general = 0.001;
    double m_length = 0.001;
    double m_lengthSqr = 1e-06;
    double m_lengthMM = 1e-05;
    double m_lengthEngMM = 4.0;
    double m_angle = 0.0008726646259971648;
    QvGeTol m_tol;
};

SHAREDMODEL_API extern Epsilon g_eps;

// Changes the length tolerance of g_eps for the scope's lifetime.
class SHAREDMODEL_API EpsilonScope {
  public:
    // A negative length leaves the set unchanged.
    explicit EpsilonScope(double length);
    // 1e-05 mm expressed in the named unit; 1e-05 when the unit or the unit service is unknown.
    explicit EpsilonScope(const ZEFTString& unitName);
    // The work units of the current drawing.
    EpsilonScope();
    ~EpsilonScope();
    EpsilonScope(const EpsilonScope&) = delete;
    EpsilonScope& operator=(const EpsilonScope& other) {
        m_saved = other.m_saved;
        return *this;
    }

  private:
    void Init(double length);
    void Init(const ZEFTString& unitName);
    double m_saved = 0.0;
};

}  // namespace ZeftGe
