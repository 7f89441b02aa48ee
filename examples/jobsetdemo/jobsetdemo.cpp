// Example module: the command JOBSETTINGS makes the working drawing hold the job settings of
// steel, reinforcement and formwork (each is created with its defaults when the drawing has none)
// and prints the set in force of each with its work units.

#include <jobsettings/accessors.h>
#include <jobsettings/context.h>
#include <jobsettings/formworkjobset.h>
#include <jobsettings/reinfjobset.h>
#include <jobsettings/steeljobset.h>

#include <qvhost/dbdatabase.h>
#include <qvhost/edcommand.h>
#include <qvhost/qvut.h>
#include <qvhost/rxmodule.h>

namespace {

constexpr const wchar_t* kGroup = L"VANTIX_EXAMPLES";

void showSettings(const wchar_t* discipline, ZEFTJobSettings* settings, const ZEFTString& units) {
    if (settings == nullptr) {
        qvutPrintf(L"\n%s: no job settings (no drawing)", discipline);
        return;
    }
    qvutPrintf(L"\n%s job settings \"%s\", work units %s", discipline,
               settings->GetDefault().c_str(), units.c_str());
}

void jobSettingsCommand() {
    QvDbDatabase* db = qvdbHostApplicationServices()->workingDatabase();
    if (db == nullptr) {
        qvutPrintf(L"\nNo drawing is open.\n");
        return;
    }
    {
        ZEFTContext steel(ZEFTCONTEXT_STEEL, db);
        showSettings(L"Steel", STEEL_JOBSET(db), ZEFTGetWorkUnits());
    }
    {
        ZEFTContext reinforcement(ZEFTCONTEXT_REINF, db);
        showSettings(L"Reinforcement", REINF_JOBSET(), ZEFTGetWorkUnits());
    }
    {
        ZEFTContext formwork(ZEFTCONTEXT_FORMWORK, db);
        showSettings(L"Formwork", FORMWORK_JOBSET(), ZEFTGetWorkUnits());
    }
    qvutPrintf(L"\n");
}

}  // namespace

QVRX_DEFINE_API_VERSION()

QVRX_EXPORT_ENTRYPOINT int qvrxEntryPoint(int msg, void* appId) {
    QvEdCommandStack* commands = qvedRegCmds();
    switch (msg) {
        case QvRx::kInitAppMsg:
            if (commands == nullptr ||
                commands->addCommand(kGroup, L"JOBSETTINGS", L"JOBSETTINGS", QVRX_CMD_MODAL,
                                     &jobSettingsCommand) != Vstr::eOk)
                return QvRx::kRetError;
            return QvRx::kRetOK;
        case QvRx::kUnloadAppMsg:
            if (commands != nullptr)
                (void)commands->removeGroup(kGroup);
            return QvRx::kRetOK;
        default:
            return QvRx::kRetOK;
    }
}
