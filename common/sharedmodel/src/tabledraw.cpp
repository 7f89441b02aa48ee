// Drawing and exploding a table: one layout, issued through a draw context. Drawing sends it to
// the host's world draw; exploding to a context that turns every call into a new entity.

#include <cmath>
#include <memory>

#include <qvhost/dbdatabase.h>
#include <qvhost/dbents.h>
#include <qvhost/dbsymtb.h>
#include <qvhost/gi.h>

#include "sharedmodel/explodecontext.h"
#include "sharedmodel/hostdrawcontext.h"
#include "sharedmodel/table.h"
#include "sharedmodel/textstyleutil.h"

namespace {

struct ResolvedStyle {
    QvDbObjectId id;
    double size = 0.0;
    ZEFTString fileName;
};

// The text style of that name in the working drawing, at its own size; false when it is not
// there.
bool resolveStyle(const ZEFTString& name, ResolvedStyle& out) {
    QvGiTextStyle style;
    QvDbObjectId id;
    if (rx_getTextStyle(style, name.c_str(), 0.0, id) != Vstr::eOk)
        return false;
    out.id = id;
    out.size = style.textSize();
    out.fileName = style.fileName().c_str();
    return true;
}

// The style of the name, else "Standard" (at fallbackSize when that is not 0).
ResolvedStyle styleOrStandard(const ZEFTString& name, double fallbackSize) {
    ResolvedStyle style;
    if (resolveStyle(name, style))
        return style;
    (void)resolveStyle(ZEFTString(L"Standard"), style);
    if (fallbackSize != 0.0)
        style.size = fallbackSize;
    return style;
}

QvDbMText::AttachmentPoint attachmentOf(Qv::Int32 alignment) {
    switch (alignment) {
        case 0:
            return QvDbMText::kMiddleLeft;
        case 2:
            return QvDbMText::kMiddleRight;
        default:
            return QvDbMText::kMiddleCenter;
    }
}

}  // namespace

int ZEFTTableDrawObject::TableDrawSimple(ZeftIDrawContext& draw, double scale, QvDbEntity* entity) {
    const Outline o = ComputeOutline(scale, entity);
    const QvGePoint3d pts[5] = {o.p[0], o.p[1], o.p[2], o.p[3], o.p[0]};
    draw.DrawPolyline(5, pts, 0);
    return 0;
}

int ZEFTTableDrawObject::TableDrawSimple(QvGiWorldDraw* draw, double scale, QvDbEntity* entity) {
    if (draw == nullptr)
        return 0;
    ZeftDrawContextDraw context(entity, draw);
    return TableDrawSimple(context, scale, entity);
}

int ZEFTTableDrawObject::TableDrawSmooth(ZeftIDrawContext& draw, double scale, QvDbEntity* entity) {
    const Outline o = ComputeOutline(scale, entity);
    return drawSmooth(draw, o, false, nullptr);
}

int ZEFTTableDrawObject::TableDrawSmooth(QvGiWorldDraw* draw, double scale, QvDbEntity* entity) {
    if (draw == nullptr)
        return 0;
    ZeftDrawContextDraw context(entity, draw);
    return TableDrawSmooth(context, scale, entity);
}

Vstr::ErrorStatus ZEFTTableDrawObject::Explode(QvArray<void*>& entities, double scale,
                                               QvDbEntity* entity) {
    ZeftDrawContextExplode context(entity, entities);
    const Outline o = ComputeOutline(scale, entity);
    (void)drawSmooth(context, o, true, &entities);
    return Vstr::eOk;
}

int ZEFTTableDrawObject::drawSmooth(ZeftIDrawContext& draw, const Outline& o, bool exploding,
                                    QvArray<void*>* entities) {
    ZEFT_TABLE_LOOKDATA look = tabAtt.lookData;
    // Exploding gives the body and header texts of a missing style the size 5.
    const double fallback = exploding ? 5.0 : 0.0;
    const ResolvedStyle body = styleOrStandard(look.tableTextStyle, fallback);
    const ResolvedStyle header = styleOrStandard(look.headerTextStyle, fallback);
    const ResolvedStyle title = styleOrStandard(look.titleTextStyle, 0.0);
    const ResolvedStyle position = styleOrStandard(look.positionTextStyle, 0.0);
    QvDbObjectId bodyId = body.id;

    const double s = o.s;
    const double z = o.z;
    const double f = s / 20.0;
    const double m = 2.0 * s * z;

    auto line = [&](const QvGePoint3d& a, const QvGePoint3d& b) {
        const QvGePoint3d pts[2] = {a, b};
        draw.DrawPolyline(2, pts, 0);
    };
    auto closed = [&](const QvGePoint3d(&p)[4]) {
        if (exploding) {
            for (int i = 0; i < 4; ++i) line(p[i], p[(i + 1) % 4]);
        } else {
            const QvGePoint3d pts[5] = {p[0], p[1], p[2], p[3], p[0]};
            draw.DrawPolyline(5, pts, 0);
        }
    };

    draw.setColor(static_cast<Qv::UInt16>(look.tableLineColor));
    draw.setLineWeight(static_cast<QvDb::LineWeight>(look.tableLineWeight));
    closed(o.p);

    const double x = tabPnt.point.x;
    const double y = tabPnt.point.y;
    for (const ZEFT_TABLE_CELL& cell : tabAtt.cells) {
        const double k = s * z;
        const QvGePoint3d c[4] = {
            QvGePoint3d(x + cell.left * k, y - cell.top * k, 0),
            QvGePoint3d(x + cell.right * k, y - cell.top * k, 0),
            QvGePoint3d(x + cell.right * k, y - cell.bottom * k, 0),
            QvGePoint3d(x + cell.left * k, y - cell.bottom * k, 0),
        };
        const bool header_ = cell.kind != 0;
        draw.setColor(
            static_cast<Qv::UInt16>(header_ ? look.headerLineColor : look.tableLineColor));
        draw.setLineWeight(
            static_cast<QvDb::LineWeight>(header_ ? look.headerLineWeight : look.tableLineWeight));
        if (cell.frame != 0) {
            const bool hideV = look.hideVerticalLines != 0;
            const bool hideH = look.hideHorizontalLines != 0;
            if (header_ || (!hideV && !hideH)) {
                closed(c);
            } else if (hideH && !hideV) {
                line(c[0], c[3]);
                line(c[1], c[2]);
            } else if (hideV && !hideH) {
                line(c[0], c[1]);
                line(c[3], c[2]);
            }
        }

        if (cell.content == 0 || cell.content == 1) {
            const ResolvedStyle& kindStyle =
                cell.kind == 0 ? body : (cell.kind == 3 ? title : header);
            const Qv::Int32 kindColor = cell.kind == 0   ? look.tableTextColor
                                        : cell.kind == 3 ? look.titleTextColor
                                                         : look.headerTextColor;
            const Qv::Int32 kindAlign = cell.kind == 0   ? look.tableAlignment
                                        : cell.kind == 3 ? look.titleAlignment
                                                         : look.headerAlignment;
            const double hw = (c[1].x - c[0].x) / 2;
            const double hh = (c[0].y - c[3].y) / 2;
            const double yc = c[0].y - hh;
            QvGePoint3d location;
            QvDbMText::AttachmentPoint attach = QvDbMText::kMiddleLeft;
            ZEFTString text = cell.text;
            if (cell.kind == 2) {
                location = QvGePoint3d(c[0].x + m, yc, 0);
                text = ZEFTString(L"  ") + cell.text;
            } else {
                attach = attachmentOf(kindAlign);
                if (attach == QvDbMText::kMiddleLeft)
                    location = QvGePoint3d(c[0].x + m, yc, 0);
                else if (attach == QvDbMText::kMiddleCenter)
                    location = QvGePoint3d(c[0].x + hw, yc, 0);
                else
                    location = QvGePoint3d(c[1].x - m, yc, 0);
            }
            Qv::Int32 color = kindColor;
            QvDbObjectId styleId = kindStyle.id;
            double height = kindStyle.size * z * f;
            double rotation = 0.0;
            const bool isPosition = cell.content == 1 && cell.kind != 2;
            if (isPosition) {
                attach = attachmentOf(look.positionAlignment);
                color = look.positionTextColor;
                styleId = position.id;
                height = position.size * z * f;
            }
            if (cell.ownFont != 0) {
                rotation = cell.font[2] != 0 ? M_PI / 2 : 0.0;
                height = cell.font[0] * (-10.0) * z * f;
            }
            const bool shown = showContents != 0 || cell.kind != 0 || cell.content == 1;
            if (shown) {
                QvDbMText mtext;
                mtext.setDatabaseDefaults(qvdbHostApplicationServices()->workingDatabase());
                (void)mtext.setLocation(location);
                (void)mtext.setAttachment(attach);
                (void)mtext.setWidth((cell.right - cell.left) * s * z);
                rx_SetTextWithDiamFont(&mtext, text, kindStyle.fileName.c_str());
                (void)mtext.setColorIndex(static_cast<Qv::UInt16>(color), true);
                if (!styleId.isNull())
                    (void)mtext.setTextStyle(styleId);
                if (height > 0.0)
                    (void)mtext.setTextHeight(height);
                (void)mtext.setRotation(rotation);
                if (!exploding && !draw.layerId().isNull())
                    (void)mtext.setLayer(draw.layerId(), true);
                draw.DrawTextW(mtext, 0);
            }
            if (cell.content == 1 && look.framedPositionNumber && shown) {
                draw.setColor(static_cast<Qv::UInt16>(look.positionTextColor));
                draw.DrawCircle(location, 1.2 * position.size * z * f, QvGeVector3d(0, 0, 1), 0);
            }
        } else if (showContents != 0) {
            const double h = cell.content == 2 ? body.size * z * f : f;
            if (exploding && entities != nullptr) {
                if (!cell.objectId.isNull())
                    ExplodeBarShape(*entities, cell.objectId, cell.value1, cell.value2, c[3], c[1],
                                    body.size * z * f, bodyId, look);
                else
                    ExplodeBarDummy(*entities, cell.text, c[3], c[1], h, bodyId, look);
            } else {
                if (!cell.objectId.isNull())
                    DrawBarShape(draw, cell.objectId, cell.value1, cell.value2, c[3], c[1],
                                 body.size * z * f, bodyId, look);
                else
                    DrawBarDummy(draw, cell.text, c[3], c[1], h, bodyId, look);
            }
        }
    }
    return 0;
}
