#include <qvhost/dbdatabase.h>

#include <optional>

#include "jobsettings/units.h"
#include "unitconv_tables.h"

using jobsettings::units::Conversion;
using jobsettings::units::Quantity;

namespace {

bool ConvertOne(Quantity quantity, const ZEFTString& from, const ZEFTString& to, double value,
                double& result) {
    const std::optional<Conversion> conversion =
        jobsettings::units::FindConversion(quantity, from.str(), to.str());
    if (!conversion) {
        return false;
    }
    result = conversion->Apply(value);
    return true;
}

// Several lengths at once: nothing to do for equal names, nothing changed for unknown ones.
template <class Fn>
bool ConvertLengthsInPlace(const ZEFTString& from, const ZEFTString& to, Fn&& applyToAll) {
    if (from == to) {
        return true;
    }
    const std::optional<Conversion> conversion =
        jobsettings::units::FindConversion(Quantity::kLength, from.str(), to.str());
    if (!conversion) {
        return false;
    }
    applyToAll(*conversion);
    return true;
}

}  // namespace

ZeftSvUnitsService::ZeftSvUnitsService() = default;
ZeftSvUnitsService::~ZeftSvUnitsService() = default;

bool ZeftSvUnitsService::ConvertPoints(ZEFTString from, ZEFTString to,
                                       std::vector<QvGePoint3d>& points) {
    return ConvertLengthsInPlace(from, to, [&points](const Conversion& conversion) {
        for (QvGePoint3d& point : points) {
            point.set(conversion.Apply(point.x), conversion.Apply(point.y),
                      conversion.Apply(point.z));
        }
    });
}

bool ZeftSvUnitsService::ConvertPoint(ZEFTString from, ZEFTString to, QvGePoint3d& point) {
    return ConvertLengthsInPlace(from, to, [&point](const Conversion& conversion) {
        point.set(conversion.Apply(point.x), conversion.Apply(point.y), conversion.Apply(point.z));
    });
}

bool ZeftSvUnitsService::ConvertVector(ZEFTString from, ZEFTString to, QvGeVector3d& vector) {
    return ConvertLengthsInPlace(from, to, [&vector](const Conversion& conversion) {
        vector.set(conversion.Apply(vector.x), conversion.Apply(vector.y),
                   conversion.Apply(vector.z));
    });
}

bool ZeftSvUnitsService::ConvertValues(ZEFTString from, ZEFTString to, double* x, double* y,
                                       double* z) {
    return ConvertLengthsInPlace(from, to, [x, y, z](const Conversion& conversion) {
        for (double* value : {x, y, z}) {
            if (value != nullptr) {
                *value = conversion.Apply(*value);
            }
        }
    });
}

bool ZeftSvUnitsService::ConvertLength(ZEFTString from, ZEFTString to, double value,
                                       double& result) {
    return ConvertOne(Quantity::kLength, from, to, value, result);
}

bool ZeftSvUnitsService::ConvertSurface(ZEFTString from, ZEFTString to, double value,
                                        double& result) {
    return ConvertOne(Quantity::kSurface, from, to, value, result);
}

bool ZeftSvUnitsService::ConvertVolume(ZEFTString from, ZEFTString to, double value,
                                       double& result) {
    return ConvertOne(Quantity::kVolume, from, to, value, result);
}

bool ZeftSvUnitsService::ConvertMass(ZEFTString from, ZEFTString to, double value, double& result) {
    return ConvertOne(Quantity::kMass, from, to, value, result);
}

bool ZeftSvUnitsService::IsMetric() {
    const QvDbDatabase* db = qvdbHostApplicationServices()->workingDatabase();
    return db == nullptr || db->measurement() == QvDb::kMetric;
}

bool ZeftSvUnitsService::FindLengthUnits(ZEFTString from, ZEFTString to, int* fromIndex,
                                         int* toIndex) {
    const coeff_struct* table = jobsettings::units::Table(Quantity::kLength);
    const coeff_struct* fromRow = jobsettings::units::FindRow(table, from.str());
    const coeff_struct* toRow = jobsettings::units::FindRow(table, to.str());
    if (fromRow == nullptr || toRow == nullptr) {
        return false;
    }
    if (fromIndex != nullptr) {
        *fromIndex = static_cast<int>(fromRow - table);
    }
    if (toIndex != nullptr) {
        *toIndex = static_cast<int>(toRow - table);
    }
    return true;
}

KdISvUnits* ZeftUnitsService() {
    return ZeftFindService<KdISvUnits>(kZeftUnitsServiceName);
}
