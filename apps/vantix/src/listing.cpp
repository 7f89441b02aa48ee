#include <vantix/listing.h>

#include <qvhost/dbdatabase.h>
#include <qvhost/dbdict.h>
#include <qvhost/dbobject.h>
#include <qvhost/dbproxy.h>
#include <qvhost/edcommand.h>

#include <memory>
#include <set>

namespace vantix {

namespace {

std::wstring indent(int depth) {
    return std::wstring(static_cast<std::size_t>(depth) * 2, L' ');
}

std::wstring handleText(QvDbObjectId id) {
    return L"#" + id.handle().ascii();
}

std::wstring className(const QvDbObject* object) {
    if (const QvDbProxyObject* proxy = QvDbProxyObject::cast(object))
        return proxy->originalClassName() + L" (proxy)";
    if (const QvDbProxyEntity* proxy = QvDbProxyEntity::cast(object))
        return proxy->originalClassName() + L" (proxy)";
    const QvRxClass* cls = object->isA();
    return cls ? cls->name() : L"?";
}

class Lister {
  public:
    explicit Lister(std::vector<std::wstring>& out) : m_out(out) {}

    void entry(const std::wstring& key, QvDbObjectId id, int depth) {
        const std::wstring head = indent(depth) + key + L"  ";
        QvDbObject* object = nullptr;
        const Vstr::ErrorStatus es = qvdbOpenQvDbObject(object, id, QvDb::kForRead);
        if (es != Vstr::eOk) {
            m_out.push_back(head + L"?  " + handleText(id) + L"  (cannot be read: " +
                            vstrErrorStatusText(es) + L")");
            return;
        }
        m_out.push_back(head + className(object) + L"  " + handleText(id));
        for (const QvEdListLine& line : qvedListObject(object))
            m_out.push_back(indent(depth + 1 + line.depth) + line.text);

        std::vector<std::pair<std::wstring, QvDbObjectId>> children;
        if (const QvDbDictionary* dict = QvDbDictionary::cast(object)) {
            if (!m_seen.insert(id).second) {
                m_out.back() += L"  (listed above)";
            } else if (depth >= kMaxListingDepth) {
                m_out.back() += L"  (nested too deep: not followed)";
            } else {
                std::unique_ptr<QvDbDictionaryIterator> it(dict->newIterator());
                for (; it && !it->done(); it->next())
                    children.emplace_back(it->name(), it->objectId());
            }
        }
        object->close();
        for (const auto& [childKey, childId] : children) entry(childKey, childId, depth + 1);
    }

  private:
    std::vector<std::wstring>& m_out;
    std::set<QvDbObjectId> m_seen;
};

}  // namespace

std::vector<std::wstring> listNamedObjects(QvDbDatabase* db) {
    std::vector<std::wstring> lines;
    if (db == nullptr)
        return lines;
    Lister lister(lines);
    lister.entry(L"Named objects", db->getNamedObjectsDictionaryId(), 0);
    return lines;
}

}  // namespace vantix
