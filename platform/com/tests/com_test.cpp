#include <com/com.h>

#include <gtest/gtest.h>

#include <string>

namespace {

struct IPathsTest : IUnknown {
    static constexpr IID kIid{"IPathsTest"};
    virtual HRESULT GetFolder(long kind, BSTR* folder) = 0;

  protected:
    ~IPathsTest() = default;
};

struct IAnnounceTest : IUnknown {
    static constexpr IID kIid{"IAnnounceTest"};
    virtual HRESULT Announce(const wchar_t* application) = 0;

  protected:
    ~IAnnounceTest() = default;
};

int g_alive = 0;

class PathsService : public com::Object<IPathsTest, IAnnounceTest> {
  public:
    PathsService() { ++g_alive; }
    ~PathsService() override { --g_alive; }

    HRESULT GetFolder(long kind, BSTR* folder) override {
        if (folder == nullptr) {
            return E_POINTER;
        }
        const std::wstring text = m_application + L"/data/" + std::to_wstring(kind);
        *folder = SysAllocString(text.c_str());
        return S_OK;
    }
    HRESULT Announce(const wchar_t* application) override {
        m_application = application;
        return S_OK;
    }

  private:
    std::wstring m_application;
};

HRESULT CreatePathsService(REFIID iid, void** object) {
    return com::Make<PathsService>()->QueryInterface(iid, object);
}

class ComTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(CoInitialize(nullptr), S_OK); }
    void TearDown() override {
        CoUninitialize();
        EXPECT_EQ(g_alive, 0);  // every object made was released
    }
    com::ScopedClassRegistration m_registration{L"Quorlin.PathsTest", CreatePathsService};
};

TEST_F(ComTest, CreatesByProgIdAndCallsThroughInterfaces) {
    ASSERT_EQ(m_registration.Status(), S_OK);
    com::Ptr<IAnnounceTest> announce;
    ASSERT_EQ(
        CoCreateInstance(L"quorlin.pathstest", nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                         IAnnounceTest::kIid, announce.PutVoid()),
        S_OK);
    EXPECT_EQ(g_alive, 1);
    EXPECT_EQ(announce->Announce(L"ZEFS"), S_OK);

    com::Ptr<IPathsTest> paths;
    ASSERT_EQ(announce.As(paths), S_OK);
    BSTR folder = nullptr;
    ASSERT_EQ(paths->GetFolder(5, &folder), S_OK);
    EXPECT_EQ(std::wstring(folder, SysStringLen(folder)), L"ZEFS/data/5");
    SysFreeString(folder);

    // The same object behind both interfaces, and one identity.
    com::Ptr<IUnknown> first;
    com::Ptr<IUnknown> second;
    ASSERT_EQ(paths->QueryInterface(IID_IUnknown, first.PutVoid()), S_OK);
    ASSERT_EQ(announce->QueryInterface(IID_IUnknown, second.PutVoid()), S_OK);
    EXPECT_EQ(first.Get(), second.Get());
}

TEST_F(ComTest, CountsReferencesUntilTheLastRelease) {
    IPathsTest* raw = nullptr;
    ASSERT_EQ(CoCreateInstance(L"Quorlin.PathsTest", nullptr, CLSCTX_ALL, IPathsTest::kIid,
                               reinterpret_cast<void**>(&raw)),
              S_OK);
    EXPECT_EQ(raw->AddRef(), 2u);
    EXPECT_EQ(raw->Release(), 1u);
    {
        com::Ptr<IPathsTest> held(raw);
        EXPECT_EQ(g_alive, 1);
    }
    EXPECT_EQ(g_alive, 1);
    EXPECT_EQ(raw->Release(), 0u);
    EXPECT_EQ(g_alive, 0);
}

TEST_F(ComTest, FailuresLeaveNoObject) {
    void* object = &object;
    EXPECT_EQ(CoCreateInstance(L"Quorlin.Unknown", nullptr, CLSCTX_ALL, IID_IUnknown, &object),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(object, nullptr);

    object = &object;
    const IID nothing{"INothing"};
    EXPECT_EQ(CoCreateInstance(L"Quorlin.PathsTest", nullptr, CLSCTX_ALL, nothing, &object),
              E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(g_alive, 0);  // the object made for the failed query is gone again

    com::Ptr<IUnknown> outer;
    ASSERT_EQ(
        CoCreateInstance(L"Quorlin.PathsTest", nullptr, CLSCTX_ALL, IID_IUnknown, outer.PutVoid()),
        S_OK);
    EXPECT_EQ(
        CoCreateInstance(L"Quorlin.PathsTest", outer.Get(), CLSCTX_ALL, IID_IUnknown, &object),
        CLASS_E_NOAGGREGATION);
    EXPECT_EQ(CoCreateInstance(L"Quorlin.PathsTest", nullptr, CLSCTX_ALL, IID_IUnknown, nullptr),
              E_POINTER);
    EXPECT_TRUE(FAILED(E_POINTER));
    EXPECT_TRUE(SUCCEEDED(S_FALSE));
}

TEST_F(ComTest, RegistrationsAreUniqueAndScoped) {
    EXPECT_EQ(com::RegisterClassFactory(L"QUORLIN.PATHSTEST", CreatePathsService), CO_E_OBJISREG);
    EXPECT_EQ(com::RegisterClassFactory(L"", CreatePathsService), E_INVALIDARG);
    {
        com::ScopedClassRegistration failing(L"Quorlin.Failing",
                                             [](REFIID, void**) { return E_OUTOFMEMORY; });
        ASSERT_EQ(failing.Status(), S_OK);
        void* object = nullptr;
        EXPECT_EQ(CoCreateInstance(L"Quorlin.Failing", nullptr, CLSCTX_ALL, IID_IUnknown, &object),
                  E_OUTOFMEMORY);
    }
    void* object = nullptr;
    EXPECT_EQ(CoCreateInstance(L"Quorlin.Failing", nullptr, CLSCTX_ALL, IID_IUnknown, &object),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(com::RevokeClassFactory(L"Quorlin.Failing"), E_INVALIDARG);
}

TEST(ComInitialization, IsCountedPerThread) {
    void* object = nullptr;
    com::ScopedClassRegistration registration(L"Quorlin.InitTest", CreatePathsService);
    EXPECT_EQ(CoCreateInstance(L"Quorlin.InitTest", nullptr, CLSCTX_ALL, IID_IUnknown, &object),
              CO_E_NOTINITIALIZED);
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    CoUninitialize();
    ASSERT_EQ(CoCreateInstance(L"Quorlin.InitTest", nullptr, CLSCTX_ALL, IID_IUnknown, &object),
              S_OK);
    static_cast<IUnknown*>(object)->Release();
    CoUninitialize();
    EXPECT_EQ(CoCreateInstance(L"Quorlin.InitTest", nullptr, CLSCTX_ALL, IID_IUnknown, &object),
              CO_E_NOTINITIALIZED);
    EXPECT_EQ(g_alive, 0);
}

TEST(Bstr, KeepsLengthAndTerminator) {
    const wchar_t withNul[] = {L'a', L'\0', L'b'};
    BSTR text = SysAllocStringLen(withNul, 3);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(SysStringLen(text), 3u);
    EXPECT_EQ(text[3], L'\0');
    EXPECT_EQ(std::wstring(text, 3), std::wstring(withNul, 3));
    SysFreeString(text);

    BSTR empty = SysAllocString(L"");
    EXPECT_EQ(SysStringLen(empty), 0u);
    SysFreeString(empty);
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    SysFreeString(nullptr);
}

}  // namespace
