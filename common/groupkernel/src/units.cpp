// Units, the unit factory, the kernel's class records and the representor iterator.

#include "groupkernel/unitclass.h"

#include <cwchar>
#include <vector>

#include <qvhost/dbobject.h>
#include <qvhost/qvut.h>
#include <qvhost/rxdict.h>
#include <sharedmodel/dbbases.h>

#include "groupkernel/dataobject.h"
#include "groupkernel/representor.h"

QVRX_NO_CONS_DEFINE_MEMBERS(ZeFTUnitClass, QvRxObject)

namespace {

bool IsName(const wchar_t* name) {
    return name != nullptr && *name != L'\0';
}

// The dictionary of the system registry under key, created when asked and missing.
QvRxDictionary* RegistryDictionary(const wchar_t* key, bool create) {
    QvRxDictionary* registry = qvrxSysRegistry();
    if (registry == nullptr) {
        return nullptr;
    }
    if (QvRxDictionary* found = QvRxDictionary::cast(registry->at(key)); found != nullptr) {
        return found;
    }
    if (!create) {
        return nullptr;
    }
    std::unique_ptr<QvRxDictionary> made;
    if (QvRxKernel* kernel = qvrxKernel(); kernel != nullptr) {
        made = kernel->newQvRxDictionary(false);
    } else {
        made = std::make_unique<QvRxDictionary>(false);
    }
    QvRxDictionary* dictionary = made.release();
    // A replaced entry of another kind is handed back to us: it is not ours to keep.
    static_cast<void>(registry->atPut(key, dictionary));
    return dictionary;
}

}  // namespace

ZeFTUnitClass::ZeFTUnitClass() = default;

ZeFTUnitClass::ZeFTUnitClass(const ZeFTUnitClass& other) : QvRxObject() {
    *this = other;
}

ZeFTUnitClass& ZeFTUnitClass::operator=(const ZeFTUnitClass& other) {
    if (this != &other) {
        qvutUpdString(other.m_name, m_name);
        m_doClass = other.m_doClass;
        m_mdlRepClass = other.m_mdlRepClass;
        m_dwgRepClass = other.m_dwgRepClass;
    }
    return *this;
}

ZeFTUnitClass::~ZeFTUnitClass() {
    qvutDelBuffer(m_name);
}

ZeFTUnitClass* ZeFTUnitClass::RegisterUnit(const wchar_t* name) {
    if (!IsName(name)) {
        return nullptr;
    }
    QvRxDictionary* units = RegistryDictionary(kUnitsDictionary, true);
    if (units == nullptr) {
        return nullptr;
    }
    if (ZeFTUnitClass* unit = ZeFTUnitClass::cast(units->at(name)); unit != nullptr) {
        return unit;
    }
    auto unit = std::make_unique<ZeFTUnitClass>();
    qvutUpdString(name, unit->m_name);
    ZeFTUnitClass* kept = unit.release();
    static_cast<void>(units->atPut(name, kept));
    return kept;
}

ZeFTUnitClass* ZeFTUnitClass::RegisterUnit(const wchar_t* name, QvRxClass* dataObjectClass,
                                           QvRxClass* modelRepClass) {
    ZeFTUnitClass* unit = RegisterUnit(name);
    if (unit != nullptr) {
        unit->m_doClass = dataObjectClass;
        unit->m_mdlRepClass = modelRepClass;
    }
    return unit;
}

ZeFTUnitClass* ZeFTUnitClass::RegisterDO(const wchar_t* name, QvRxClass* cls) {
    ZeFTUnitClass* unit = RegisterUnit(name);
    if (unit != nullptr) {
        unit->m_doClass = cls;
    }
    return unit;
}

ZeFTUnitClass* ZeFTUnitClass::RegisterMdlRep(const wchar_t* name, QvRxClass* cls) {
    ZeFTUnitClass* unit = RegisterUnit(name);
    if (unit != nullptr) {
        unit->m_mdlRepClass = cls;
    }
    return unit;
}

ZeFTUnitClass* ZeFTUnitClass::RegisterDwgRep(const wchar_t* name, QvRxClass* cls) {
    ZeFTUnitClass* unit = RegisterUnit(name);
    if (unit != nullptr) {
        unit->m_dwgRepClass = cls;
    }
    return unit;
}

ZeFTUnitClass* ZeFTUnitClass::GetUnitClass(const wchar_t* name) {
    if (!IsName(name)) {
        return nullptr;
    }
    QvRxDictionary* units = RegistryDictionary(kUnitsDictionary, false);
    return units != nullptr ? ZeFTUnitClass::cast(units->at(name)) : nullptr;
}

ZeFTUnitFactory* ZeFTUnitClass::GetUnitFactory(const wchar_t* name) {
    return new ZeFTUnitFactory(name);
}

ZeFTRxClass* ZeFTUnitClass::NewZeFTRxClass(const wchar_t* className, const wchar_t* parentName,
                                           QvRxPseudoConstructor constructor) {
    if (!IsName(className) || !IsName(parentName)) {
        return nullptr;
    }
    QvRxDictionary* classes = RegistryDictionary(kClassDictionary, true);
    if (classes == nullptr) {
        return nullptr;
    }
    QvRxClass* made = newQvRxClass(className, parentName, 0, 0, 0, constructor, nullptr, nullptr);
    if (made == nullptr) {
        return nullptr;
    }
    if (ZeFTRxClass* known = ZeFTRxClass::cast(classes->at(className));
        known != nullptr && known->wrapped() == made) {
        return known;
    }
    auto record = std::make_unique<ZeFTRxClass>(made);
    ZeFTRxClass* kept = record.release();
    static_cast<void>(classes->atPut(className, kept));
    return kept;
}

ZeFTRxClass* ZeFTUnitClass::NewZeFTRxClass(const wchar_t*, const wchar_t*, int, const wchar_t*,
                                           const wchar_t*, QvRxPseudoConstructor) {
    return nullptr;
}

void ZeFTUnitClass::DeleteZeFTRxClass(QvRxClass* cls) {
    if (cls != nullptr) {
        deleteQvRxClass(cls);
    }
}

void ZeFTUnitClass::ForgetClass(const QvRxClass* cls) {
    QvRxDictionary* units = RegistryDictionary(kUnitsDictionary, false);
    if (units == nullptr || cls == nullptr) {
        return;
    }
    for (auto it = units->newIterator(); !it->done(); it->next()) {
        if (ZeFTUnitClass* unit = ZeFTUnitClass::cast(it->object()); unit != nullptr) {
            if (unit->m_doClass == cls) {
                unit->m_doClass = nullptr;
            }
            if (unit->m_mdlRepClass == cls) {
                unit->m_mdlRepClass = nullptr;
            }
            if (unit->m_dwgRepClass == cls) {
                unit->m_dwgRepClass = nullptr;
            }
        }
    }
}

void ZeFTUnitClass::ReleaseRegistries() {
    QvRxDictionary* registry = qvrxSysRegistry();
    if (registry == nullptr) {
        return;
    }
    for (const wchar_t* key : {kUnitsDictionary, kClassDictionary}) {
        QvRxDictionary* dictionary = QvRxDictionary::cast(registry->at(key));
        if (dictionary == nullptr) {
            continue;
        }
        static_cast<void>(registry->remove(key));
        std::vector<std::wstring> names;
        for (auto it = dictionary->newIterator(); !it->done(); it->next()) {
            names.emplace_back(it->key());
        }
        for (const std::wstring& name : names) {
            delete dictionary->remove(name.c_str());
        }
        delete dictionary;
    }
}

QvRxObject* ZeFTUnitClass::CreateDO() const {
    return m_doClass != nullptr ? m_doClass->create() : nullptr;
}

// --- Factory -------------------------------------------------------------------------------------

ZeFTUnitFactory::ZeFTUnitFactory(const wchar_t* name) : m_unit(ZeFTUnitClass::GetUnitClass(name)) {}

ZeFTDataObject* ZeFTUnitFactory::CreateDO() const {
    if (m_unit == nullptr) {
        return nullptr;
    }
    QvRxObject* made = m_unit->CreateDO();
    ZeFTDataObject* object = ZeFTDataObject::cast(made);
    if (object == nullptr) {
        delete made;
    }
    return object;
}

// --- Iterator ------------------------------------------------------------------------------------

ZeFTRepsIterator::ZeFTRepsIterator(ZeFTDataObject* dataObject) : m_ids(0, 8) {
    if (dataObject != nullptr) {
        m_count = dataObject->GetRepCount();
        for (int i = 0; i < m_count; ++i) {
            m_ids.append(dataObject->RepIdAt(i));
        }
    }
}

void ZeFTRepsIterator::Step(bool backwards) {
    if (backwards) {
        if (m_pos > 0) {
            --m_pos;
        }
    } else if (m_pos < m_count) {
        ++m_pos;
    }
}

ZeFTRepresentor* ZeFTRepsIterator::GetRepresentor(QvDb::OpenMode mode) const {
    if (m_pos < 0 || m_pos >= m_ids.length()) {
        return nullptr;
    }
    ZeFTRepresentor* rep = nullptr;
    if (qvdbOpenObject(rep, m_ids[m_pos], mode) != Vstr::eOk) {
        return nullptr;
    }
    return rep;
}
