#include "filetestsupport.h"

#include <qvhost/qvut.h>

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace filetest {

QVRX_CONS_DEFINE_MEMBERS(FileTestThing, QvDbObject, 27, 50, 0, L"FILETESTTHING",
                         L"filetests|Vantix")
QVRX_CONS_DEFINE_MEMBERS(FileTestSilent, QvDbObject, 27, 50, 0, L"FILETESTSILENT",
                         L"filetests|Vantix")
QVRX_CONS_DEFINE_MEMBERS(FileTestMark, QvDbEntity, 27, 50, 0, L"FILETESTMARK", L"filetests|Vantix")

void registerTestClasses() {
    FileTestThing::rxInit();
    FileTestSilent::rxInit();
    FileTestMark::rxInit();
    qvrxBuildClassHierarchy();
}

void unregisterTestClasses() {
    for (QvRxClass* cls : {FileTestThing::desc(), FileTestSilent::desc(), FileTestMark::desc()})
        if (cls != nullptr)
            deleteQvRxClass(cls);
}

TempFolder::TempFolder() {
    std::string pattern = "/tmp/qvhost-file-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr)
        m_path = pattern;
}

TempFolder::~TempFolder() {
    for (const std::string& name : names()) ::unlink((m_path + "/" + name).c_str());
    ::rmdir(m_path.c_str());
}

std::wstring TempFolder::file(const std::string& name) const {
    return qvutFromUtf8(m_path + "/" + name);
}

std::vector<std::string> TempFolder::names() const {
    std::vector<std::string> out;
    if (DIR* dir = ::opendir(m_path.c_str())) {
        while (const dirent* e = ::readdir(dir)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..")
                out.push_back(name);
        }
        ::closedir(dir);
    }
    std::sort(out.begin(), out.end());
    return out;
}

Bytes readFile(const std::wstring& path) {
    std::ifstream in(qvutToUtf8(path), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::wstring& path, const Bytes& bytes) {
    std::ofstream out(qvutToUtf8(path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

}  // namespace filetest
