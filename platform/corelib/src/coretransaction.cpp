#include <corelib/coretransaction.h>

ZeftCoreTransaction::~ZeftCoreTransaction() {
    closeAll();
}

void ZeftCoreTransaction::closeAll() {
    // Latest first, as nested opens are released.
    while (!m_held.empty()) {
        QvDbObject* object = m_held.back().object;
        m_held.pop_back();
        (void)object->close();
    }
}

Vstr::ErrorStatus ZeftCoreTransaction::getObject(QvDbObject*& object, const QvDbObjectId& id,
                                                 QvDb::OpenMode mode, bool openErased) {
    return fetch(object, id, nullptr, mode, openErased);
}

Vstr::ErrorStatus ZeftCoreTransaction::fetch(QvDbObject*& object, const QvDbObjectId& id,
                                             const QvRxClass* cls, QvDb::OpenMode mode,
                                             bool openErased) {
    object = nullptr;
    if (id.isNull())
        return Vstr::eNullObjectId;
    for (const Held& held : m_held) {
        if (held.id != id)
            continue;
        if (cls != nullptr && !held.object->isKindOf(cls))
            return Vstr::eNotThatKindOfClass;
        if (held.object->isErased() && !openErased)
            return Vstr::eWasErased;
        if (mode == QvDb::kForWrite && !held.object->isWriteEnabled()) {
            if (const Vstr::ErrorStatus es = held.object->upgradeOpen(); es != Vstr::eOk)
                return es;
        }
        object = held.object;
        return Vstr::eOk;
    }
    QvDbObject* opened = nullptr;
    const Vstr::ErrorStatus es = cls != nullptr ? qvdbOpenObject(opened, id, cls, mode, openErased)
                                                : qvdbOpenQvDbObject(opened, id, mode, openErased);
    if (es != Vstr::eOk)
        return es;
    m_held.push_back(Held{id, opened});
    object = opened;
    return Vstr::eOk;
}
