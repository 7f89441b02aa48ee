#include "jobsettings/units.h"

#include <cwchar>
#include <map>
#include <string_view>
#include <vector>

#include "context_internal.h"
#include "jobsettings/unitconv.h"
#include "units_internal.h"

namespace ZeftUnit {
namespace {

constexpr const wchar_t* kDefaultFormat = L"%.2lf";

std::map<ZEFTCONTEXT_TYPE, std::unique_ptr<ZeftUnitService>>& Registry() {
    static std::map<ZEFTCONTEXT_TYPE, std::unique_ptr<ZeftUnitService>> registry;
    return registry;
}

}  // namespace

ZeftUnitInfo::ZeftUnitInfo() : m_coefficient(1.0), m_precision(2), m_allowImperial(false) {}

ZeftUnitInfo::ZeftUnitInfo(double coefficient, const ZEFTString& format, const ZEFTString& unitName,
                           int precision, bool allowImperial)
    : m_coefficient(coefficient),
      m_format(format),
      m_unitName(unitName),
      m_precision(precision),
      m_allowImperial(allowImperial) {}

void ZeftUnitInfo::Reset(double coefficient, const ZEFTString& format, const ZEFTString& unitName,
                         int precision, bool allowImperial) {
    m_coefficient = coefficient;
    m_format = format;
    m_unitName = unitName;
    m_precision = precision;
    m_allowImperial = allowImperial;
}

double ZeftUnitInfo::Base2User(double base) const {
    return base * m_coefficient;
}

std::optional<double> ZeftUnitInfo::User2Base(double user) const {
    if (m_coefficient == 0.0) {
        return std::nullopt;
    }
    return user / m_coefficient;
}

ZEFTString ZeftUnitInfo::User2Text(double user) const {
    if (m_allowImperial && ZeftUnitImperialUtil::IsImperialUnitModeOn()) {
        ZEFTString text;
        if (!ZeftUnitImperialUtil::Numeric2String(user, text, m_precision)) {
            return ZEFTString();
        }
        return text;
    }
    // Formats come from job settings stored in drawings: only a well-formed one is used.
    std::optional<ZEFTString> text = jobsettings::units::FormatDouble(m_format.c_str(), user);
    if (!text) {
        text = jobsettings::units::FormatDouble(kDefaultFormat, user);
    }
    return text.value_or(ZEFTString());
}

ZEFTString ZeftUnitInfo::Base2Text(double base) const {
    return User2Text(Base2User(base));
}

ZeftUnitService::~ZeftUnitService() = default;

bool RegisterService(std::unique_ptr<ZeftUnitService>&& service, ZEFTCONTEXT_TYPE type) {
    if (service == nullptr) {
        return false;
    }
    auto& registry = Registry();
    if (registry.contains(type)) {
        return false;
    }
    registry.emplace(type, std::move(service));
    return true;
}

bool UnRegisterService(ZEFTCONTEXT_TYPE type) {
    return Registry().erase(type) != 0;
}

ZeftUnitService* GetService(ZEFTCONTEXT_TYPE type) {
    auto& registry = Registry();
    const auto found = registry.find(type);
    return found != registry.end() ? found->second.get() : nullptr;
}

ZeftUnitService* GetActiveService() {
    return GetService(ZeftUnitContext().GetContext());
}

const ZeftUnitInfo& GetDefaultInfo() {
    static const ZeftUnitInfo info(1.0, kDefaultFormat, ZEFTString(), 2, false);
    return info;
}

ZEFTString BaseValue2Text(double base, int unitType) {
    const ZeftUnitInfo* info = nullptr;
    if (ZeftUnitService* service = GetActiveService()) {
        info = service->GetUnitInfo(unitType);
    }
    if (info == nullptr) {
        info = &GetDefaultInfo();
    }
    return info->Base2Text(base);
}

}  // namespace ZeftUnit

ZeftUnitContext::ZeftUnitContext(ZEFTCONTEXT_TYPE type) : m_pushed(true) {
    jobsettings::context::PushUnitContext(type);
}

ZeftUnitContext::ZeftUnitContext() : m_pushed(false) {}

ZeftUnitContext::~ZeftUnitContext() {
    if (m_pushed) {
        jobsettings::context::PopUnitContext();
    }
}

ZEFTCONTEXT_TYPE ZeftUnitContext::GetContext() const {
    return jobsettings::context::CurrentUnitContext();
}

namespace jobsettings::units {
namespace {

// Flags, width and precision of one conversion; bounded so that the text stays short.
constexpr int kMaxWidthOrPrecision = 99;

bool ReadBoundedNumber(std::wstring_view format, std::size_t& pos) {
    int value = 0;
    std::size_t digits = 0;
    while (pos < format.size() && format[pos] >= L'0' && format[pos] <= L'9') {
        value = value * 10 + (format[pos] - L'0');
        if (value > kMaxWidthOrPrecision) {
            return false;
        }
        ++pos;
        ++digits;
    }
    return digits <= 2;
}

}  // namespace

bool IsSingleDoubleFormat(std::wstring_view format) {
    int conversions = 0;
    for (std::size_t pos = 0; pos < format.size(); ++pos) {
        if (format[pos] != L'%') {
            continue;
        }
        ++pos;
        if (pos < format.size() && format[pos] == L'%') {
            continue;
        }
        while (pos < format.size() &&
               std::wstring_view(L"-+ #0").find(format[pos]) != std::wstring_view::npos) {
            ++pos;
        }
        if (!ReadBoundedNumber(format, pos)) {
            return false;
        }
        if (pos < format.size() && format[pos] == L'.') {
            ++pos;
            if (!ReadBoundedNumber(format, pos)) {
                return false;
            }
        }
        if (pos < format.size() && format[pos] == L'l') {
            ++pos;
        }
        if (pos >= format.size() ||
            std::wstring_view(L"fFeEgGaA").find(format[pos]) == std::wstring_view::npos) {
            return false;
        }
        ++conversions;
    }
    return conversions == 1;
}

std::optional<ZEFTString> FormatDouble(const wchar_t* format, double value) {
    if (format == nullptr || !IsSingleDoubleFormat(format)) {
        return std::nullopt;
    }
    // Room for the literal text, the longest double in fixed notation and the bounded width and
    // precision.
    const std::size_t length = std::wcslen(format);
    std::vector<wchar_t> buffer(length + 2 * kMaxWidthOrPrecision + 400);
    const int written = std::swprintf(buffer.data(), buffer.size(), format, value);
    if (written < 0) {
        return std::nullopt;
    }
    return ZEFTString(buffer.data(), written);
}

}  // namespace jobsettings::units
