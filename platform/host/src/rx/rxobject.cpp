#include "rxinternal.h"

#include <qvhost/qvut.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Deeper chains than this are a parent cycle made by mismatched registrations.
constexpr int kMaxClassDepth = 256;

QvRxAbortHandler g_abortHandler = nullptr;

bool sameName(const wchar_t* a, const std::wstring& b) {
    return (a ? std::wstring_view(a) : std::wstring_view()) == b;
}

QvRxClass* lookUpClass(const std::wstring& name) {
    // dynamic_cast, not QvRxClass::cast: cast asks desc(), which looks classes up here.
    return dynamic_cast<QvRxClass*>(qvrxHostState().classDictionary.at(name.c_str()));
}

}  // namespace

struct QvRxClass::Impl {
    std::wstring name;
    std::wstring parentName;
    std::wstring dxfName;
    std::wstring appName;
    int dwgVersion = 0;
    int maintenanceVersion = 0;
    int proxyFlags = 0;
    QvRxPseudoConstructor constructor = nullptr;
    AppNameChangeFuncPtr appNameCallback = nullptr;
    // Parent found by name, again whenever the class dictionary changed.
    QvRxClass* parent = nullptr;
    unsigned parentGeneration = ~0u;
    // Protocol extensions, owned.
    std::vector<std::pair<const QvRxClass*, QvRxObject*>> extensions;
};

// ---- QvRxObject ----

QvRxObject::~QvRxObject() = default;

QvRxClass* QvRxObject::desc() {
    static QvRxClassCache cache(L"QvRxObject");
    return cache.get();
}

QvRxClass* QvRxObject::isA() const {
    return QvRxObject::desc();
}

bool QvRxObject::isKindOf(const QvRxClass* cls) const {
    const QvRxClass* mine = isA();
    return mine && cls && mine->isDerivedFrom(cls);
}

QvRxObject* QvRxObject::clone() const {
    const QvRxClass* cls = isA();
    if (!cls)
        return nullptr;
    std::unique_ptr<QvRxObject> copy(cls->create());
    if (!copy || copy->copyFrom(this) != Vstr::eOk)
        return nullptr;
    return copy.release();
}

Vstr::ErrorStatus QvRxObject::copyFrom(const QvRxObject*) {
    return Vstr::eNotApplicable;
}

bool QvRxObject::isEqualTo(const QvRxObject* other) const {
    return this == other;
}

QvRx::Ordering QvRxObject::comparedTo(const QvRxObject*) const {
    return QvRx::kNotOrderable;
}

QvRxObject* QvRxObject::queryX(const QvRxClass* protocolClass) const {
    const QvRxClass* cls = isA();
    return cls ? cls->queryX(protocolClass) : nullptr;
}

QvRxObject* QvRxObject::x(const QvRxClass* protocolClass) const {
    return queryX(protocolClass);
}

// ---- QvRxClass ----

QvRxClass* QvRxClass::desc() {
    static QvRxClassCache cache(L"QvRxClass");
    return cache.get();
}

QvRxClass* QvRxClass::isA() const {
    return QvRxClass::desc();
}

QvRxClass* QvRxClass::cast(const QvRxObject* p) {
    return (p && p->isKindOf(QvRxClass::desc()))
               ? static_cast<QvRxClass*>(const_cast<QvRxObject*>(p))
               : nullptr;
}

QvRxClass::QvRxClass(Impl* impl) : m_impl(impl) {}

QvRxClass::~QvRxClass() {
    QvRxDictionary& classes = qvrxHostState().classDictionary;
    if (classes.at(m_impl->name.c_str()) == this)
        classes.remove(m_impl->name.c_str());
    // Extensions other classes keep for this protocol go with it: their key would dangle.
    for (auto it = classes.newIterator(); !it->done(); it->next()) {
        QvRxClass* other = dynamic_cast<QvRxClass*>(it->object());
        if (other && other != this)
            delete other->delX(this);
    }
    for (auto& extension : m_impl->extensions) delete extension.second;
    delete m_impl;
}

const wchar_t* QvRxClass::name() const {
    return m_impl->name.c_str();
}

const wchar_t* QvRxClass::dxfName() const {
    return m_impl->dxfName.c_str();
}

const wchar_t* QvRxClass::appName() const {
    return m_impl->appName.c_str();
}

int QvRxClass::proxyFlags() const {
    return m_impl->proxyFlags;
}

int QvRxClass::getClassVersion(int& maintenanceVersion) const {
    maintenanceVersion = m_impl->maintenanceVersion;
    return m_impl->dwgVersion;
}

QvRxClass* QvRxClass::myParent() const {
    if (m_impl->parentName.empty())
        return nullptr;
    const unsigned generation = qvrxHostState().classDictionary.generation();
    if (generation != m_impl->parentGeneration) {
        m_impl->parent = lookUpClass(m_impl->parentName);
        m_impl->parentGeneration = generation;
    }
    return m_impl->parent;
}

bool QvRxClass::isDerivedFrom(const QvRxClass* other) const {
    if (!other)
        return false;
    const QvRxClass* cls = this;
    for (int depth = 0; cls && depth < kMaxClassDepth; ++depth, cls = cls->myParent()) {
        if (cls == other)
            return true;
    }
    return false;
}

QvRxObject* QvRxClass::create() const {
    return m_impl->constructor ? m_impl->constructor() : nullptr;
}

AppNameChangeFuncPtr QvRxClass::appNameCallbackPtr() const {
    return m_impl->appNameCallback;
}

QvRxObject* QvRxClass::addX(QvRxClass* protocolClass, QvRxObject* protocolObject) {
    if (!protocolClass)
        return nullptr;
    if (!protocolObject)
        return delX(protocolClass);
    for (auto& extension : m_impl->extensions) {
        if (extension.first == protocolClass) {
            QvRxObject* previous = extension.second;
            extension.second = protocolObject;
            return previous == protocolObject ? nullptr : previous;
        }
    }
    m_impl->extensions.emplace_back(protocolClass, protocolObject);
    return nullptr;
}

QvRxObject* QvRxClass::getX(const QvRxClass* protocolClass) const {
    for (const auto& extension : m_impl->extensions) {
        if (extension.first == protocolClass)
            return extension.second;
    }
    return nullptr;
}

QvRxObject* QvRxClass::delX(QvRxClass* protocolClass) {
    auto& extensions = m_impl->extensions;
    for (auto it = extensions.begin(); it != extensions.end(); ++it) {
        if (it->first == protocolClass) {
            QvRxObject* object = it->second;
            extensions.erase(it);
            return object;
        }
    }
    return nullptr;
}

QvRxObject* QvRxClass::queryX(const QvRxClass* protocolClass) const {
    if (!protocolClass)
        return nullptr;
    const QvRxClass* cls = this;
    for (int depth = 0; cls && depth < kMaxClassDepth; ++depth, cls = cls->myParent()) {
        if (QvRxObject* object = cls->getX(protocolClass))
            return object;
    }
    return nullptr;
}

// ---- registration ----

QvRxClass* newQvRxClass(const wchar_t* className, const wchar_t* parentClassName, int dwgVersion,
                        int maintenanceVersion, int proxyFlags,
                        QvRxPseudoConstructor pseudoConstructor, const wchar_t* dxfName,
                        const wchar_t* appName, AppNameChangeFuncPtr func) {
    qvrxEnsureHostClasses();
    if (!className || !*className)
        return nullptr;
    if (QvRxClass* existing = lookUpClass(className)) {
        const QvRxClass::Impl& known = *existing->impl();
        if (sameName(parentClassName, known.parentName) && pseudoConstructor == known.constructor &&
            sameName(dxfName, known.dxfName))
            return existing;
        std::fprintf(stderr,
                     "class %s: registered again with another parent, creation function "
                     "or DXF name\n",
                     qvutToUtf8(className).c_str());
        qvrx_abort(L"Class mismatch");
    }
    auto* impl = new QvRxClass::Impl();
    impl->name = className;
    impl->parentName = parentClassName ? parentClassName : L"";
    impl->dxfName = dxfName ? dxfName : L"";
    impl->appName = appName ? appName : L"";
    impl->dwgVersion = dwgVersion;
    impl->maintenanceVersion = maintenanceVersion;
    impl->proxyFlags = proxyFlags;
    impl->constructor = pseudoConstructor;
    impl->appNameCallback = func;
    auto* cls = new QvRxClass(impl);
    qvrxHostState().classDictionary.atPut(className, cls);
    return cls;
}

void deleteQvRxClass(QvRxClass* cls) {
    delete cls;
}

void qvrxBuildClassHierarchy() {
    qvrxEnsureHostClasses();
    QvRxDictionary& classes = qvrxHostState().classDictionary;
    for (auto it = classes.newIterator(); !it->done(); it->next()) {
        if (auto* cls = dynamic_cast<QvRxClass*>(it->object()))
            cls->myParent();
    }
}

unsigned qvrxClassDictionaryGeneration() {
    qvrxEnsureHostClasses();
    return qvrxHostState().classDictionary.generation();
}

QvRxClass* qvrxFindClass(const wchar_t* className) {
    qvrxEnsureHostClasses();
    return className ? lookUpClass(className) : nullptr;
}

// ---- abort ----

void qvrx_abort(const wchar_t* format, ...) {
    std::wstring message;
    va_list args;
    va_start(args, format);
    const bool formatted = qvutFormatV(message, format ? format : L"", args);
    va_end(args);
    if (!formatted && format)
        message = format;
    if (QvRxAbortHandler handler = g_abortHandler)
        handler(message.c_str());
    std::fprintf(stderr, "qvrx_abort: %s\n", qvutToUtf8(message).c_str());
    std::fflush(stderr);
    std::abort();
}

QvRxAbortHandler qvrxSetAbortHandler(QvRxAbortHandler handler) {
    return std::exchange(g_abortHandler, handler);
}
