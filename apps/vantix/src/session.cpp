#include <vantix/session.h>

#include <vantix/listing.h>
#include <vantix/script.h>

#include <qvhost/dbdatabase.h>
#include <qvhost/dbfile.h>
#include <qvhost/dbfilevxd.h>
#include <qvhost/dxfout.h>
#include <qvhost/qved.h>
#include <qvhost/qvut.h>
#include <qvhost/rxdlinkr.h>
#include <qvhost/rxmodule.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace vantix {

namespace {

std::wstring wide(const std::string& text) {
    return qvutFromUtf8(text);
}

std::string narrow(const std::wstring& text) {
    return qvutToUtf8(text);
}

// Every module is unloaded when the run ends, last loaded first.
class ModulesScope {
  public:
    ModulesScope() = default;
    ~ModulesScope() { qvrxUnloadAllModules(); }
    ModulesScope(const ModulesScope&) = delete;
    ModulesScope& operator=(const ModulesScope&) = delete;
};

// The drawing worked on: the working drawing while it lives; the modules hear of it when it
// comes (message 3) and before it goes (message 4). It must go before the modules do: its
// objects may be of their classes.
class DrawingScope {
  public:
    DrawingScope() = default;
    ~DrawingScope() { close(); }
    DrawingScope(const DrawingScope&) = delete;
    DrawingScope& operator=(const DrawingScope&) = delete;

    void adopt(std::unique_ptr<QvDbDatabase> db) {
        close();
        m_db = std::move(db);
        qvdbHostApplicationServices()->setWorkingDatabase(m_db.get());
        qvrxSendDrawingMessage(QvRx::kLoadDwgMsg, m_db.get());
    }

    void close() {
        if (!m_db)
            return;
        qvrxSendDrawingMessage(QvRx::kUnloadDwgMsg, m_db.get());
        if (qvdbHostApplicationServices()->workingDatabase() == m_db.get())
            qvdbHostApplicationServices()->setWorkingDatabase(nullptr);
        m_db.reset();
    }

    QvDbDatabase* db() const { return m_db.get(); }

  private:
    std::unique_ptr<QvDbDatabase> m_db;
};

// Runs a host file operation whose failure report (qvdbFail) would repeat on the command line
// what the program reports on stderr: that one report is held back, everything else printed
// meanwhile is passed on.
template <class Fn>
Vstr::ErrorStatus withoutFailureEcho(Fn&& fn) {
    std::wstring passed;
    Vstr::ErrorStatus es;
    {
        QvCommandLineCapture capture;
        const int failuresBefore = qvdbFailureCount();
        es = fn();
        passed = capture.text();
        if (qvdbFailureCount() != failuresBefore) {
            const std::wstring& failure = qvdbLastFailure();
            const std::wstring printed =
                (!failure.empty() && failure.front() == L'\n') ? failure : L"\n" + failure;
            if (const std::size_t at = passed.rfind(printed); at != std::wstring::npos)
                passed.erase(at, printed.size());
        }
    }
    if (!passed.empty())
        qvutCommandLineWrite(passed);
    return es;
}

bool isInputFile(const std::string& path, const std::string& what, std::string& error) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status)) {
        error = "cannot " + what + " " + path + ": no such file";
        return false;
    }
    if (!fs::is_regular_file(status)) {
        error = "cannot " + what + " " + path + ": not a regular file";
        return false;
    }
    return true;
}

bool sameFile(const std::string& a, const std::string& b) {
    std::error_code ec1, ec2;
    const fs::path pa = fs::weakly_canonical(a, ec1);
    const fs::path pb = fs::weakly_canonical(b, ec2);
    if (ec1 || ec2)
        return a == b;
    return pa == pb;
}

bool loadModule(const std::string& name, std::string& error) {
    const std::wstring w = wide(name);
    if (qvrxLoadModule(w.c_str(), false))
        return true;
    const QvRxDynamicLinker* linker = qvrxDynamicLinker();
    if (linker == nullptr) {
        error = "cannot load module '" + name + "': the host has no dynamic linker";
    } else if (linker->modulePath(w.c_str()).empty()) {
        error = "unknown module '" + name + "'";
    } else {
        error = "cannot load module '" + name + "': " + narrow(linker->lastError());
    }
    return false;
}

bool readWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open drawing " + path + ": " + std::strerror(errno);
        return false;
    }
    bytes.clear();
    char buffer[1 << 16];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
        bytes.insert(bytes.end(), buffer, buffer + in.gcount());
    if (in.bad()) {
        error = "cannot open drawing " + path + ": read error";
        return false;
    }
    return true;
}

// Loads the modules that the drawing's unknown classes name, so that their objects are read as
// what they are rather than kept as proxies. A module that cannot be loaded leaves its objects
// as proxies (they keep their data); the command line says so.
void loadModulesForClasses(const std::vector<std::uint8_t>& bytes) {
    QvVxd::Contents contents;
    std::string reason;
    if (QvVxd::decode(bytes.data(), bytes.size(), contents, reason) != Vstr::eOk)
        return;  // the reader reports the damage
    QvRxDynamicLinker* linker = qvrxDynamicLinker();
    if (linker == nullptr)
        return;
    std::set<std::wstring> asked;
    for (const QvVxd::ClassEntry& cls : contents.classes) {
        if (qvrxFindClass(cls.name.c_str()) != nullptr)
            continue;
        const std::wstring module = moduleOfAppName(cls.appName);
        if (module.empty() || !asked.insert(module).second ||
            linker->isModuleLoaded(module.c_str()))
            continue;
        if (linker->modulePath(module.c_str()).empty()) {
            qvutPrintf(
                L"\nModule %ls of class %ls is not available: its objects are kept as "
                L"proxies.\n",
                module.c_str(), cls.name.c_str());
            continue;
        }
        (void)qvrxLoadModule(module.c_str(), true);
    }
}

bool openDrawing(const std::string& path, DrawingScope& drawing, std::string& error) {
    std::vector<std::uint8_t> bytes;
    if (!readWholeFile(path, bytes, error))
        return false;
    loadModulesForClasses(bytes);

    const std::wstring name = wide(path);
    QvEditor* editor = qvedEditor();
    if (editor)
        editor->fireBeginDwgOpen(name.c_str());
    auto db = std::make_unique<QvDbDatabase>(false);
    std::wstring message;
    if (qvdbDecodeVxd(db.get(), bytes.data(), bytes.size(), name, &message) != Vstr::eOk) {
        error = narrow(message);
        return false;
    }
    db->setFilename(name);
    if (editor)
        editor->fireDwgFileOpened(db.get(), name.c_str());
    drawing.adopt(std::move(db));
    return true;
}

bool saveDrawing(QvDbDatabase* db, const std::string& path, std::string& error) {
    const std::wstring name = wide(path);
    QvEditor* editor = qvedEditor();
    if (editor)
        editor->fireBeginSave(db, name.c_str());
    std::wstring message;
    if (withoutFailureEcho([&] { return qvdbSaveVxd(db, name.c_str(), &message); }) != Vstr::eOk) {
        error = narrow(message);
        return false;
    }
    if (editor)
        editor->fireSaveComplete(db, name.c_str());
    return true;
}

bool exportDxf(QvDbDatabase* db, const std::string& path, std::string& error) {
    const std::wstring name = wide(path);
    std::wstring message;
    if (withoutFailureEcho([&] { return qvdbDxfOut(db, name.c_str(), &message); }) != Vstr::eOk) {
        error = narrow(message);
        return false;
    }
    return true;
}

void printListing(QvDbDatabase* db, std::FILE* out) {
    std::string text = "\n";
    for (const std::wstring& line : listNamedObjects(db)) text += narrow(line) + "\n";
    std::fwrite(text.data(), 1, text.size(), out);
    std::fflush(out);
}

}  // namespace

std::wstring moduleOfAppName(const std::wstring& appName) {
    const std::wstring module = appName.substr(0, appName.find(L'|'));
    // A drawing names modules, never files elsewhere: plain names from the module folders only.
    if (module.empty() || module.size() > 64 || module.front() == L'.')
        return {};
    for (wchar_t c : module) {
        const bool plain = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') ||
                           (c >= L'0' && c <= L'9') || c == L'_' || c == L'-' || c == L'.';
        if (!plain)
            return {};
    }
    return module;
}

int runSession(const Options& options, std::FILE* out, std::string& error) {
    // Inputs first: a missing file stops the run before anything is loaded or written.
    if (options.open && !isInputFile(*options.open, "open drawing", error))
        return kExitFailure;
    for (const std::string& script : options.scripts) {
        if (!isInputFile(script, "read script", error))
            return kExitFailure;
    }
    if (options.save && options.exportDxf && sameFile(*options.save, *options.exportDxf)) {
        error = "--save and --export-dxf name the same file " + *options.save;
        return kExitFailure;
    }

    ModulesScope modules;
    for (const std::string& module : options.modules) {
        if (!loadModule(module, error))
            return kExitFailure;
    }

    DrawingScope drawing;
    if (options.open) {
        if (!openDrawing(*options.open, drawing, error))
            return kExitFailure;
    } else {
        drawing.adopt(std::make_unique<QvDbDatabase>());
    }
    if (QvEditor* editor = qvedEditor())
        editor->fireInitialDwgFileOpenComplete(drawing.db());

    for (const std::string& script : options.scripts) {
        ScriptRunner runner;
        ScriptError scriptError;
        if (!runner.runFile(script, scriptError)) {
            error = scriptError.text();
            return kExitFailure;
        }
    }
    if (options.save && !saveDrawing(drawing.db(), *options.save, error))
        return kExitFailure;
    if (options.exportDxf && !exportDxf(drawing.db(), *options.exportDxf, error))
        return kExitFailure;
    if (options.list)
        printListing(drawing.db(), out);
    if (QvEditor* editor = qvedEditor())
        editor->fireBeginQuit();
    return kExitOk;
}

}  // namespace vantix
