// The registration list of the module's runtime classes.

#include "sharedmodel/classreg.h"

#include <corelib/moqdxmodule.h>

#include "sharedmodel/attrobjects.h"
#include "sharedmodel/dbbases.h"

// Headers of the stored classes that join the list.
#if __has_include("sharedmodel/automation.h")
#include "sharedmodel/automation.h"
#endif
#if __has_include("sharedmodel/marker.h")
#include "sharedmodel/marker.h"
#endif
#if __has_include("sharedmodel/altstorage.h")
#include "sharedmodel/altstorage.h"
#endif
#if __has_include("sharedmodel/filter.h")
#include "sharedmodel/filter.h"
#endif
#if __has_include("sharedmodel/filtermanager.h")
#include "sharedmodel/filtermanager.h"
#endif
#if __has_include("sharedmodel/familymanager.h")
#include "sharedmodel/familymanager.h"
#endif
#if __has_include("sharedmodel/family.h")
#include "sharedmodel/family.h"
#endif
#if __has_include("sharedmodel/category.h")
#include "sharedmodel/category.h"
#endif
#if __has_include("sharedmodel/options.h")
#include "sharedmodel/options.h"
#endif
#if __has_include("sharedmodel/tablestyle.h")
#include "sharedmodel/tablestyle.h"
#endif
#if __has_include("sharedmodel/zeftbody.h")
#include "sharedmodel/zeftbody.h"
#endif
#if __has_include("sharedmodel/reghistory.h")
#include "sharedmodel/reghistory.h"
#endif

#define ZEFT_CLASS_ENTRY(CLASS_NAME)                            \
    ZeFTClassRegistration {                                     \
        L## #CLASS_NAME, &CLASS_NAME::rxInit, &CLASS_NAME::desc \
    }

namespace {

// Parents before children. The stored body and the two style classes join with their own
// modules' work at their places (after ZeFTRxObject, after ZeftDatabaseMarker).
const ZeFTClassRegistration kRootClasses[] = {
    ZEFT_CLASS_ENTRY(ZeFTRxClass),
    ZEFT_CLASS_ENTRY(ZeFTRxObject),
    // stored body: ZeFTBody
    ZEFT_CLASS_ENTRY(ZeFTBody),
    ZEFT_CLASS_ENTRY(ZeFTDbObjectBase),
    ZEFT_CLASS_ENTRY(ZeFTDbObject),
    ZEFT_CLASS_ENTRY(ZeFTDbDictBase),
    ZEFT_CLASS_ENTRY(ZeFTDictionary),
    ZEFT_CLASS_ENTRY(QvDbDictCompatVS2005),
    ZEFT_CLASS_ENTRY(ZeFTDbEntityBase),
    ZEFT_CLASS_ENTRY(ZeFTDbCurveEntityBase),
    ZEFT_CLASS_ENTRY(ZeFTDbEntity),
    ZEFT_CLASS_ENTRY(ZeftObject),
    ZEFT_CLASS_ENTRY(ZeftDictionaryObject),
    ZEFT_CLASS_ENTRY(ZeftEntity),
    ZEFT_CLASS_ENTRY(ZeftCurveEntity),
    // --- one line per class below, each at its marked place ---
    // automation: ZeftVBAObject
    ZEFT_CLASS_ENTRY(ZeftVBAObject),
    // automation: ZeftVBADictionaryBase
    ZEFT_CLASS_ENTRY(ZeftVBADictionaryBase),
    // automation: ZeftVBAObjectDictionary
    ZEFT_CLASS_ENTRY(ZeftVBAObjectDictionary),
    // marker: ZeftDatabaseMarker
    ZEFT_CLASS_ENTRY(ZeftDatabaseMarker),
    // styles: ZeftBaseStyle, ZeftTableStyleObject
    ZEFT_CLASS_ENTRY(ZeftBaseStyle),
    ZEFT_CLASS_ENTRY(ZeftTableStyleObject),
    // alternative storage: ZeFTAlternativeStorage
    ZEFT_CLASS_ENTRY(ZeFTAlternativeStorage),
    // filter: ZeFTFilter
    ZEFT_CLASS_ENTRY(ZeFTFilter),
    // filter manager: ZeFTFilterManager
    ZEFT_CLASS_ENTRY(ZeFTFilterManager),
    // family manager: ZeFTFamilyManager
    ZEFT_CLASS_ENTRY(ZeFTFamilyManager),
    // family: ZeFTFamily
    ZEFT_CLASS_ENTRY(ZeFTFamily),
    // family storage: ZeFTFamilyStorage
    ZEFT_CLASS_ENTRY(ZeFTFamilyStorage),
    // category: ZeFTCategory
    ZEFT_CLASS_ENTRY(ZeFTCategory),
    // category storage: ZeFTCategoryStorage
    ZEFT_CLASS_ENTRY(ZeFTCategoryStorage),
    // options: ZeFTOptions
    ZEFT_CLASS_ENTRY(ZeFTOptions),
    // registration history: ZeftRegHistory
    ZEFT_CLASS_ENTRY(ZeftRegHistory),
    // registration history: ZeftRegHistoryNG
    ZEFT_CLASS_ENTRY(ZeftRegHistoryNG),
};

}  // namespace

std::span<const ZeFTClassRegistration> ZeFTRootClasses() {
    return kRootClasses;
}

void ZeFTRegisterRootClasses(ZEFTMoQdxModule& module) {
    for (const ZeFTClassRegistration& entry : kRootClasses) {
        entry.rxInit();
        if (QvRxClass* cls = entry.desc(); cls != nullptr) {
            module.AppendClass(cls);
        }
    }
}
