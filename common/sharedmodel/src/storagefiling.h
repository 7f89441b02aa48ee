#pragma once
// Filing helpers shared by the category and family records and their storages.

#include <qvhost/dbfiler.h>
#include <qvhost/dbid.h>

#include <string>
#include <vector>

class QvDbDatabase;

namespace ZeFTStorageFiling {

// Text as an unsigned 32-bit count of UTF-16 code units, then the units (2 bytes each).
Vstr::ErrorStatus writeUtf16(QvDbDwgFiler* filer, const std::wstring& text);
// Reads that form. A count of 0 sets empty (when clearOnEmpty) or leaves text as it was; a
// count the stream cannot hold is refused with eFileCorrupt.
Vstr::ErrorStatus readUtf16(QvDbDwgFiler* filer, std::wstring& text, bool clearOnEmpty);
// Narrow text of older records: a 32-bit byte count, then the bytes.
Vstr::ErrorStatus writeNarrow(QvDbDwgFiler* filer, const std::wstring& text);
// Reads n bytes; each byte becomes the character of its unsigned value.
Vstr::ErrorStatus readNarrowBytes(QvDbDwgFiler* filer, std::string& bytes);

// Whether a storage record read through filer carries its class version word: always for
// filers that stay in memory (undo, copy, clone), which always write it; in drawing files only
// when the drawing's file version is above 3.
bool hasStorageVersionWord(QvDbDwgFiler* filer, QvDbDatabase* database);

// The number of hard pointers and hard ownership ids naming id, over every object of its
// drawing.
unsigned countHardReferences(QvDbObjectId id);

}  // namespace ZeFTStorageFiling

namespace ZeFTStorageFiling {

// The list record of a storage (after the host base data): the 16-bit class version, a 32-bit
// count and the ids as soft ownership ids. A drawing file that is still of file version 3 or
// less gets the layout such drawings hold instead: no version word, the ids as soft pointers
// ended by a null id, so that the file reads back as it is written.
Vstr::ErrorStatus writeList(QvDbDwgFiler* filer, QvDbDatabase* database, Qv::UInt16 version,
                            const std::vector<QvDbObjectId>& ids);
// Reads what writeList wrote into ids (replacing them in the current layout, appending in the
// old one). readVersion keeps the version word when there is one; above maxVersion gives 301.
// keepNulls keeps null entries of the current layout.
Vstr::ErrorStatus readList(QvDbDwgFiler* filer, QvDbDatabase* database, Qv::UInt16 maxVersion,
                           Qv::UInt16& readVersion, std::vector<QvDbObjectId>& ids, bool keepNulls);

}  // namespace ZeFTStorageFiling
