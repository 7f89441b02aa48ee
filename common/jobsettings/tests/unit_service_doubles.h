#pragma once
// Stand-ins for the unit services the steel, reinforcement and formwork modules register at
// start-up, until those modules exist. The steel one follows the steel module's rules: its info
// comes from the steel job settings for the unit types 1 to 3, any other type answers a separate
// info that is never null.

#include <corelib/zeftstring.h>

#include <map>

#include "jobsettings/units.h"

namespace unittest {

class SteelUnitServiceDouble : public ZeftUnit::ZeftUnitService {
  public:
    SteelUnitServiceDouble();
    ZeftUnit::ZeftUnitInfo* GetUnitInfo(int unitType) override;

    // The info answered for unit types other than 1 to 3.
    ZeftUnit::ZeftUnitInfo& OtherInfo() { return m_other; }

  private:
    ZeftUnit::ZeftUnitInfo m_info;
    ZeftUnit::ZeftUnitInfo m_other;
};

// A discipline service that answers the infos it was given and null for any other type; it
// tells a flag when it is destroyed.
class TableUnitServiceDouble : public ZeftUnit::ZeftUnitService {
  public:
    explicit TableUnitServiceDouble(std::map<int, ZeftUnit::ZeftUnitInfo> infos,
                                    bool* destroyed = nullptr)
        : m_infos(std::move(infos)), m_destroyed(destroyed) {}
    ~TableUnitServiceDouble() override;
    ZeftUnit::ZeftUnitInfo* GetUnitInfo(int unitType) override;

  private:
    std::map<int, ZeftUnit::ZeftUnitInfo> m_infos;
    bool* m_destroyed;
};

// The reinforcement and formwork modules register services of this kind.
using ReinfUnitServiceDouble = TableUnitServiceDouble;
using FormworkUnitServiceDouble = TableUnitServiceDouble;

// Registers a service for a context type for the life of the scope, as a discipline module
// does between its start and its unload.
class RegisteredUnitService {
  public:
    RegisteredUnitService(std::unique_ptr<ZeftUnit::ZeftUnitService> service,
                          ZEFTCONTEXT_TYPE type);
    ~RegisteredUnitService();
    RegisteredUnitService(const RegisteredUnitService&) = delete;
    RegisteredUnitService& operator=(const RegisteredUnitService&) = delete;

  private:
    ZEFTCONTEXT_TYPE m_type;
    bool m_registered;
};

// Publishes a "ZEFT_UNITS" service for the life of the scope unless the host has one already
// (as after loading the job settings module).
class PublishedUnitsService {
  public:
    PublishedUnitsService();
    ~PublishedUnitsService();
    PublishedUnitsService(const PublishedUnitsService&) = delete;
    PublishedUnitsService& operator=(const PublishedUnitsService&) = delete;

  private:
    QvRxService* m_own = nullptr;
};

}  // namespace unittest
