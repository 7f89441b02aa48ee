// The drawing scale of an entity.

#include "groupkernel/getscale.h"

#include <corelib/zeftstring.h>
#include <drawingobjects/viewport.h>
#include <qvhost/dbentity.h>
#include <qvhost/dbobjptr.h>
#include <qvhost/dbsymtb.h>

namespace {

bool ViewportScale(const QvDbObjectId& id, double& scale) {
    QvDbObjectPointer<ZeftDViewport> viewport(id, QvDb::kForRead);
    if (viewport.openStatus() != Vstr::eOk || viewport->GetScale() == nullptr) {
        return false;
    }
    scale = viewport->GetScale()->GetScale();
    return true;
}

}  // namespace

double GetScale(const QvDbEntity* entity) {
    double scale = 0.1;
    bool found = false;
    if (entity != nullptr && !entity->layerId().isNull()) {
        QvDbObjectPointer<QvDbLayerTableRecord> layer(entity->layerId(), QvDb::kForRead);
        if (layer.openStatus() == Vstr::eOk) {
            ZEFTString key(L"ZeftExtInfo");
            const QvDbObjectId infoId = ZEFTUtil::getZeftExtInfoId(layer.object(), key);
            QvDbObjectPointer<ZeftExtObjInfo> info(infoId, QvDb::kForRead);
            if (!infoId.isNull() && info.openStatus() == Vstr::eOk) {
                found = ViewportScale(info->GetLinkedObjectId(), scale);
            }
        }
    }
    if (!found && !ViewportScale(ZEFTGetDrawingObjActiveViewportId(), scale)) {
        scale = 0.1;
    }
    return scale;
}
