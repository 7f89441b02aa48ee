#include "rxinternal.h"

#include <utility>
#include <vector>

namespace {

bool g_hostClassesReady = false;

std::vector<void (*)()>& pendingInitializers() {
    static std::vector<void (*)()> pending;
    return pending;
}

void registerRuntimeClasses() {
    newQvRxClass(L"QvRxObject", nullptr);
    newQvRxClass(L"QvRxClass", L"QvRxObject");
    QvRxDictionary::rxInit();
    QvRxService::rxInit();
    QvRxKernel::rxInit();
    QvRxDynamicLinker::rxInit();
    QvRxEventReactor::rxInit();
    QvRxEvent::rxInit();
    QvEditorReactor::rxInit();
    QvEditor::rxInit();
}

}  // namespace

QvRxHostState::QvRxHostState() {
    sysRegistry.atPut(L"ClassDictionary", &classDictionary);
    sysRegistry.atPut(L"ServiceDictionary", &serviceDictionary);
    sysRegistry.atPut(L"DynamicLinker", &linker);
    sysRegistry.atPut(L"QvEditor", &editor);
    sysRegistry.atPut(L"KernelServices", &kernel);
    serviceDictionary.atPut(L"KernelServices", &kernel);
}

QvRxHostState& qvrxHostState() {
    // Never destroyed: see rxinternal.h.
    static QvRxHostState* state = new QvRxHostState();
    return *state;
}

void qvrxEnsureHostClasses() {
    if (g_hostClassesReady)
        return;
    g_hostClassesReady = true;
    qvrxHostState();
    registerRuntimeClasses();
    std::vector<void (*)()> pending = std::move(pendingInitializers());
    pendingInitializers().clear();
    for (void (*initializer)() : pending) initializer();
    qvrxBuildClassHierarchy();
}

void qvrxAddHostClassInitializer(void (*initializer)()) {
    if (!initializer)
        return;
    if (g_hostClassesReady)
        initializer();
    else
        pendingInitializers().push_back(initializer);
}

QvRxDictionary* qvrxSysRegistry() {
    qvrxEnsureHostClasses();
    return &qvrxHostState().sysRegistry;
}

QvRxDictionary* qvrxClassDictionary() {
    qvrxEnsureHostClasses();
    return &qvrxHostState().classDictionary;
}

QvRxDictionary* qvrxServiceDictionary() {
    qvrxEnsureHostClasses();
    return &qvrxHostState().serviceDictionary;
}

QvRxKernel* qvrxKernel() {
    return QvRxKernel::cast(qvrxSysRegistry()->at(L"KernelServices"));
}

bool qvrxServiceIsRegistered(const wchar_t* serviceName) {
    return qvrxServiceDictionary()->has(serviceName);
}

// ---- dictionary ----

QVRX_CONS_DEFINE_MEMBERS(QvRxDictionary, QvRxObject, 0, 0, 0, nullptr, nullptr)

QvRxDictionary::QvRxDictionary(bool deleteObjects) : m_deleteObjects(deleteObjects) {}

QvRxDictionary::~QvRxDictionary() {
    if (!m_deleteObjects)
        return;
    // Taken out first: an object's destructor may look at this dictionary.
    auto entries = std::move(m_entries);
    m_entries.clear();
    for (auto& entry : entries) delete entry.second;
}

QvRxObject* QvRxDictionary::at(const wchar_t* key) const {
    if (!key)
        return nullptr;
    auto it = m_entries.find(std::wstring_view(key));
    return it == m_entries.end() ? nullptr : it->second;
}

QvRxObject* QvRxDictionary::atPut(const wchar_t* key, QvRxObject* object) {
    if (!key || !object)
        return nullptr;
    ++m_generation;
    auto [it, inserted] = m_entries.try_emplace(std::wstring(key), object);
    if (inserted)
        return nullptr;
    QvRxObject* previous = it->second;
    it->second = object;
    return previous == object ? nullptr : previous;
}

QvRxObject* QvRxDictionary::remove(const wchar_t* key) {
    if (!key)
        return nullptr;
    auto it = m_entries.find(std::wstring_view(key));
    if (it == m_entries.end())
        return nullptr;
    QvRxObject* object = it->second;
    m_entries.erase(it);
    ++m_generation;
    return object;
}

bool QvRxDictionary::has(const wchar_t* key) const {
    return key && m_entries.find(std::wstring_view(key)) != m_entries.end();
}

std::unique_ptr<QvRxDictionaryIterator> QvRxDictionary::newIterator(QvRx::DictIterType) const {
    return std::make_unique<QvRxDictionaryIterator>(this);
}

QvRxDictionaryIterator::QvRxDictionaryIterator(const QvRxDictionary* dict) : m_dict(dict) {
    if (m_dict && !m_dict->m_entries.empty()) {
        m_key = m_dict->m_entries.begin()->first;
        m_done = false;
    }
}

bool QvRxDictionaryIterator::next() {
    if (m_done)
        return false;
    auto it = m_dict->m_entries.upper_bound(m_key);
    if (it == m_dict->m_entries.end()) {
        m_done = true;
        m_key.clear();
        return false;
    }
    m_key = it->first;
    return true;
}

const wchar_t* QvRxDictionaryIterator::key() const {
    return m_done ? nullptr : m_key.c_str();
}

QvRxObject* QvRxDictionaryIterator::object() const {
    return m_done ? nullptr : m_dict->at(m_key.c_str());
}

// ---- services ----

QVRX_CONS_DEFINE_MEMBERS(QvRxService, QvRxObject, 0, 0, 0, nullptr, nullptr)
QVRX_NO_CONS_DEFINE_MEMBERS(QvRxKernel, QvRxService)

std::unique_ptr<QvRxDictionary> QvRxKernel::newQvRxDictionary(bool deleteObjects) const {
    return std::make_unique<QvRxDictionary>(deleteObjects);
}
