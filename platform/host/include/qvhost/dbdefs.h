#pragma once
// Fixed-width types and the enumerations of the drawing database. Values are filed in drawings and
// compared by modules, so every number here is part of the host's contract.

#include <cstdint>

// Host integer types, named as the filer operations name them (readInt16, writeUInt32, ...).
namespace Qv {
using Int8 = std::int8_t;
using UInt8 = std::uint8_t;
using Int16 = std::int16_t;
using UInt16 = std::uint16_t;
using Int32 = std::int32_t;
using UInt32 = std::uint32_t;
using Int64 = std::int64_t;
using UInt64 = std::uint64_t;
using IntPtr = std::intptr_t;
using UIntPtr = std::uintptr_t;
// The host's 32-bit boolean: filed as four bytes, any non-zero value is true.
using Boolean = std::int32_t;
// Graphics selection marker of a sub-entity.
using GsMarker = std::intptr_t;
}  // namespace Qv

namespace QvDb {

enum OpenMode { kForRead = 0, kForWrite = 1, kForNotify = 2 };

// Why an object is being filed; objects file differently for each (see QvDbDwgFiler).
enum FilerType {
    kFileFiler = 0,
    kCopyFiler = 1,
    kUndoFiler = 2,
    kBagFiler = 3,
    kIdXlateFiler = 4,
    kPageFiler = 5,
    kDeepCloneFiler = 6,
    kIdFiler = 7,
    kPurgeFiler = 8,
    kWblockCloneFiler = 9,
};

enum FilerSeekType { kSeekFromStart = 0, kSeekFromCurrent = 1, kSeekFromEnd = 2 };

// What a clone does with a named record whose name the destination already holds.
enum DuplicateRecordCloning {
    kDrcNotApplicable = 0,
    kDrcIgnore = 1,  // keep the destination's record; references are mapped onto it
    kDrcReplace = 2,
    kDrcXrefMangleName = 3,
    kDrcMangleName = 4,
    kDrcUnmangleName = 5,
};

// The operation a deep clone serves (QvDbIdMapping::deepCloneContext).
enum DeepCloneType {
    kDcCopy = 0,
    kDcExplode = 1,
    kDcBlock = 2,
    kDcXrefBind = 3,
    kDcSymTableMerge = 4,
    kDcInsert = 6,
    kDcWblock = 7,
    kDcObjects = 8,
    kDcXrefInsert = 9,
    kDcInsertCopy = 10,
    kDcWblkObjects = 11,
};

enum MeasurementValue { kEnglish = 0, kMetric = 1 };

// Linear unit modes (LUNITS) as used by the distance formatter.
enum UnitsValue {
    kUnitsScientific = 1,
    kUnitsDecimal = 2,
    kUnitsEngineering = 3,
    kUnitsArchitectural = 4,
    kUnitsFractional = 5,
};

// Angular unit modes (AUNITS).
enum AngularUnitsValue {
    kAngDegrees = 0,
    kAngDegMinSec = 1,
    kAngGrads = 2,
    kAngRadians = 3,
    kAngSurveyor = 4,
};

enum Visibility { kVisible = 0, kInvisible = 1 };

// Line weights in hundredths of a millimetre; the negative values are the logical ones.
enum LineWeight {
    kLnWt000 = 0,
    kLnWt005 = 5,
    kLnWt009 = 9,
    kLnWt013 = 13,
    kLnWt015 = 15,
    kLnWt018 = 18,
    kLnWt020 = 20,
    kLnWt025 = 25,
    kLnWt030 = 30,
    kLnWt035 = 35,
    kLnWt040 = 40,
    kLnWt050 = 50,
    kLnWt053 = 53,
    kLnWt060 = 60,
    kLnWt070 = 70,
    kLnWt080 = 80,
    kLnWt090 = 90,
    kLnWt100 = 100,
    kLnWt106 = 106,
    kLnWt120 = 120,
    kLnWt140 = 140,
    kLnWt158 = 158,
    kLnWt200 = 200,
    kLnWt211 = 211,
    kLnWtByLayer = -1,
    kLnWtByBlock = -2,
    kLnWtByLwDefault = -3,
};

enum OsnapMode {
    kOsModeEnd = 1,
    kOsModeMid = 2,
    kOsModeCen = 3,
    kOsModeNode = 4,
    kOsModeQuad = 5,
    kOsModeIns = 7,
    kOsModePerp = 8,
    kOsModeTan = 9,
    kOsModeNear = 10,
    kOsModeApint = 11,
    kOsModePar = 12,
    kOsModeStart = 13,
};

// Which of the two entities intersectWith extends.
enum Intersect { kOnBothOperands = 0, kExtendThis = 1, kExtendArg = 2, kExtendBoth = 3 };

enum SubentType {
    kNullSubentType = 0,
    kFaceSubentType = 1,
    kEdgeSubentType = 2,
    kVertexSubentType = 3,
    kMlineSubentCache = 4,
    kClassSubentType = 5,
    kAxisSubentType = 6,
};

enum Planarity { kNonPlanar = 0, kPlanar = 1, kLinear = 2 };

}  // namespace QvDb
