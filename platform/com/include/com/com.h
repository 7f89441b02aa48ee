#pragma once
// The COM stand-in: interfaces with reference counting and QueryInterface, and creation of
// objects by ProgID from a registry of class factories kept in the process. There is no
// operating-system COM behind it: a class exists once some module has registered its factory.

#include <win/types.h>

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

// An interface id: the interface's name, compared by content.
struct IID {
    std::string_view name;
    friend constexpr bool operator==(const IID& a, const IID& b) { return a.name == b.name; }
};
using REFIID = const IID&;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);
inline constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0u);
inline constexpr HRESULT CO_E_OBJISREG = static_cast<HRESULT>(0x800401FBu);

constexpr bool SUCCEEDED(HRESULT hr) {
    return hr >= 0;
}
constexpr bool FAILED(HRESULT hr) {
    return hr < 0;
}

inline constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
inline constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
inline constexpr DWORD CLSCTX_ALL = 0x17;
inline constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;

struct IUnknown {
    static constexpr IID kIid{"IUnknown"};

    // On success *object holds a counted reference; on failure it is null.
    virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

  protected:
    ~IUnknown() = default;  // objects go away through Release, never through delete
};
inline constexpr IID IID_IUnknown = IUnknown::kIid;

// Counted per thread: the first call answers S_OK, later ones S_FALSE; each needs its
// CoUninitialize. Creation fails with CO_E_NOTINITIALIZED on a thread that has not called it.
HRESULT CoInitialize(LPVOID reserved);
HRESULT CoInitializeEx(LPVOID reserved, DWORD flags);
void CoUninitialize();

// Creates an object of the class registered under the ProgID (compared without regard to case)
// and asks it for the interface. REGDB_E_CLASSNOTREG for an unknown ProgID,
// CLASS_E_NOAGGREGATION when an outer object is given, E_POINTER without a result pointer.
[[nodiscard]] HRESULT CoCreateInstance(LPCWSTR progId, IUnknown* outer, DWORD context, REFIID iid,
                                       LPVOID* object);

// Texts handed across interfaces: allocated here, freed by whoever receives them.
using BSTR = wchar_t*;
BSTR SysAllocString(const wchar_t* text);
BSTR SysAllocStringLen(const wchar_t* text, UINT length);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);

namespace com {

template <typename Interface>
constexpr const IID& IidOf() {
    return Interface::kIid;
}

// Makes a new object and hands a reference to the requested interface into *object.
using ClassFactory = std::function<HRESULT(REFIID iid, void** object)>;

// CO_E_OBJISREG when the ProgID is taken, E_INVALIDARG for an empty ProgID or factory.
[[nodiscard]] HRESULT RegisterClassFactory(std::wstring_view progId, ClassFactory factory);
[[nodiscard]] HRESULT RevokeClassFactory(std::wstring_view progId);

// Registers a class for the life of the scope.
class ScopedClassRegistration {
  public:
    ScopedClassRegistration(std::wstring_view progId, ClassFactory factory);
    ~ScopedClassRegistration();
    ScopedClassRegistration(const ScopedClassRegistration&) = delete;
    ScopedClassRegistration& operator=(const ScopedClassRegistration&) = delete;

    [[nodiscard]] HRESULT Status() const { return m_status; }

  private:
    std::wstring m_progId;
    HRESULT m_status;
};

// A counted reference to an interface: released when the holder goes away.
template <typename T>
class Ptr {
  public:
    Ptr() = default;
    explicit Ptr(T* object) : m_object(object) {  // takes a new reference of its own
        if (m_object != nullptr) {
            m_object->AddRef();
        }
    }
    Ptr(const Ptr& other) : Ptr(other.m_object) {}
    Ptr(Ptr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    Ptr& operator=(Ptr other) noexcept {
        std::swap(m_object, other.m_object);
        return *this;
    }
    ~Ptr() { Reset(); }

    // Takes over a reference the caller already holds.
    static Ptr Adopt(T* object) {
        Ptr p;
        p.m_object = object;
        return p;
    }
    void Reset() {
        if (T* object = std::exchange(m_object, nullptr)) {
            object->Release();
        }
    }
    // For out parameters: drops what is held and gives the slot to fill.
    T** Put() {
        Reset();
        return &m_object;
    }
    void** PutVoid() { return reinterpret_cast<void**>(Put()); }
    T* Detach() { return std::exchange(m_object, nullptr); }

    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

    template <typename U>
    HRESULT As(Ptr<U>& out) const {
        if (m_object == nullptr) {
            out.Reset();
            return E_POINTER;
        }
        return m_object->QueryInterface(IidOf<U>(), out.PutVoid());
    }

  private:
    T* m_object = nullptr;
};

// Implements IUnknown for a class that derives from the listed interfaces. The count starts at
// zero; Make hands out the first reference. A class answering further interfaces (bases of the
// listed ones) overrides QueryOther.
template <typename... Interfaces>
class Object : public Interfaces... {
    static_assert(sizeof...(Interfaces) > 0, "an object implements at least one interface");

  public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        *object = Find<Interfaces...>(iid);
        if (*object == nullptr) {
            *object = QueryOther(iid);
        }
        if (*object == nullptr) {
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override {
        const ULONG left = --m_references;
        if (left == 0) {
            delete this;
        }
        return left;
    }

  protected:
    virtual ~Object() = default;
    virtual void* QueryOther(REFIID iid) { return nullptr; }

  private:
    template <typename First, typename... Rest>
    void* Find(REFIID iid) {
        if (iid == IidOf<First>()) {
            return static_cast<First*>(this);
        }
        if constexpr (sizeof...(Rest) > 0) {
            return Find<Rest...>(iid);
        } else if (iid == IID_IUnknown) {
            // The first interface stands for the object's identity.
            return static_cast<IUnknown*>(
                static_cast<std::tuple_element_t<0, std::tuple<Interfaces...>>*>(this));
        }
        return nullptr;
    }

    std::atomic<ULONG> m_references{0};
};

// A new object of class T, held by one reference.
template <typename T, typename... Args>
Ptr<T> Make(Args&&... args) {
    return Ptr<T>(new T(std::forward<Args>(args)...));
}

}  // namespace com
