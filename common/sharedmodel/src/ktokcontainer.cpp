// The exchange records, the joint store and the exchange container: copying and filing.

#include "sharedmodel/ktokcontainer.h"

#include <qvhost/dbfiler.h>

#include <algorithm>
#include <cmath>

namespace {

// Handles are filed in 32 bits: one that does not fit is filed as all ones.
Qv::UInt32 FiledHandle(const QvDbHandle& handle) {
    return handle.high() != 0 ? 0xFFFFFFFFu : handle.low();
}

void WriteString(QvDbDwgFiler* filer, const ZEFTString& text) {
    filer->writeString(text.c_str());
}

ZEFTString ReadString(QvDbDwgFiler* filer) {
    std::wstring text;
    filer->readString(text);
    return ZEFTString(text.c_str());
}

Qv::UInt32 ReadUInt32(QvDbDwgFiler* filer) {
    Qv::UInt32 value = 0;
    filer->readUInt32(&value);
    return value;
}

Qv::Int32 ReadInt32(QvDbDwgFiler* filer) {
    Qv::Int32 value = 0;
    filer->readInt32(&value);
    return value;
}

double ReadDouble(QvDbDwgFiler* filer) {
    double value = 0.0;
    filer->readDouble(&value);
    return value;
}

bool ReadBool(QvDbDwgFiler* filer) {
    bool value = false;
    filer->readBool(&value);
    return value;
}

// A count read from outside: refused when each entry of at least minBytes would not fit in what
// is left. The refusal stays in the filer, so that every later read fails too. A filer that
// cannot tell its size answers 0; the loops then stop at its first failed read.
bool CountFits(QvDbDwgFiler* filer, Qv::UInt32 count, Qv::Int64 minBytes) {
    if (filer->filerStatus() != Vstr::eOk) {
        return false;
    }
    const Qv::Int64 left = filer->bytesLeft();
    if (left > 0 && static_cast<Qv::Int64>(count) * minBytes > left) {
        filer->setFilerStatus(Vstr::eInvalidInput);
        return false;
    }
    return true;
}

void WriteNode(QvDbDwgFiler* filer, const ZEFTKtoKnode& node) {
    filer->writeUInt32(static_cast<Qv::UInt32>(node.id));
    filer->writeUInt32(static_cast<Qv::UInt32>(node.number));
    filer->writeDouble(node.x);
    filer->writeDouble(node.y);
    filer->writeDouble(node.z);
}

ZEFTKtoKnode ReadNode(QvDbDwgFiler* filer) {
    ZEFTKtoKnode node;
    node.id = static_cast<Qv::Int32>(ReadUInt32(filer));
    node.number = static_cast<Qv::Int32>(ReadUInt32(filer));
    node.x = ReadDouble(filer);
    node.y = ReadDouble(filer);
    node.z = ReadDouble(filer);
    return node;
}

void WriteBarNumbers(QvDbDwgFiler* filer, const ZEFTKtoKbar& bar) {
    filer->writeUInt32(static_cast<Qv::UInt32>(bar.startNode));
    filer->writeUInt32(static_cast<Qv::UInt32>(bar.endNode));
    filer->writeUInt32(static_cast<Qv::UInt32>(bar.productCode));
    filer->writeUInt32(static_cast<Qv::UInt32>(bar.number));
}

void ReadBarNumbers(QvDbDwgFiler* filer, ZEFTKtoKbar& bar) {
    bar.startNode = static_cast<Qv::Int32>(ReadUInt32(filer));
    bar.endNode = static_cast<Qv::Int32>(ReadUInt32(filer));
    bar.productCode = static_cast<Qv::Int32>(ReadUInt32(filer));
    bar.number = static_cast<Qv::Int32>(ReadUInt32(filer));
}

void WriteBar(QvDbDwgFiler* filer, const ZEFTKtoKbar& bar) {
    WriteBarNumbers(filer, bar);
    WriteString(filer, bar.section);
    WriteString(filer, bar.sectionName);
    filer->writeUInt32(FiledHandle(bar.handle));
    filer->writeDouble(bar.gamma);
    filer->writeBool(bar.productFlag);
    filer->writeBool(bar.hasOffset);
    if (bar.hasOffset) {
        WriteString(filer, bar.offset.name);
        for (double v : bar.offset.start) {
            filer->writeDouble(v);
        }
        for (double v : bar.offset.end) {
            filer->writeDouble(v);
        }
        filer->writeBool(bar.offset.hasKind);
        filer->writeInt32(bar.offset.kind);
    }
    filer->writeBool(bar.isMember);
    filer->writeBool(bar.isSuperBar);
    filer->writeUInt32(static_cast<Qv::UInt32>(bar.members.size()));
    for (Qv::Int32 member : bar.members) {
        filer->writeUInt32(static_cast<Qv::UInt32>(member));
    }
    filer->writeBool(bar.isArc);
    if (bar.isArc) {
        for (double v : bar.arcPoint) {
            filer->writeDouble(v);
        }
    }
}

bool ReadBar(QvDbDwgFiler* filer, int format, ZEFTKtoKbar& bar) {
    ReadBarNumbers(filer, bar);
    bar.section = ReadString(filer);
    if (format >= 9) {
        bar.sectionName = ReadString(filer);
    }
    bar.handle = QvDbHandle(ReadUInt32(filer));
    bar.gamma = ReadDouble(filer);
    bar.productFlag = ReadBool(filer);
    if (format >= 2) {
        bar.hasOffset = ReadBool(filer);
        if (bar.hasOffset) {
            bar.offset.name = ReadString(filer);
            for (double& v : bar.offset.start) {
                v = ReadDouble(filer);
            }
            for (double& v : bar.offset.end) {
                v = ReadDouble(filer);
            }
            bar.offset.hasKind = ReadBool(filer);
            bar.offset.kind = format >= 8 ? ReadInt32(filer) : (bar.offset.hasKind ? 1 : 0);
        }
    }
    if (format >= 7) {
        bar.isMember = ReadBool(filer);
        bar.isSuperBar = ReadBool(filer);
        const Qv::UInt32 count = ReadUInt32(filer);
        if (!CountFits(filer, count, 4)) {
            return false;
        }
        for (Qv::UInt32 i = 0; i < count && filer->filerStatus() == Vstr::eOk; ++i) {
            bar.members.push_back(static_cast<Qv::Int32>(ReadUInt32(filer)));
        }
        bar.isArc = ReadBool(filer);
        if (bar.isArc) {
            for (double& v : bar.arcPoint) {
                v = ReadDouble(filer);
            }
        }
    }
    return filer->filerStatus() == Vstr::eOk;
}

void WriteSection(QvDbDwgFiler* filer, const ZEFTKtoKsect& section) {
    filer->writeUInt32(static_cast<Qv::UInt32>(section.type));
    for (int i = 0; i < ZEFTKtoKsect::UsedDims(section.type); ++i) {
        filer->writeDouble(section.dims[i]);
    }
    WriteString(filer, section.name);
    WriteString(filer, section.sectionName);
    WriteString(filer, section.material);
    filer->writeUInt32(static_cast<Qv::UInt32>(section.labelCode));
    WriteString(filer, section.family);
    WriteString(filer, section.familyRest);
    filer->writeUInt32(static_cast<Qv::UInt32>(section.dim1));
    filer->writeUInt32(static_cast<Qv::UInt32>(section.dim2));
    filer->writeUInt32(static_cast<Qv::UInt32>(section.dim3));
    WriteString(filer, section.database);
}

ZEFTKtoKsect ReadSection(QvDbDwgFiler* filer, int format) {
    ZEFTKtoKsect section;
    section.type = static_cast<Qv::Int32>(ReadUInt32(filer));
    for (int i = 0; i < ZEFTKtoKsect::UsedDims(section.type); ++i) {
        section.dims[i] = ReadDouble(filer);
    }
    section.name = ReadString(filer);
    if (format >= 9) {
        section.sectionName = ReadString(filer);
    }
    if (format >= 4) {
        section.material = ReadString(filer);
    }
    section.labelCode = static_cast<Qv::Int32>(ReadUInt32(filer));
    section.family = ReadString(filer);
    section.familyRest = ReadString(filer);
    section.dim1 = static_cast<Qv::Int32>(ReadUInt32(filer));
    section.dim2 = static_cast<Qv::Int32>(ReadUInt32(filer));
    section.dim3 = static_cast<Qv::Int32>(ReadUInt32(filer));
    section.database = ReadString(filer);
    return section;
}

}  // namespace

// --- Records -------------------------------------------------------------------------------------

bool ZEFTKtoKoffset::operator==(const ZEFTKtoKoffset& other) const {
    return name == other.name && std::equal(std::begin(start), std::end(start), other.start) &&
           std::equal(std::begin(end), std::end(end), other.end) && hasKind == other.hasKind &&
           kind == other.kind;
}

int ZEFTKtoKsect::UsedDims(Qv::Int32 type) {
    switch (type) {
        case 1:
        case 2:
        case 6:
        case 7:
        case 8:
        case 9:
        case 10:
        case 11:
        case 99:
            return 8;
        case 3:
            return 12;
        case 4:
            return 4;
        case 5:
        case 15:
            return 6;
        case 12:
        case 13:
        case 14:
            return 10;
        case 16:
            return 16;
        default:
            return 0;
    }
}

bool ZEFTKtoKdatabase::Find(const ZEFTString& section) const {
    return std::find(sections.begin(), sections.end(), section) != sections.end();
}

ZEFTKtoKStructuralAxis::~ZEFTKtoKStructuralAxis() = default;

void ZEFTKtoKStructuralAxis::EndDefinition() {
    if (IsDefined()) {
        SetOCS();
    }
}

bool ZEFTKtoKStructuralAxisCartesian::IsDefined() {
    ZEFTKtoKStructuralAxisSequenceList* lists[] = {&xAxes, &yAxes, &zAxes};
    int filled = 0;
    for (const auto* list : lists) {
        filled += list->empty() ? 0 : 1;
    }
    if (filled == 2) {
        for (auto* list : lists) {
            if (list->empty()) {
                list->push_back({0.0, ZEFTString(L"1"), false});
                break;
            }
        }
    }
    return filled > 1;
}

void ZEFTKtoKStructuralAxisCartesian::SetOCS() {
    if (IsDefined()) {
        origin =
            QvGePoint3d(xAxes.front().position, yAxes.front().position, zAxes.front().position);
    }
}

std::unique_ptr<ZEFTKtoKStructuralAxis> ZEFTKtoKStructuralAxisCartesian::Clone() const {
    return std::make_unique<ZEFTKtoKStructuralAxisCartesian>(*this);
}

void ZEFTKtoKStructuralAxisCartesian::CalcOCS() {
    const double s = std::sin(angle);
    const double c = std::cos(angle);
    if (plane == 1) {
        xDirection = QvGeVector3d(1, 0, 0);
        zDirection = QvGeVector3d(0, -s, c);
    } else if (plane == 2) {
        xDirection = QvGeVector3d(c, 0, s);
        zDirection = QvGeVector3d(-s, 0, c);
    } else {
        xDirection = QvGeVector3d(c, s, 0);
        zDirection = QvGeVector3d(0, 0, 1);
    }
}

// --- Joint store ---------------------------------------------------------------------------------

PEMB_JointConnection_Manager::PEMB_JointConnection_Manager() = default;
PEMB_JointConnection_Manager::PEMB_JointConnection_Manager(
    const PEMB_JointConnection_Manager& other) = default;

PEMB_JointConnection_Manager& PEMB_JointConnection_Manager::operator=(
    const PEMB_JointConnection_Manager& other) {
    if (this != &other) {
        std::vector<PEMB_JointConnection> joints;
        joints.reserve(other.m_joints.size());
        for (const PEMB_JointConnection& joint : other.m_joints) {
            joints.push_back({joint.handle});
        }
        m_joints = std::move(joints);
    }
    return *this;
}

PEMB_JointConnection_Manager::~PEMB_JointConnection_Manager() {
    clear();
}

void PEMB_JointConnection_Manager::clear() {
    m_joints.clear();
    m_materials.clear();
    m_sections.clear();
}

void PEMB_JointConnection_Manager::add(const QvDbHandle& handle) {
    m_joints.push_back({handle});
}

Vstr::ErrorStatus PEMB_JointConnection_Manager::dwgOutFields(QvDbDwgFiler* filer) const {
    filer->writeUInt32(static_cast<Qv::UInt32>(m_joints.size()));
    for (const PEMB_JointConnection& joint : m_joints) {
        filer->writeUInt32(FiledHandle(joint.handle));
    }
    return Vstr::eOk;
}

Vstr::ErrorStatus PEMB_JointConnection_Manager::dwgInFields(QvDbDwgFiler* filer) {
    const Qv::UInt32 count = ReadUInt32(filer);
    if (!CountFits(filer, count, 4)) {
        return filer->filerStatus();
    }
    for (Qv::UInt32 i = 0; i < count && filer->filerStatus() == Vstr::eOk; ++i) {
        add(QvDbHandle(ReadUInt32(filer)));
    }
    return filer->filerStatus();
}

// --- Container -----------------------------------------------------------------------------------

ZEFTKtoKContainer::ZEFTKtoKContainer() = default;

ZEFTKtoKContainer::ZEFTKtoKContainer(ZEFTString name) : klvName(std::move(name)) {}

ZEFTKtoKContainer::ZEFTKtoKContainer(const ZEFTKtoKContainer& other)
    : QvDbObject(),
      versionText(other.versionText),
      version(other.version),
      build(other.build),
      release(other.release),
      productLevel(other.productLevel),
      klvName(other.klvName),
      pembCode(other.pembCode),
      wasModified(other.wasModified),
      wasOpened(other.wasOpened),
      scanner(other.scanner),
      nodes(other.nodes),
      bars(other.bars),
      sections(other.sections),
      barSections(other.barSections),
      plates(other.plates),
      thicknesses(other.thicknesses),
      supports(other.supports),
      snapshotNodes(other.snapshotNodes),
      snapshotBars(other.snapshotBars),
      joints(other.joints),
      barRelations(other.barRelations),
      addedBars(other.addedBars),
      removedBars(other.removedBars),
      changedBars(other.changedBars),
      addedNodes(other.addedNodes),
      removedNodes(other.removedNodes),
      changedNodes(other.changedNodes),
      addedPlates(other.addedPlates),
      removedPlates(other.removedPlates),
      changedPlates(other.changedPlates) {
    for (const auto& axis : other.axes) {
        axes.push_back(axis->Clone());
    }
}

ZEFTKtoKContainer& ZEFTKtoKContainer::operator=(const ZEFTKtoKContainer& other) {
    if (this == &other) {
        return *this;
    }
    klvName = other.klvName;
    barRelations.clear();
    for (auto* list : {&addedBars, &removedBars, &changedBars, &addedNodes, &removedNodes,
                       &changedNodes, &addedPlates, &removedPlates, &changedPlates}) {
        list->clear();
    }
    nodes = other.nodes;
    bars = other.bars;
    plates = other.plates;
    thicknesses = other.thicknesses;
    snapshotNodes = other.snapshotNodes;
    snapshotBars = other.snapshotBars;
    sections = other.sections;
    barSections = other.barSections;
    joints = other.joints;
    return *this;
}

ZEFTKtoKContainer::~ZEFTKtoKContainer() = default;

Vstr::ErrorStatus ZEFTKtoKContainer::dwgOutFields(QvDbDwgFiler* filer) const {
    WriteString(filer, klvName);
    filer->writeInt32(-kFormat);
    filer->writeUInt32(static_cast<Qv::UInt32>(nodes.size()));
    for (const ZEFTKtoKnode& node : nodes) {
        WriteNode(filer, node);
    }
    filer->writeUInt32(static_cast<Qv::UInt32>(bars.size()));
    for (const ZEFTKtoKbar& bar : bars) {
        WriteBar(filer, bar);
    }
    filer->writeUInt32(static_cast<Qv::UInt32>(snapshotNodes.size()));
    for (const ZEFTKtoKnode& node : snapshotNodes) {
        WriteNode(filer, node);
    }
    filer->writeUInt32(static_cast<Qv::UInt32>(snapshotBars.size()));
    for (const ZEFTKtoKbar& bar : snapshotBars) {
        WriteBarNumbers(filer, bar);
    }
    filer->writeUInt32(static_cast<Qv::UInt32>(sections.size()));
    for (const ZEFTKtoKsect& section : sections) {
        WriteSection(filer, section);
    }
    filer->writeUInt32(static_cast<Qv::UInt32>(thicknesses.size()));
    for (const ZEFTKtoKthickness& thickness : thicknesses) {
        filer->writeUInt32(static_cast<Qv::UInt32>(thickness.labelCode));
        filer->writeUInt32(static_cast<Qv::UInt32>(thickness.reserved));
        WriteString(filer, thickness.name);
        WriteString(filer, thickness.material);
        filer->writeDouble(thickness.thickness);
    }
    filer->writeUInt32(static_cast<Qv::UInt32>(plates.size()));
    for (const ZEFTKtoKplate& plate : plates) {
        filer->writeUInt32(static_cast<Qv::UInt32>(plate.points.size()));
        for (const QvGePoint3d& p : plate.points) {
            filer->writeDouble(p.x);
            filer->writeDouble(p.y);
            filer->writeDouble(p.z);
        }
        filer->writeUInt32(plate.contourKind);
        filer->writeUInt32(static_cast<Qv::UInt32>(plate.id));
        filer->writeUInt32(static_cast<Qv::UInt32>(plate.number));
        WriteString(filer, plate.thickness);
        filer->writeUInt32(FiledHandle(plate.handle));
    }
    static_cast<void>(joints.dwgOutFields(filer));
    filer->writeInt32(pembCode);
    return Vstr::eOk;
}

Vstr::ErrorStatus ZEFTKtoKContainer::dwgInFields(QvDbDwgFiler* filer) {
    const ZEFTString name = ReadString(filer);
    const Qv::Int32 marker = ReadInt32(filer);
    if (filer->filerStatus() != Vstr::eOk) {
        return filer->filerStatus();
    }
    if (marker < -kFormat) {
        filer->setFilerStatus(Vstr::eMakeMeProxy);
        return Vstr::eMakeMeProxy;
    }
    const int format = marker < 0 ? -marker : 0;
    std::vector<ZEFTKtoKnode> readNodes;
    std::vector<ZEFTKtoKbar> readBars;
    std::vector<ZEFTKtoKnode> readSnapshotNodes;
    std::vector<ZEFTKtoKbar> readSnapshotBars;
    std::vector<ZEFTKtoKsect> readSections;
    std::vector<ZEFTKtoKthickness> readThicknesses;
    std::vector<ZEFTKtoKplate> readPlates;
    PEMB_JointConnection_Manager readJoints;

    const Qv::UInt32 nodeCount = marker < 0 ? ReadUInt32(filer) : static_cast<Qv::UInt32>(marker);
    if (!CountFits(filer, nodeCount, 32)) {
        return filer->filerStatus();
    }
    for (Qv::UInt32 i = 0; i < nodeCount && filer->filerStatus() == Vstr::eOk; ++i) {
        readNodes.push_back(ReadNode(filer));
    }
    const Qv::UInt32 barCount = ReadUInt32(filer);
    if (!CountFits(filer, barCount, 20)) {
        return filer->filerStatus();
    }
    for (Qv::UInt32 i = 0; i < barCount && filer->filerStatus() == Vstr::eOk; ++i) {
        ZEFTKtoKbar bar;
        if (!ReadBar(filer, format, bar)) {
            return filer->filerStatus();
        }
        readBars.push_back(std::move(bar));
    }
    if (format >= 2) {
        const Qv::UInt32 count = ReadUInt32(filer);
        if (!CountFits(filer, count, 32)) {
            return filer->filerStatus();
        }
        for (Qv::UInt32 i = 0; i < count && filer->filerStatus() == Vstr::eOk; ++i) {
            readSnapshotNodes.push_back(ReadNode(filer));
        }
        const Qv::UInt32 bars16 = ReadUInt32(filer);
        if (!CountFits(filer, bars16, 16)) {
            return filer->filerStatus();
        }
        for (Qv::UInt32 i = 0; i < bars16 && filer->filerStatus() == Vstr::eOk; ++i) {
            ZEFTKtoKbar bar;
            ReadBarNumbers(filer, bar);
            readSnapshotBars.push_back(std::move(bar));
        }
    } else {
        readSnapshotNodes = readNodes;
        readSnapshotBars = readBars;
    }
    const Qv::UInt32 sectionCount = ReadUInt32(filer);
    if (!CountFits(filer, sectionCount, 20)) {
        return filer->filerStatus();
    }
    for (Qv::UInt32 i = 0; i < sectionCount && filer->filerStatus() == Vstr::eOk; ++i) {
        readSections.push_back(ReadSection(filer, format));
    }
    if (format >= 5) {
        const Qv::UInt32 count = ReadUInt32(filer);
        if (!CountFits(filer, count, 16)) {
            return filer->filerStatus();
        }
        for (Qv::UInt32 i = 0; i < count && filer->filerStatus() == Vstr::eOk; ++i) {
            ZEFTKtoKthickness thickness;
            thickness.labelCode = static_cast<Qv::Int32>(ReadUInt32(filer));
            thickness.reserved = static_cast<Qv::Int32>(ReadUInt32(filer));
            thickness.name = ReadString(filer);
            thickness.material = ReadString(filer);
            thickness.thickness = ReadDouble(filer);
            readThicknesses.push_back(std::move(thickness));
        }
    }
    if (format >= 3) {
        const Qv::UInt32 count = ReadUInt32(filer);
        if (!CountFits(filer, count, 16)) {
            return filer->filerStatus();
        }
        for (Qv::UInt32 i = 0; i < count && filer->filerStatus() == Vstr::eOk; ++i) {
            ZEFTKtoKplate plate;
            const Qv::UInt32 points = ReadUInt32(filer);
            if (!CountFits(filer, points, 24)) {
                return filer->filerStatus();
            }
            for (Qv::UInt32 j = 0; j < points && filer->filerStatus() == Vstr::eOk; ++j) {
                const double x = ReadDouble(filer);
                const double y = ReadDouble(filer);
                const double z = ReadDouble(filer);
                plate.points.emplace_back(x, y, z);
            }
            plate.contourKind = ReadUInt32(filer);
            plate.id = static_cast<Qv::Int32>(ReadUInt32(filer));
            plate.number = static_cast<Qv::Int32>(ReadUInt32(filer));
            plate.thickness = ReadString(filer);
            plate.handle = QvDbHandle(ReadUInt32(filer));
            readPlates.push_back(std::move(plate));
        }
    }
    if (format >= 6 && readJoints.dwgInFields(filer) != Vstr::eOk) {
        return filer->filerStatus();
    }
    Qv::Int32 code = pembCode;
    if (format >= 10) {
        code = ReadInt32(filer);
    }
    if (filer->filerStatus() != Vstr::eOk) {
        return filer->filerStatus();
    }
    // Only a complete record replaces the model.
    klvName = name;
    nodes = std::move(readNodes);
    bars = std::move(readBars);
    snapshotNodes = std::move(readSnapshotNodes);
    snapshotBars = std::move(readSnapshotBars);
    sections = std::move(readSections);
    thicknesses = std::move(readThicknesses);
    plates = std::move(readPlates);
    joints.clear();
    joints = readJoints;
    if (format >= 10) {
        pembCode = code;
    }
    return Vstr::eOk;
}
