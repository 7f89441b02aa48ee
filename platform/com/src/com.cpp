#include <com/com.h>

#include <win/text.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace {

thread_local int t_initializations = 0;

struct FactoryRegistry {
    std::mutex mutex;
    std::map<std::wstring, com::ClassFactory, win::LessNoCase> factories;
};

FactoryRegistry& Factories() {
    static FactoryRegistry registry;
    return registry;
}

// A BSTR's length sits in front of its characters, as the callers' platform keeps it.
constexpr std::size_t kHeader = alignof(std::max_align_t);

}  // namespace

HRESULT CoInitialize(LPVOID reserved) {
    return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED);
}

HRESULT CoInitializeEx(LPVOID reserved, DWORD flags) {
    return t_initializations++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize() {
    if (t_initializations > 0) {
        --t_initializations;
    }
}

HRESULT CoCreateInstance(LPCWSTR progId, IUnknown* outer, DWORD context, REFIID iid,
                         LPVOID* object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    if (t_initializations == 0) {
        return CO_E_NOTINITIALIZED;
    }
    if (outer != nullptr) {
        return CLASS_E_NOAGGREGATION;
    }
    if (progId == nullptr) {
        return E_INVALIDARG;
    }
    com::ClassFactory factory;
    {
        FactoryRegistry& registry = Factories();
        std::lock_guard lock(registry.mutex);
        const auto it = registry.factories.find(std::wstring_view(progId));
        if (it == registry.factories.end()) {
            return REGDB_E_CLASSNOTREG;
        }
        factory = it->second;
    }
    // Called outside the lock: the new object may create objects of its own.
    const HRESULT hr = factory(iid, object);
    if (FAILED(hr)) {
        *object = nullptr;
        return hr;
    }
    return *object != nullptr ? hr : E_UNEXPECTED;
}

BSTR SysAllocString(const wchar_t* text) {
    return text != nullptr ? SysAllocStringLen(text, static_cast<UINT>(std::wcslen(text)))
                           : nullptr;
}

BSTR SysAllocStringLen(const wchar_t* text, UINT length) {
    auto* block = static_cast<char*>(std::malloc(kHeader + (length + 1u) * sizeof(wchar_t)));
    if (block == nullptr) {
        return nullptr;
    }
    std::memcpy(block, &length, sizeof length);
    auto* chars = reinterpret_cast<wchar_t*>(block + kHeader);
    if (text != nullptr) {
        std::memcpy(chars, text, length * sizeof(wchar_t));
    } else {
        std::memset(chars, 0, length * sizeof(wchar_t));
    }
    chars[length] = L'\0';
    return chars;
}

void SysFreeString(BSTR text) {
    if (text != nullptr) {
        std::free(reinterpret_cast<char*>(text) - kHeader);
    }
}

UINT SysStringLen(BSTR text) {
    UINT length = 0;
    if (text != nullptr) {
        std::memcpy(&length, reinterpret_cast<const char*>(text) - kHeader, sizeof length);
    }
    return length;
}

namespace com {

HRESULT RegisterClassFactory(std::wstring_view progId, ClassFactory factory) {
    if (progId.empty() || !factory) {
        return E_INVALIDARG;
    }
    FactoryRegistry& registry = Factories();
    std::lock_guard lock(registry.mutex);
    return registry.factories.emplace(std::wstring(progId), std::move(factory)).second
               ? S_OK
               : CO_E_OBJISREG;
}

HRESULT RevokeClassFactory(std::wstring_view progId) {
    FactoryRegistry& registry = Factories();
    std::lock_guard lock(registry.mutex);
    const auto it = registry.factories.find(progId);
    if (it == registry.factories.end()) {
        return E_INVALIDARG;
    }
    registry.factories.erase(it);
    return S_OK;
}

ScopedClassRegistration::ScopedClassRegistration(std::wstring_view progId, ClassFactory factory)
    : m_progId(progId), m_status(RegisterClassFactory(progId, std::move(factory))) {}

ScopedClassRegistration::~ScopedClassRegistration() {
    if (SUCCEEDED(m_status)) {
        (void)RevokeClassFactory(m_progId);
    }
}

}  // namespace com
