#pragma once
// Values are stored in base units (lengths in the drawing's work units) and shown in the units
// the job settings choose. Each discipline module registers one unit service for its context
// type; ZeftUnit::BaseValue2Text turns a base value into user text through the service in force.
// ZeftUnitContext overrides, for unit texts only, which discipline's service is in force. The
// named service "ZEFT_UNITS" converts values between units given by name.

#include <corelib/zeftstring.h>
#include <qvhost/gepnt3d.h>
#include <qvhost/gevec3d.h>
#include <qvhost/rxdict.h>

#include <memory>
#include <optional>
#include <vector>

#include "jobsettings/context.h"
#include "jobsettings/export.h"

namespace ZeftUnit {

// One unit definition: user value = base value times the coefficient.
class JOBSETTINGS_API ZeftUnitInfo {
  public:
    // Coefficient 1.0, empty format and unit name, precision 2, imperial text not allowed.
    ZeftUnitInfo();
    ZeftUnitInfo(double coefficient, const ZEFTString& format, const ZEFTString& unitName,
                 int precision, bool allowImperial);
    void Reset(double coefficient, const ZEFTString& format, const ZEFTString& unitName,
               int precision, bool allowImperial);

    double Base2User(double base) const;
    // Empty when the coefficient is 0: no base value gives a user value then.
    std::optional<double> User2Base(double user) const;
    // Feet-and-inches text when the drawing is in imperial unit mode and this unit allows it
    // (empty when the host refuses the value); otherwise the value through the format. A format
    // that is not one floating-point conversion with plain text around it is not used: the text
    // then has the default format "%.2lf".
    ZEFTString User2Text(double user) const;
    ZEFTString Base2Text(double base) const;
    bool AllowImp() const { return m_allowImperial; }

    double Coefficient() const { return m_coefficient; }
    const ZEFTString& Format() const { return m_format; }
    const ZEFTString& UnitName() const { return m_unitName; }
    int Precision() const { return m_precision; }

  private:
    double m_coefficient;
    ZEFTString m_format;
    ZEFTString m_unitName;  // shown beside values by callers; not used here
    int m_precision;        // decimals of the imperial text
    bool m_allowImperial;
};

// What a discipline implements.
class JOBSETTINGS_API ZeftUnitService {
  public:
    virtual ~ZeftUnitService();
    // The info for one of the discipline's unit type numbers, or null when it has none. The info
    // belongs to the service and stays valid until the next call.
    virtual ZeftUnitInfo* GetUnitInfo(int unitType) = 0;
};

// Takes the service over for the context type and answers true; when a service is registered for
// the type already, answers false and leaves service with the caller.
[[nodiscard]] JOBSETTINGS_API bool RegisterService(std::unique_ptr<ZeftUnitService>&& service,
                                                   ZEFTCONTEXT_TYPE type);
// Destroys the service of the type; false when there is none.
JOBSETTINGS_API bool UnRegisterService(ZEFTCONTEXT_TYPE type);
JOBSETTINGS_API ZeftUnitService* GetService(ZEFTCONTEXT_TYPE type);
// The service of the unit context in force.
JOBSETTINGS_API ZeftUnitService* GetActiveService();
// Coefficient 1.0, format "%.2lf", no unit name, precision 2, imperial text not allowed.
JOBSETTINGS_API const ZeftUnitInfo& GetDefaultInfo();

// Text of a base value through the active service's info for the unit type; the default info
// when there is no active service or it has no info for the type.
JOBSETTINGS_API ZEFTString BaseValue2Text(double base, int unitType);
// Texts of formwork dimensions and descriptions: the formwork settings choose the unit and
// precision for values below one metre (or yard) and for the others.
JOBSETTINGS_API ZEFTString BaseValue2DimText(double base);
JOBSETTINGS_API ZEFTString BaseValue2DescText(double base);

}  // namespace ZeftUnit

// Scope object: for its life, unit texts use the service of the given discipline whatever
// drawing context is in force.
class JOBSETTINGS_API ZeftUnitContext {
  public:
    explicit ZeftUnitContext(ZEFTCONTEXT_TYPE type);
    // Pushes nothing; serves for queries.
    ZeftUnitContext();
    virtual ~ZeftUnitContext();
    ZeftUnitContext(const ZeftUnitContext&) = delete;
    ZeftUnitContext& operator=(const ZeftUnitContext&) = delete;

    // The innermost unit context, else the drawing context in force.
    ZEFTCONTEXT_TYPE GetContext() const;

  private:
    bool m_pushed;
};

// The interface of the "ZEFT_UNITS" service. Units are names of the coefficient tables; lengths,
// surfaces and volumes convert through millimetres or inches, masses through kilograms or
// pounds, and a pair across the metric and imperial systems through 25.4 mm/in or
// 0.45359237 kg/lb. Every operation answers false and changes nothing for an unknown name.
class JOBSETTINGS_API KdISvUnits {
  public:
    // Points, point, vector and values as lengths; equal names answer true at once.
    [[nodiscard]] virtual bool ConvertPoints(ZEFTString from, ZEFTString to,
                                             std::vector<QvGePoint3d>& points) = 0;
    [[nodiscard]] virtual bool ConvertPoint(ZEFTString from, ZEFTString to, QvGePoint3d& point) = 0;
    [[nodiscard]] virtual bool ConvertVector(ZEFTString from, ZEFTString to,
                                             QvGeVector3d& vector) = 0;
    [[nodiscard]] virtual bool ConvertValues(ZEFTString from, ZEFTString to, double* x, double* y,
                                             double* z) = 0;
    [[nodiscard]] virtual bool ConvertLength(ZEFTString from, ZEFTString to, double value,
                                             double& result) = 0;
    [[nodiscard]] virtual bool ConvertSurface(ZEFTString from, ZEFTString to, double value,
                                              double& result) = 0;
    [[nodiscard]] virtual bool ConvertVolume(ZEFTString from, ZEFTString to, double value,
                                             double& result) = 0;
    [[nodiscard]] virtual bool ConvertMass(ZEFTString from, ZEFTString to, double value,
                                           double& result) = 0;
    // True when there is no working drawing or it is metric.
    [[nodiscard]] virtual bool IsMetric() = 0;
    // Positions of both names in the length table.
    [[nodiscard]] virtual bool FindLengthUnits(ZEFTString from, ZEFTString to, int* fromIndex,
                                               int* toIndex) = 0;

  protected:
    ~KdISvUnits() = default;
};

// A host service that implements a system interface; the service dictionary holds the
// QvRxService part, callers reach the interface with ZeftFindService.
template <class Interface>
class ZeftService : public QvRxService, public Interface {
  public:
    ~ZeftService() override = default;
};

// The interface of the named service, or null when the host has no such service or it does not
// implement the interface.
template <class Interface>
Interface* ZeftFindService(const wchar_t* serviceName) {
    if (!qvrxServiceIsRegistered(serviceName)) {
        return nullptr;
    }
    QvRxDictionary* services = qvrxServiceDictionary();
    return services != nullptr ? dynamic_cast<Interface*>(services->at(serviceName)) : nullptr;
}

inline constexpr const wchar_t* kZeftUnitsServiceName = L"ZEFT_UNITS";

class JOBSETTINGS_API ZeftSvUnitsService : public ZeftService<KdISvUnits> {
  public:
    ZeftSvUnitsService();
    ~ZeftSvUnitsService() override;

    bool ConvertPoints(ZEFTString from, ZEFTString to, std::vector<QvGePoint3d>& points) override;
    bool ConvertPoint(ZEFTString from, ZEFTString to, QvGePoint3d& point) override;
    bool ConvertVector(ZEFTString from, ZEFTString to, QvGeVector3d& vector) override;
    bool ConvertValues(ZEFTString from, ZEFTString to, double* x, double* y, double* z) override;
    bool ConvertLength(ZEFTString from, ZEFTString to, double value, double& result) override;
    bool ConvertSurface(ZEFTString from, ZEFTString to, double value, double& result) override;
    bool ConvertVolume(ZEFTString from, ZEFTString to, double value, double& result) override;
    bool ConvertMass(ZEFTString from, ZEFTString to, double value, double& result) override;
    bool IsMetric() override;
    bool FindLengthUnits(ZEFTString from, ZEFTString to, int* fromIndex, int* toIndex) override;
};

// The "ZEFT_UNITS" service, or null when it is not published.
JOBSETTINGS_API KdISvUnits* ZeftUnitsService();
