#pragma once
// Runtime classes: every host and module class that is created by name, filed in a drawing or
// cast across module boundaries carries a QvRxClass record in the host's class dictionary.

#include <qvhost/status.h>

class QvRxClass;

namespace QvRx {
enum Ordering { kLessThan = -1, kEqual = 0, kGreaterThan = 1, kNotOrderable = 2 };
}

class QvRxObject {
public:
    virtual ~QvRxObject();

    static QvRxClass* desc();
    static QvRxObject* cast(const QvRxObject* inPtr) { return const_cast<QvRxObject*>(inPtr); }
    virtual QvRxClass* isA() const;
    bool isKindOf(const QvRxClass* cls) const;

    // A plain, non-resident copy made through the class's creation function and copyFrom.
    virtual QvRxObject* clone() const;
    virtual Vstr::ErrorStatus copyFrom(const QvRxObject* other);
    virtual bool isEqualTo(const QvRxObject* other) const;
    virtual QvRx::Ordering comparedTo(const QvRxObject* other) const;

    // Protocol extension lookup through this object's class and its parents.
    QvRxObject* queryX(const QvRxClass* protocolClass) const;
    QvRxObject* x(const QvRxClass* protocolClass) const;
};

using QvRxPseudoConstructor = QvRxObject* (*)();
using AppNameChangeFuncPtr = void (*)(const QvRxClass* cls, wchar_t*& newAppName, int saveVer);

class QvRxClass : public QvRxObject {
public:
    static QvRxClass* desc();
    QvRxClass* isA() const override;
    static QvRxClass* cast(const QvRxObject* p);

    ~QvRxClass() override;

    const wchar_t* name() const;
    const wchar_t* dxfName() const;
    const wchar_t* appName() const;
    int proxyFlags() const;
    int getClassVersion(int& maintenanceVersion) const;  // returns the drawing version
    QvRxClass* myParent() const;
    bool isDerivedFrom(const QvRxClass* other) const;
    QvRxObject* create() const;  // null when the class has no creation function
    AppNameChangeFuncPtr appNameCallbackPtr() const;

    // Protocol extensions: the class keeps (and owns) one object per protocol class.
    QvRxObject* addX(QvRxClass* protocolClass, QvRxObject* protocolObject);
    QvRxObject* getX(const QvRxClass* protocolClass) const;
    QvRxObject* delX(QvRxClass* protocolClass);
    QvRxObject* queryX(const QvRxClass* protocolClass) const;

    struct Impl;
    explicit QvRxClass(Impl* impl);
    Impl* impl() const { return m_impl; }

private:
    Impl* m_impl;
};

// Makes a class record and files it in the class dictionary under its name. A second call with
// the same name returns the record already there when it describes the same class (same parent,
// creation function and DXF name); a different class under a taken name aborts with
// "Class mismatch".
QvRxClass* newQvRxClass(const wchar_t* className, const wchar_t* parentClassName,
                        int dwgVersion = 0, int maintenanceVersion = 0, int proxyFlags = 0,
                        QvRxPseudoConstructor pseudoConstructor = nullptr,
                        const wchar_t* dxfName = nullptr, const wchar_t* appName = nullptr,
                        AppNameChangeFuncPtr func = nullptr);
// Removes the record from the class dictionary and deletes it.
void deleteQvRxClass(QvRxClass* cls);
// Links records whose parent was registered after them.
void qvrxBuildClassHierarchy();
// Bumped whenever the class dictionary gains or loses a record; desc() caches depend on it.
unsigned qvrxClassDictionaryGeneration();
// Looks a class up by name in the class dictionary.
QvRxClass* qvrxFindClass(const wchar_t* className);

// Stops the host: prints the message and aborts, unless a test installed a handler (which must
// not return; it normally throws).
[[noreturn]] void qvrx_abort(const wchar_t* format, ...);
using QvRxAbortHandler = void (*)(const wchar_t* message);
QvRxAbortHandler qvrxSetAbortHandler(QvRxAbortHandler handler);

// Resolves a class name through the class dictionary, again after any registration change.
class QvRxClassCache {
public:
    explicit constexpr QvRxClassCache(const wchar_t* className) : m_name(className) {}
    QvRxClass* get() {
        const unsigned gen = qvrxClassDictionaryGeneration();
        if (gen != m_generation) {
            m_class = qvrxFindClass(m_name);
            m_generation = gen;
        }
        return m_class;
    }

private:
    const wchar_t* m_name;
    QvRxClass* m_class = nullptr;
    unsigned m_generation = ~0u;
};

// Declares desc(), cast(), isA() and the registration functions of a runtime class.
#define QVRX_DECLARE_MEMBERS(CLASS_NAME)                                                    \
public:                                                                                     \
    static QvRxClass* desc();                                                               \
    static CLASS_NAME* cast(const QvRxObject* inPtr) {                                      \
        return (inPtr && inPtr->isKindOf(CLASS_NAME::desc()))                               \
                   ? static_cast<CLASS_NAME*>(const_cast<QvRxObject*>(inPtr))               \
                   : nullptr;                                                               \
    }                                                                                       \
    QvRxClass* isA() const override;                                                        \
    static void rxInit();                                                                   \
    static void rxInit(AppNameChangeFuncPtr appNameChangeFunc)

// desc() and isA(): the record is looked up by name when first asked for.
#define QVRX_DEFINE_DESC(CLASS_NAME)                                  \
    QvRxClass* CLASS_NAME::desc() {                                   \
        static QvRxClassCache cache(L## #CLASS_NAME);                 \
        return cache.get();                                           \
    }                                                                 \
    QvRxClass* CLASS_NAME::isA() const { return CLASS_NAME::desc(); }

#define QVRX_DEFINE_RXINIT(CLASS_NAME, PARENT_NAME, DWG_VER, MAINT_VER, PROXY_FLAGS, CONS, \
                           DXF_NAME, APP_NAME)                                            \
    void CLASS_NAME::rxInit() { CLASS_NAME::rxInit(nullptr); }                            \
    void CLASS_NAME::rxInit(AppNameChangeFuncPtr appNameChangeFunc) {                     \
        newQvRxClass(L## #CLASS_NAME, L## #PARENT_NAME, DWG_VER, MAINT_VER, PROXY_FLAGS,  \
                     CONS, DXF_NAME, APP_NAME, appNameChangeFunc);                        \
    }

// A class with a creation function that makes a default-constructed object.
#define QVRX_CONS_DEFINE_MEMBERS(CLASS_NAME, PARENT_NAME, DWG_VER, MAINT_VER, PROXY_FLAGS,     \
                                 DXF_NAME, APP_NAME)                                          \
    QVRX_DEFINE_DESC(CLASS_NAME)                                                              \
    QVRX_DEFINE_RXINIT(CLASS_NAME, PARENT_NAME, DWG_VER, MAINT_VER, PROXY_FLAGS,              \
                       ([]() -> QvRxObject* { return new CLASS_NAME(); }), DXF_NAME, APP_NAME)

// An abstract or not-creatable class.
#define QVRX_NO_CONS_DEFINE_MEMBERS(CLASS_NAME, PARENT_NAME) \
    QVRX_DEFINE_DESC(CLASS_NAME)                             \
    QVRX_DEFINE_RXINIT(CLASS_NAME, PARENT_NAME, 0, 0, 0, nullptr, nullptr, nullptr)
