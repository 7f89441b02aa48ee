// Real-valued system variables of the host, by name, without regard to case.

#include <corelib/coreapi.h>

#include <cwctype>
#include <map>
#include <mutex>
#include <string>

namespace ZeFTCoreAPI {

namespace {

std::wstring Key(const wchar_t* name) {
    std::wstring key(name);
    for (wchar_t& c : key) {
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    }
    return key;
}

std::map<std::wstring, double>& Variables() {
    static std::map<std::wstring, double> variables{{L"viewsize", 1000.0}};
    return variables;
}

std::mutex& Guard() {
    static std::mutex guard;
    return guard;
}

}  // namespace

bool GetSysVar(const wchar_t* name, double& value) {
    if (name == nullptr || *name == L'\0') {
        return false;
    }
    const std::lock_guard<std::mutex> lock(Guard());
    const auto found = Variables().find(Key(name));
    if (found == Variables().end()) {
        return false;
    }
    value = found->second;
    return true;
}

bool SetSysVar(const wchar_t* name, double value) {
    if (name == nullptr || *name == L'\0') {
        return false;
    }
    const std::lock_guard<std::mutex> lock(Guard());
    Variables()[Key(name)] = value;
    return true;
}

}  // namespace ZeFTCoreAPI
