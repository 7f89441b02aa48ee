#include <qvhost/edcommand.h>

#include <qvhost/dbdatabase.h>
#include <qvhost/qved.h>
#include <qvhost/qvut.h>
#include <qvhost/rxdict.h>

#include "edcommand_internal.h"
#include "edinput_internal.h"

#include <algorithm>
#include <cstdarg>
#include <cwchar>
#include <cwctype>
#include <exception>
#include <utility>

QVRX_NO_CONS_DEFINE_MEMBERS(QvEdCommand, QvRxObject)
QVRX_NO_CONS_DEFINE_MEMBERS(QvEdCommandStack, QvRxObject)

namespace {

constexpr const wchar_t* kRegistryEntry = L"VSTR_REGISTERED_COMMANDS";

bool sameName(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](wchar_t x, wchar_t y) { return std::towupper(x) == std::towupper(y); });
}

bool validName(const wchar_t* name) {
    if (name == nullptr || *name == L'\0' || *name == L'_' || *name == L'\'')
        return false;
    for (const wchar_t* p = name; *p != L'\0'; ++p) {
        if (std::iswspace(*p) || std::iswcntrl(*p))
            return false;
    }
    return true;
}

// The commands running now, innermost last.
struct Frame {
    std::wstring globalName;
    bool cancelled = false;
};

std::vector<Frame>& frames() {
    static std::vector<Frame>* f = new std::vector<Frame>();
    return *f;
}

QvEdCommandStack*& stackSlot() {
    // Never destroyed: modules remove their groups from it while the process winds down.
    static QvEdCommandStack* stack = nullptr;
    return stack;
}

void registerCommandClasses() {
    QvEdCommand::rxInit();
    QvEdCommandStack::rxInit();
    QvEdListProtocol::rxInit();
    if (stackSlot() == nullptr) {
        stackSlot() = new QvEdCommandStack();
        qvedAddBuiltinCommands(*stackSlot());
    }
    qvrxSysRegistry()->atPut(kRegistryEntry, stackSlot());
}

const QvRxHostClassInitializer s_commandClasses(&registerCommandClasses);

}  // namespace

QvEdCommandStack* qvedHostCommandStack() {
    qvrxSysRegistry();  // runs the host class initializers, which make the stack
    return stackSlot();
}

void qvedCommandNoteCancel() {
    if (!frames().empty())
        frames().back().cancelled = true;
}

// ---- commands and the stack ----

QvEdCommand::~QvEdCommand() = default;

struct QvEdCommandStack::Group {
    std::wstring name;
    std::vector<std::unique_ptr<QvEdCommand>> commands;
};

QvEdCommandStack::QvEdCommandStack() = default;
QvEdCommandStack::~QvEdCommandStack() = default;

Vstr::ErrorStatus QvEdCommandStack::addCommand(const wchar_t* cmdGroupName,
                                               const wchar_t* cmdGlobalName,
                                               const wchar_t* cmdLocalName, Qv::Int32 commandFlags,
                                               QvRxFunctionPtr functionAddr,
                                               QvEdUIContext* UIContext, int fcode,
                                               void* hResourceHandle, QvEdCommand** cmdPtrRet) {
    if (cmdPtrRet)
        *cmdPtrRet = nullptr;
    if (cmdLocalName == nullptr || *cmdLocalName == L'\0')
        cmdLocalName = cmdGlobalName;
    if (cmdGroupName == nullptr || *cmdGroupName == L'\0' || !validName(cmdGlobalName) ||
        !validName(cmdLocalName) || functionAddr == nullptr)
        return Vstr::eInvalidInput;

    auto groupIt = std::find_if(m_groups.begin(), m_groups.end(),
                                [&](const auto& g) { return sameName(g->name, cmdGroupName); });
    Group* group = groupIt == m_groups.end() ? nullptr : groupIt->get();
    if (group) {
        for (const auto& c : group->commands) {
            if (sameName(c->m_globalName, cmdGlobalName) || sameName(c->m_localName, cmdLocalName))
                return Vstr::eDuplicateKey;
        }
    } else {
        auto fresh = std::make_unique<Group>();
        fresh->name = cmdGroupName;
        group = fresh.get();
        m_groups.push_back(std::move(fresh));
    }

    std::unique_ptr<QvEdCommand> command(new QvEdCommand());
    command->m_globalName = cmdGlobalName;
    command->m_localName = cmdLocalName;
    command->m_group = group->name;
    command->m_flags = commandFlags;
    command->m_function = functionAddr;
    command->m_functionCode = fcode;
    command->m_uiContext = UIContext;
    command->m_resourceHandle = hResourceHandle;
    if (cmdPtrRet)
        *cmdPtrRet = command.get();
    group->commands.push_back(std::move(command));
    return Vstr::eOk;
}

Vstr::ErrorStatus QvEdCommandStack::removeCmd(const wchar_t* cmdGroupName,
                                              const wchar_t* cmdGlobalName) {
    if (cmdGroupName == nullptr || cmdGlobalName == nullptr)
        return Vstr::eInvalidInput;
    for (auto g = m_groups.begin(); g != m_groups.end(); ++g) {
        if (!sameName((*g)->name, cmdGroupName))
            continue;
        auto& commands = (*g)->commands;
        auto c = std::find_if(commands.begin(), commands.end(), [&](const auto& cmd) {
            return sameName(cmd->m_globalName, cmdGlobalName);
        });
        if (c == commands.end())
            return Vstr::eKeyNotFound;
        commands.erase(c);
        if (commands.empty())
            m_groups.erase(g);
        return Vstr::eOk;
    }
    return Vstr::eKeyNotFound;
}

Vstr::ErrorStatus QvEdCommandStack::removeGroup(const wchar_t* groupName) {
    if (groupName == nullptr)
        return Vstr::eInvalidInput;
    auto g = std::find_if(m_groups.begin(), m_groups.end(),
                          [&](const auto& group) { return sameName(group->name, groupName); });
    if (g == m_groups.end())
        return Vstr::eKeyNotFound;
    m_groups.erase(g);
    return Vstr::eOk;
}

Vstr::ErrorStatus QvEdCommandStack::popGroupToTop(const wchar_t* groupName) {
    if (groupName == nullptr)
        return Vstr::eInvalidInput;
    auto g = std::find_if(m_groups.begin(), m_groups.end(),
                          [&](const auto& group) { return sameName(group->name, groupName); });
    if (g == m_groups.end())
        return Vstr::eKeyNotFound;
    std::unique_ptr<Group> moved = std::move(*g);
    m_groups.erase(g);
    m_groups.push_back(std::move(moved));
    return Vstr::eOk;
}

QvEdCommand* QvEdCommandStack::lookupCmd(const wchar_t* cmdName, bool globalFlag,
                                         bool allGroups) const {
    if (cmdName == nullptr || *cmdName == L'\0')
        return nullptr;
    for (auto g = m_groups.rbegin(); g != m_groups.rend(); ++g) {
        for (const auto& c : (*g)->commands) {
            if (sameName(globalFlag ? c->m_globalName : c->m_localName, cmdName))
                return c.get();
        }
        if (!allGroups)
            break;
    }
    return nullptr;
}

QvEdCommand* QvEdCommandStack::lookupGlobalCmd(const wchar_t* globalName) const {
    return lookupCmd(globalName, true);
}

QvEdCommand* QvEdCommandStack::lookupLocalCmd(const wchar_t* localName) const {
    return lookupCmd(localName, false);
}

QvEdCommand* QvEdCommandStack::lookupTypedCmd(const wchar_t* typedName) const {
    if (typedName == nullptr)
        return nullptr;
    if (*typedName == L'\'')
        ++typedName;
    if (*typedName == L'_')
        return lookupGlobalCmd(typedName + 1);
    if (QvEdCommand* local = lookupLocalCmd(typedName))
        return local;
    return lookupGlobalCmd(typedName);
}

std::vector<std::wstring> QvEdCommandStack::groupNames() const {
    std::vector<std::wstring> names;
    for (auto g = m_groups.rbegin(); g != m_groups.rend(); ++g) names.push_back((*g)->name);
    return names;
}

std::vector<const QvEdCommand*> QvEdCommandStack::commandsOfGroup(const wchar_t* groupName) const {
    std::vector<const QvEdCommand*> out;
    if (groupName == nullptr)
        return out;
    for (const auto& g : m_groups) {
        if (sameName(g->name, groupName)) {
            for (const auto& c : g->commands) out.push_back(c.get());
        }
    }
    return out;
}

QvEdCommandStack* qvedRegCmds() {
    return QvEdCommandStack::cast(qvrxSysRegistry()->at(kRegistryEntry));
}

// ---- running ----

namespace {

bool inPaperSpace(const QvDbDatabase* db) {
    if (db == nullptr)
        return false;
    const QvDbObjectId space = db->currentSpaceId();
    return !space.isNull() && space != db->modelSpaceId();
}

int failRun(std::wstring* reason, std::wstring text) {
    qvutCommandLineWrite(L"\n" + text + L"\n");
    if (reason)
        *reason = std::move(text);
    return RTERROR;
}

}  // namespace

int qvedRunCommand(const wchar_t* typedName, std::wstring* reason) {
    const std::wstring typed = typedName ? typedName : L"";
    const QvEdCommand* command = qvedHostCommandStack()->lookupTypedCmd(typed.c_str());
    if (command == nullptr)
        return failRun(reason, L"Unknown command \"" + typed + L"\".");

    QvDbDatabase* db = qvdbHostApplicationServices()->workingDatabase();
    if ((command->commandFlags() & QVRX_CMD_NOPAPERSPACE) && inPaperSpace(db))
        return failRun(reason, L"Command " + std::wstring(command->globalName()) +
                                   L" is not allowed in paper space.");

    // The command may remove its own group while it runs: keep what is needed afterwards.
    const std::wstring globalName = command->globalName();
    const QvRxFunctionPtr function = command->functionAddr();

    QvEditor* editor = qvedEditor();
    if (editor)
        editor->fireCommandWillStart(globalName.c_str());
    const bool undoGroup = db != nullptr && !(command->commandFlags() & QVRX_CMD_NOUNDOMARKER);
    if (undoGroup)
        (void)db->beginUndoGroup(globalName.c_str());

    frames().push_back(Frame{globalName, false});
    std::wstring failure;
    try {
        function();
    } catch (const std::exception& e) {
        failure = qvutFromUtf8(e.what());
        if (failure.empty())
            failure = L"an exception";
    } catch (...) {
        failure = L"an unknown exception";
    }
    const bool cancelled = frames().back().cancelled;
    frames().pop_back();

    // The command may have switched drawings; only the drawing it started on has the group.
    if (undoGroup && qvdbHostApplicationServices()->workingDatabase() == db)
        (void)db->endUndoGroup();

    editor = qvedEditor();
    if (!failure.empty()) {
        if (editor)
            editor->fireCommandFailed(globalName.c_str());
        return failRun(reason, L"Command " + globalName + L" failed: " + failure);
    }
    if (cancelled) {
        if (editor)
            editor->fireCommandCancelled(globalName.c_str());
        if (reason)
            *reason = L"Command " + globalName + L" was cancelled.";
        return RTCAN;
    }
    if (editor)
        editor->fireCommandEnded(globalName.c_str());
    return RTNORM;
}

int qvedGetCName(const wchar_t** globalName) {
    if (globalName == nullptr)
        return RTREJ;
    if (frames().empty()) {
        *globalName = nullptr;
        return RTERROR;
    }
    *globalName = frames().back().globalName.c_str();
    return RTNORM;
}

int qvedCommandDepth() {
    return static_cast<int>(frames().size());
}

namespace {

struct CommandItem {
    std::wstring text;
    bool pause = false;
};

int runWithAnswers(const std::vector<CommandItem>& items) {
    if (items.empty() || items[0].pause || items[0].text.empty())
        return RTREJ;
    static int lastMark = 0;
    const int mark = ++lastMark;
    QvEdInputQueue* queue = qvedInputQueue();
    std::size_t at = 0;
    for (std::size_t i = 1; i < items.size(); ++i) {
        if (items[i].pause) {
            at = std::min(at + 1, queue->size());  // one queued answer comes through here
            continue;
        }
        QvEdAnswer answer;
        answer.text = items[i].text;
        answer.mark = mark;
        queue->insert(at++, std::move(answer));
    }
    const int rc = qvedRunCommand(items[0].text.c_str());
    queue->removeMarked(mark);
    return rc;
}

std::wstring numberText(double value) {
    wchar_t buffer[64];
    std::swprintf(buffer, 64, L"%.17g", value);
    return buffer;
}

constexpr int kMaxCommandItems = 1000;

}  // namespace

int qvedCommand(int rtype, ...) {
    std::vector<CommandItem> items;
    va_list args;
    va_start(args, rtype);
    int type = rtype;
    int rc = RTNORM;
    for (int n = 0;; ++n) {
        if (type == 0 || type == RTNONE)
            break;
        if (n == kMaxCommandItems) {
            rc = RTREJ;
            break;
        }
        CommandItem item;
        if (type == RTSTR) {
            const wchar_t* s = va_arg(args, const wchar_t*);
            item.text = s ? s : L"";
            item.pause = item.text == L"\\";
        } else if (type == RTREAL || type == RTANG) {
            item.text = numberText(va_arg(args, double));
        } else if (type == RTSHORT) {
            item.text = std::to_wstring(va_arg(args, int));
        } else if (type == RTLONG) {
            item.text = std::to_wstring(va_arg(args, long));
        } else if (type == RTPOINT || type == RT3DPOINT) {
            const double* p = va_arg(args, const double*);
            if (p == nullptr) {
                rc = RTREJ;
                break;
            }
            item.text = numberText(p[0]) + L"," + numberText(p[1]);
            if (type == RT3DPOINT)
                item.text += L"," + numberText(p[2]);
        } else {
            // The rest of the list cannot be read without knowing this item's type.
            rc = RTREJ;
            break;
        }
        items.push_back(std::move(item));
        type = va_arg(args, int);
    }
    va_end(args);
    if (rc != RTNORM)
        return rc;
    return runWithAnswers(items);
}

int qvedCommand(const std::vector<std::wstring>& texts) {
    std::vector<CommandItem> items;
    items.reserve(texts.size());
    for (const std::wstring& t : texts) items.push_back(CommandItem{t, t == L"\\"});
    return runWithAnswers(items);
}
