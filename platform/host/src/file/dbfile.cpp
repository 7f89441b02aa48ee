// Saving and reading .vxd drawings: the glue between the database and the container.

#include <qvhost/dbfile.h>

#include <qvhost/dbdatabase.h>
#include <qvhost/dbfilevxd.h>
#include <qvhost/dbobject.h>
#include <qvhost/qvut.h>

#include "atomicfile.h"
#include "bytes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <unordered_map>

namespace {

std::wstring wide(const std::string& ascii) {
    return std::wstring(ascii.begin(), ascii.end());
}

std::wstring hexHandle(std::uint64_t h) {
    return wide(QvFileBytes::hex(h));
}

std::wstring statusText(Vstr::ErrorStatus es) {
    return L"status " + std::to_wstring(static_cast<int>(es)) + L", " + vstrErrorStatusText(es);
}

Vstr::ErrorStatus failWith(std::wstring* message, Vstr::ErrorStatus es, std::wstring text) {
    if (message)
        *message = std::move(text);
    return es;
}

}  // namespace

QvDbVxdObjectFiler::QvDbVxdObjectFiler(QvDbDatabase* database,
                                       const std::vector<std::uint64_t>* knownHandles)
    : QvDbMemoryFiler(QvDb::kFileFiler, database), m_known(knownHandles) {}

Vstr::ErrorStatus QvDbVxdObjectFiler::readId(QvDbObjectId* id) {
    if (id == nullptr)
        return Vstr::eNullPtr;
    id->setNull();
    Qv::UInt64 handle = 0;
    if (const Vstr::ErrorStatus es = get(&handle, sizeof handle); es != Vstr::eOk)
        return es;
    if (handle == 0)
        return Vstr::eOk;
    if (m_known == nullptr || !std::binary_search(m_known->begin(), m_known->end(), handle))
        return Vstr::eUnknownHandle;
    if (database() == nullptr)
        return Vstr::eNoDatabase;
    return database()->getQvDbObjectId(*id, true, QvDbHandle(handle));
}

Vstr::ErrorStatus qvdbEncodeVxd(const QvDbDatabase* database, std::vector<std::uint8_t>& bytes,
                                std::wstring* message) {
    bytes.clear();
    if (database == nullptr)
        return failWith(message, Vstr::eNoDatabase, L"Cannot save drawing: no database");
    auto* db = const_cast<QvDbDatabase*>(database);

    QvDbObjectIdArray ids;
    if (const Vstr::ErrorStatus es = database->objectIdsInHandleOrder(ids, true); es != Vstr::eOk)
        return failWith(
            message, es,
            L"Cannot save drawing: the objects cannot be listed (" + statusText(es) + L")");

    QvVxd::Writer writer;
    writer.setHandseed(database->handseed().value());
    // Most filings are a few hundred bytes; address space reserved and not written costs nothing.
    writer.reserveObjects(static_cast<std::size_t>(ids.length()) * 256);

    // The handles come in ascending order: a sorted list answers "is it saved" without a
    // node per object.
    std::vector<std::uint64_t> savedHandles;
    savedHandles.reserve(static_cast<std::size_t>(ids.length()));
    for (int i = 0; i < ids.length(); ++i) savedHandles.push_back(ids[i].handle().value());
    auto saved = [&savedHandles](std::uint64_t handle) {
        return std::binary_search(savedHandles.begin(), savedHandles.end(), handle);
    };

    for (const QvDbHeaderValue& v : database->headerValues()) {
        QvVxd::HeaderValue out;
        out.name = v.name;
        out.type = static_cast<QvVxd::ValueType>(v.type);
        switch (v.type) {
            case QvDbHeaderValue::kInt32:
                out.intValue = v.intValue;
                break;
            case QvDbHeaderValue::kDouble:
                out.doubles[0] = v.doubleValue;
                break;
            case QvDbHeaderValue::kString:
                out.text = QvVxd::toUtf8(v.text);
                break;
            case QvDbHeaderValue::kHandle:
                out.handle = saved(v.handle.value()) ? v.handle.value() : 0;
                break;
            case QvDbHeaderValue::kPoint3d:
                out.doubles = {v.point.x, v.point.y, v.point.z};
                break;
        }
        writer.addHeaderValue(out);
    }

    QvDbMemoryFiler filer(QvDb::kFileFiler, db);
    std::unordered_map<std::wstring, std::uint32_t> classIndex;
    for (int i = 0; i < ids.length(); ++i) {
        const QvDbObjectId id = ids[i];
        filer.reset();
        QvDbFiledObjectInfo info;
        const Vstr::ErrorStatus es = database->fileOutObject(id, &filer, info);
        if (es != Vstr::eOk)
            return failWith(message, es,
                            L"Cannot save drawing: object " + hexHandle(id.handle().value()) +
                                L" (" + info.className + L") cannot be filed (" + statusText(es) +
                                L")");
        // Classes are few and objects many: each class is described once.
        auto known = classIndex.find(info.className);
        if (known == classIndex.end()) {
            QvVxd::ClassEntry entry;
            entry.name = info.className;
            entry.dxfName = info.dxfName;
            entry.appName = info.appName;
            entry.proxyFlags = info.proxyFlags;
            if (info.hasFiledRecord) {
                // A proxy read from a file: the record goes back as it came.
                entry.dwgVersion = info.classDwgVersion;
                entry.maintenanceVersion = info.classMaintenanceVersion;
                if (!info.classKnown)
                    entry.flags |= QvVxd::kClassNotRegistered;
            } else if (const QvRxClass* cls = qvrxFindClass(info.className.c_str())) {
                int maintenance = 0;
                entry.dwgVersion = static_cast<std::uint32_t>(cls->getClassVersion(maintenance));
                entry.maintenanceVersion = static_cast<std::uint32_t>(maintenance);
            } else {
                entry.flags |= QvVxd::kClassNotRegistered;
            }
            if (info.isEntity)
                entry.flags |= QvVxd::kClassIsEntity;
            known = classIndex.emplace(info.className, writer.addClass(entry)).first;
        }
        const std::uint32_t index = known->second;
        std::uint8_t flags = 0;
        if (info.hasFiledRecord ? info.filedAsProxy : info.isProxy)
            flags |= QvVxd::kObjectProxy;
        if (info.erased)
            flags |= QvVxd::kObjectErased;
        // An owner that is not saved would make the file unreadable; the filing's own owner
        // reference then reads back as an unknown handle, i.e. null.
        const std::uint64_t owner = saved(info.ownerHandle.value()) ? info.ownerHandle.value() : 0;
        std::vector<std::uint8_t>& out =
            writer.beginObject(info.handle.value(), index, owner, flags);
        out.insert(out.end(), filer.buffer().begin(), filer.buffer().end());
        if (!writer.endObject())
            return failWith(message, Vstr::eFileWriteError,
                            L"Cannot save drawing: object " + hexHandle(id.handle().value()) +
                                L" files more than 4 GiB");
    }
    bytes = writer.finish();
    return Vstr::eOk;
}

Vstr::ErrorStatus qvdbDecodeVxd(QvDbDatabase* database, const std::uint8_t* bytes, std::size_t size,
                                const std::wstring& fileName, std::wstring* message) {
    const std::wstring prefix = L"Cannot open drawing " + fileName + L": ";
    if (database == nullptr)
        return failWith(message, Vstr::eNoDatabase, prefix + L"no database");
    if (database->numberOfObjects() != 0)
        return failWith(message, Vstr::eInvalidInput,
                        prefix + L"the database to read into is not empty");

    QvVxd::Contents contents;
    std::string reason;
    if (const Vstr::ErrorStatus es = QvVxd::decode(bytes, size, contents, reason); es != Vstr::eOk)
        return failWith(message, es, prefix + QvVxd::fromUtf8Lossy(reason));

    std::vector<std::uint64_t> handles;
    handles.reserve(contents.objects.size());
    for (const QvVxd::ObjectEntry& e : contents.objects) handles.push_back(e.handle);

    if (const Vstr::ErrorStatus es = database->beginFileLoad(); es != Vstr::eOk)
        return failWith(message, es,
                        prefix + L"the database cannot be loaded (" + statusText(es) + L")");
    for (const QvVxd::HeaderValue& v : contents.header) {
        QvDbHeaderValue value;
        value.name = v.name;
        value.type = static_cast<QvDbHeaderValue::Type>(v.type);
        value.intValue = v.intValue;
        value.doubleValue = v.doubles[0];
        value.text = QvVxd::fromUtf8Lossy(v.text);  // checked by decode
        value.handle = QvDbHandle(v.handle);
        value.point = QvGePoint3d(v.doubles[0], v.doubles[1], v.doubles[2]);
        const Vstr::ErrorStatus es = database->setHeaderValue(value);
        // A value this host does not know (22) is left out; anything else is damage.
        if (es != Vstr::eOk && es != Vstr::eKeyNotFound) {
            (void)database->endFileLoad();
            return failWith(message, es,
                            prefix + L"header value '" + QvVxd::fromUtf8Lossy(v.name) +
                                L"' cannot be set (" + statusText(es) + L")");
        }
    }
    // Every object is placed before any is read: objects test and open the ids they read.
    for (const QvVxd::ObjectEntry& e : contents.objects) {
        const QvVxd::ClassEntry& cls = contents.classes[e.classIndex];
        QvDbFiledObjectInfo info;
        info.handle = QvDbHandle(e.handle);
        info.className = cls.name;
        info.dxfName = cls.dxfName;
        info.appName = cls.appName;
        info.isEntity = (cls.flags & QvVxd::kClassIsEntity) != 0;
        info.proxyFlags = cls.proxyFlags;
        info.ownerHandle = QvDbHandle(e.ownerHandle);
        info.erased = (e.flags & QvVxd::kObjectErased) != 0;
        info.hasFiledRecord = true;
        info.classDwgVersion = cls.dwgVersion;
        info.classMaintenanceVersion = cls.maintenanceVersion;
        info.classKnown = (cls.flags & QvVxd::kClassNotRegistered) == 0;
        info.filedAsProxy = (e.flags & QvVxd::kObjectProxy) != 0;
        // A proxy of the saving host may be readable here (its module is loaded now): the
        // database tries the class first and keeps the bytes only when it cannot read them.
        info.isProxy = false;
        const std::uint8_t* data = contents.data(e);
        const Vstr::ErrorStatus es =
            database->placeFiledObject(info, std::vector<unsigned char>(data, data + e.dataLength));
        if (es != Vstr::eOk) {
            (void)database->endFileLoad();
            return failWith(message, es,
                            prefix + L"object " + hexHandle(e.handle) + L" (" + cls.name +
                                L") cannot be placed (" + statusText(es) + L")");
        }
    }
    QvDbHandle failed;
    const Vstr::ErrorStatus readStatus = database->readPlacedObjects(
        [database, &handles]() -> std::unique_ptr<QvDbMemoryFiler> {
            return std::make_unique<QvDbVxdObjectFiler>(database, &handles);
        },
        &failed);
    if (readStatus != Vstr::eOk) {
        (void)database->endFileLoad();
        std::wstring className = L"?";
        for (const QvVxd::ObjectEntry& e : contents.objects)
            if (e.handle == failed.value())
                className = contents.classes[e.classIndex].name;
        return failWith(message, readStatus,
                        prefix + L"object " + hexHandle(failed.value()) + L" (" + className +
                            L") cannot be read (" + statusText(readStatus) + L")");
    }
    if (const Vstr::ErrorStatus es = database->endFileLoad(); es != Vstr::eOk)
        return failWith(message, es,
                        prefix + L"loading cannot be completed (" + statusText(es) + L")");
    return Vstr::eOk;
}

Vstr::ErrorStatus qvdbSaveVxd(const QvDbDatabase* database, const wchar_t* fileName,
                              std::wstring* message) {
    const std::wstring name = fileName ? fileName : L"";
    std::wstring text;
    std::vector<std::uint8_t> bytes;
    Vstr::ErrorStatus es = qvdbEncodeVxd(database, bytes, &text);
    if (es != Vstr::eOk) {
        // Name the file in the message.
        const std::wstring lead = L"Cannot save drawing";
        if (text.compare(0, lead.size(), lead) == 0)
            text = lead + L" " + name + text.substr(lead.size());
    } else {
        std::wstring reason;
        es = QvFileIo::writeAtomically(QvVxd::toUtf8(name), bytes.data(), bytes.size(), reason);
        if (es != Vstr::eOk)
            text = L"Cannot save drawing " + name + L": " + reason;
    }
    if (es != Vstr::eOk) {
        qvdbFail(text.c_str());
        if (message)
            *message = text;
        return es;
    }
    const_cast<QvDbDatabase*>(database)->setFilename(name);
    return Vstr::eOk;
}

Vstr::ErrorStatus qvdbReadVxd(QvDbDatabase* database, const wchar_t* fileName,
                              std::wstring* message) {
    const std::wstring name = fileName ? fileName : L"";
    std::wstring text;
    std::vector<std::uint8_t> bytes;
    std::wstring reason;
    Vstr::ErrorStatus es = QvFileIo::readWhole(QvVxd::toUtf8(name), bytes, reason);
    if (es != Vstr::eOk)
        text = L"Cannot open drawing " + name + L": " + reason;
    else
        es = qvdbDecodeVxd(database, bytes.data(), bytes.size(), name, &text);
    if (es != Vstr::eOk) {
        qvdbFail(text.c_str());
        if (message)
            *message = text;
        return es;
    }
    database->setFilename(name);
    return Vstr::eOk;
}

void qvdbInjectSaveFault(long long bytes) {
    QvFileIo::injectWriteFault(bytes);
}

Vstr::ErrorStatus QvDbDatabase::saveAs(const wchar_t* fileName) {
    return qvdbSaveVxd(this, fileName);
}

Vstr::ErrorStatus QvDbDatabase::readDwgFile(const wchar_t* fileName) {
    return qvdbReadVxd(this, fileName);
}
