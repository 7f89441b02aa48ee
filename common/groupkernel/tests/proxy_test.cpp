// Records of newer class versions, put into a drawing file: each is refused with 301 when the
// drawing is opened, stays as a proxy, and is written back byte for byte.

#include <qvhost/dbfile.h>
#include <qvhost/dbfilevxd.h>
#include <qvhost/dbproxy.h>
#include <qvhost/qvut.h>

#include <functional>

#include "group_support.h"
#include "groupkernel/assemblydict.h"
#include "groupkernel/linkobject.h"

namespace {

// The file rebuilt from its decoded contents, with two bytes of one object replaced.
std::vector<std::uint8_t> Patched(const QvVxd::Contents& contents, std::uint64_t handle,
                                  std::size_t offset, Qv::UInt16 value) {
    QvVxd::Writer writer;
    writer.setHandseed(contents.handseed);
    for (const QvVxd::HeaderValue& header : contents.header) {
        writer.addHeaderValue(header);
    }
    for (const QvVxd::ClassEntry& entry : contents.classes) {
        writer.addClass(entry);
    }
    for (const QvVxd::ObjectEntry& object : contents.objects) {
        std::vector<std::uint8_t>& bytes =
            writer.beginObject(object.handle, object.classIndex, object.ownerHandle, object.flags);
        const std::uint8_t* data = contents.data(object);
        std::vector<std::uint8_t> filing(data, data + object.dataLength);
        if (object.handle == handle && offset + 2 <= filing.size()) {
            filing[offset] = static_cast<std::uint8_t>(value & 0xFF);
            filing[offset + 1] = static_cast<std::uint8_t>(value >> 8);
        }
        bytes.insert(bytes.end(), filing.begin(), filing.end());
        EXPECT_TRUE(writer.endObject());
    }
    return writer.finish();
}

class ProxyTest : public GroupTest {
  protected:
    // The number of bytes the object's parent part files: where its own version starts.
    static std::size_t PartLength(const QvDbObjectId& id,
                                  const std::function<void(QvDbObject*, QvDbDwgFiler*)>& write) {
        QvDbObjectPointer<QvDbObject> object(id, QvDb::kForRead);
        QvDbMemoryFiler filer(QvDb::kFileFiler, id.database());
        write(object.object(), &filer);
        return filer.size();
    }
};

TEST_F(ProxyTest, NewerRecordsStayProxiesAndAreWrittenBackUnchanged) {
    const QvDbObjectId a = Part();
    const QvDbObjectId b = Part();
    const QvDbObjectId group = Group({a, b}, 0, L"G");
    const QvDbObjectId groupEntity = Entity(group);
    const QvDbObjectId assembly = Group<ZeFTDOAssembly>({a});
    const QvDbObjectId assemblyEntity = Entity(assembly);
    const QvDbObjectId mark = Group<ZeFTDOKMGroup>({b}, -1, L"M");
    const QvDbObjectId scheme = Group<ZeFTDOScheme>({});
    {
        QvDbObjectIdArray top;
        top.append(a);
        ASSERT_TRUE(Write<ZeFTDOScheme>(scheme)->addSubGroup(ZeFTSubGroup(L"Top", top)));
    }
    auto link = std::make_unique<ZeFTDOKtoK>();
    ASSERT_TRUE(link->PostToDatabase(db()));
    const QvDbObjectId linkId = link->objectId();
    link.release()->close();
    ZeFTAssemblyDict* dict = ZeFTAssemblyDict::GetCurrentInstance(QvDb::kForRead);
    ASSERT_NE(dict, nullptr);
    const QvDbObjectId dictId = dict->objectId();
    dict->close();

    auto dataPart = [](QvDbObject* o, QvDbDwgFiler* f) {
        static_cast<void>(ZeFTDataObject::cast(o)->ZeFTDataObject::dwgOutFields(f));
    };
    auto groupPart = [](QvDbObject* o, QvDbDwgFiler* f) {
        static_cast<void>(ZeFTDOGroup::cast(o)->ZeFTDOGroup::dwgOutFields(f));
    };
    auto representorPart = [](QvDbObject* o, QvDbDwgFiler* f) {
        static_cast<void>(ZeFTMdlGroup::cast(o)->ZeFTMdlRepresentor::dwgOutFields(f));
    };
    auto entityPart = [](QvDbObject* o, QvDbDwgFiler* f) {
        static_cast<void>(ZeFTMdlGroup::cast(o)->ZeFTMdlGroup::dwgOutFields(f));
    };
    struct Case {
        const char* what;
        QvDbObjectId id;
        std::size_t offset;
        Qv::UInt16 version;
    };
    const Case cases[] = {
        {"group 3", group, PartLength(group, dataPart), 3},
        {"assembly 4", assembly, PartLength(assembly, groupPart), 4},
        {"mark group 2", mark, PartLength(mark, groupPart), 2},
        {"scheme 2", scheme, PartLength(scheme, groupPart), 2},
        {"sub-group 2", scheme, PartLength(scheme, groupPart) + 4, 2},
        {"link object 3", linkId, PartLength(linkId, dataPart), 3},
        {"assembly dictionary 2", dictId,
         PartLength(dictId,
                    [](QvDbObject* o, QvDbDwgFiler* f) {
                        static_cast<void>(
                            ZeFTAssemblyDict::cast(o)->QvDbDictionary::dwgOutFields(f));
                    }),
         2},
        {"group entity 2", groupEntity, PartLength(groupEntity, representorPart), 2},
        {"assembly entity 2", assemblyEntity, PartLength(assemblyEntity, entityPart), 2},
    };
    std::vector<std::uint8_t> original;
    ASSERT_EQ(qvdbEncodeVxd(db(), original), Vstr::eOk);
    QvVxd::Contents contents;
    std::string reason;
    ASSERT_EQ(QvVxd::decode(original.data(), original.size(), contents, reason), Vstr::eOk)
        << reason;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::uint8_t> newer =
            Patched(contents, c.id.handle().value(), c.offset, c.version);
        ASSERT_NE(newer, original);
        QvDbDatabase reopened(false);
        ASSERT_EQ(qvdbDecodeVxd(&reopened, newer.data(), newer.size(), L"newer.vxd"), Vstr::eOk);
        QvDbObjectId id;
        ASSERT_EQ(reopened.getQvDbObjectId(id, false, c.id.handle()), Vstr::eOk);
        {
            QvDbObjectPointer<QvDbObject> object(id, QvDb::kForRead);
            ASSERT_EQ(object.openStatus(), Vstr::eOk);
            EXPECT_TRUE(QvDbProxyObject::cast(object.object()) != nullptr ||
                        QvDbProxyEntity::cast(object.object()) != nullptr)
                << qvutToUtf8(object->isA()->name());
        }
        std::vector<std::uint8_t> saved;
        ASSERT_EQ(qvdbEncodeVxd(&reopened, saved), Vstr::eOk);
        EXPECT_EQ(saved, newer);
    }
}

}  // namespace
