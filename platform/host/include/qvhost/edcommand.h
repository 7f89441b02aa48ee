#pragma once
// Commands: the registered-commands stack, running a command by name, and the listing protocol
// that the host's listings (the program's --list) use to show what an object holds.
//
// Modules add their commands in groups when they load and remove their groups when they unload
// (a module's function must not outlive its file). A command has a global name (the same in
// every language) and a local name. Names are matched without regard to case. Looking a name up
// as a user types it: a leading "_" asks for the global name, otherwise the local name is tried
// first and the global name second; a leading "'" (transparent use) is ignored. Groups form a
// stack: the group added last is searched first.
//
// Running a command tells the editor's reactors (commandWillStart, then commandEnded,
// commandCancelled when a prompt of it answered RTCAN, or commandFailed when it threw), and
// groups the working drawing's undo records under the command's name.

#include <qvhost/dbdefs.h>
#include <qvhost/edinput.h>
#include <qvhost/rxobject.h>
#include <qvhost/status.h>

#include <memory>
#include <string>
#include <vector>

class QvDbObject;
class QvEdUIContext;  // context menus: not offered by the stand-in yet

// Command flags.
inline constexpr Qv::Int32 QVRX_CMD_MODAL = 0x00;
inline constexpr Qv::Int32 QVRX_CMD_TRANSPARENT = 0x01;
inline constexpr Qv::Int32 QVRX_CMD_USEPICKSET = 0x02;
inline constexpr Qv::Int32 QVRX_CMD_REDRAW = 0x04;
inline constexpr Qv::Int32 QVRX_CMD_NOPAPERSPACE = 0x40;
// The command's changes form no undo group of their own (the undo command itself).
inline constexpr Qv::Int32 QVRX_CMD_NOUNDOMARKER = 0x100;

using QvRxFunctionPtr = void (*)();

class QvEdCommand : public QvRxObject {
  public:
    QVRX_DECLARE_MEMBERS(QvEdCommand);
    ~QvEdCommand() override;

    const wchar_t* globalName() const { return m_globalName.c_str(); }
    const wchar_t* localName() const { return m_localName.c_str(); }
    const wchar_t* commandGroup() const { return m_group.c_str(); }
    Qv::Int32 commandFlags() const { return m_flags; }
    QvRxFunctionPtr functionAddr() const { return m_function; }
    int functionCode() const { return m_functionCode; }
    QvEdUIContext* UIContext() const { return m_uiContext; }
    void* resourceHandle() const { return m_resourceHandle; }

  private:
    friend class QvEdCommandStack;
    QvEdCommand() = default;
    std::wstring m_globalName, m_localName, m_group;
    Qv::Int32 m_flags = QVRX_CMD_MODAL;
    QvRxFunctionPtr m_function = nullptr;
    int m_functionCode = -1;
    QvEdUIContext* m_uiContext = nullptr;
    void* m_resourceHandle = nullptr;
};

// The host's registered-commands stack, filed in the system registry as
// "VSTR_REGISTERED_COMMANDS".
class QvEdCommandStack : public QvRxObject {
  public:
    QVRX_DECLARE_MEMBERS(QvEdCommandStack);
    QvEdCommandStack();
    ~QvEdCommandStack() override;
    QvEdCommandStack(const QvEdCommandStack&) = delete;
    QvEdCommandStack& operator=(const QvEdCommandStack&) = delete;

    // Refused with eInvalidInput for a null function or a name that is empty, has blanks or
    // starts with "_" or "'"; with eDuplicateKey when the group already has the global or the
    // local name. A new group goes on top of the stack.
    Vstr::ErrorStatus addCommand(const wchar_t* cmdGroupName, const wchar_t* cmdGlobalName,
                                 const wchar_t* cmdLocalName, Qv::Int32 commandFlags,
                                 QvRxFunctionPtr functionAddr, QvEdUIContext* UIContext = nullptr,
                                 int fcode = -1, void* hResourceHandle = nullptr,
                                 QvEdCommand** cmdPtrRet = nullptr);
    // eKeyNotFound when the group or the command is not there.
    Vstr::ErrorStatus removeCmd(const wchar_t* cmdGroupName, const wchar_t* cmdGlobalName);
    Vstr::ErrorStatus removeGroup(const wchar_t* groupName);
    // Moves a group to the top of the stack (searched first).
    Vstr::ErrorStatus popGroupToTop(const wchar_t* groupName);

    // Null when no group has the name. globalFlag: look at global names, else local names.
    // With allGroups false only the top group is searched.
    QvEdCommand* lookupCmd(const wchar_t* cmdName, bool globalFlag, bool allGroups = true) const;
    QvEdCommand* lookupGlobalCmd(const wchar_t* globalName) const;
    QvEdCommand* lookupLocalCmd(const wchar_t* localName) const;
    // As a user types it: "_NAME" global, "NAME" local then global, "'" ignored.
    QvEdCommand* lookupTypedCmd(const wchar_t* typedName) const;

    // Group names, top of the stack first, and the commands of one group in the order added.
    std::vector<std::wstring> groupNames() const;
    std::vector<const QvEdCommand*> commandsOfGroup(const wchar_t* groupName) const;

  private:
    struct Group;
    std::vector<std::unique_ptr<Group>> m_groups;  // top of the stack last
};

// The stack as filed in the system registry; null when the entry is absent.
QvEdCommandStack* qvedRegCmds();

// Runs a registered command as if typed: its prompts read the current input queue. RTNORM when
// it ended, RTCAN when it was cancelled, RTERROR when the name is unknown, the command is not
// allowed now (paper space for QVRX_CMD_NOPAPERSPACE) or it threw; then `reason` (when given)
// says why in one line.
int qvedRunCommand(const wchar_t* typedName, std::wstring* reason = nullptr);

// Runs a command with its answers: a list of typed items (RTSTR, RTREAL, RTSHORT, RTLONG,
// RTANG, RTPOINT, RT3DPOINT, each followed by its value) ended by 0 or RTNONE. The first item
// is the command's name; the others are answers given to its prompts before anything still
// queued; an RTSTR "\\" (pause) lets one queued answer through at its place. Answers the command
// does not read are dropped when it returns. An unknown type in the list gives RTREJ.
int qvedCommand(int rtype, ...);
// The same with texts only.
int qvedCommand(const std::vector<std::wstring>& items);

// The global name of the command running now (the innermost); RTNORM, or RTERROR when none.
int qvedGetCName(const wchar_t** globalName);
// How many commands are running (nested through qvedCommand).
int qvedCommandDepth();

// ---- listing ----

// One line of an object's listing: its depth below the object's own line (0 = just below).
struct QvEdListLine {
    int depth = 0;
    std::wstring text;
};

// Protocol extension that shows what an object holds in the host's listings. A module files one
// on its class when it registers the class:
//     MyObject::desc()->addX(QvEdListProtocol::desc(), new MyObjectList);
// and takes it off (delete MyObject::desc()->delX(QvEdListProtocol::desc())) before its code
// goes; deleting the class deletes it as well. The object is open for read while listed.
class QvEdListProtocol : public QvRxObject {
  public:
    QVRX_DECLARE_MEMBERS(QvEdListProtocol);
    QvEdListProtocol() = default;
    ~QvEdListProtocol() override = default;

    virtual void list(const QvDbObject* object, std::vector<QvEdListLine>& lines) const = 0;
};

// The object's listing lines through its class's protocol (empty when it has none).
std::vector<QvEdListLine> qvedListObject(const QvDbObject* object);
