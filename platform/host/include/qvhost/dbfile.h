#pragma once
// Saving and reading drawings in the host's own file format (.vxd). QvDbDatabase::saveAs and
// readDwgFile use these; the forms here also hand back the one-line message of a failure.
//
// Saving builds the whole file in memory first, then writes it to a temporary file in the
// target's folder and renames it over the target: a failed save leaves no new file and an
// existing file untouched. Reading checks the whole file (magic, format version, every section's
// lengths and crc32, every count) before it creates the first object.

#include <qvhost/dbfiler.h>
#include <qvhost/status.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class QvDbDatabase;

// The file's bytes for the database. On failure `message` (when given) is one line:
// "Cannot save drawing: ...".
[[nodiscard]] Vstr::ErrorStatus qvdbEncodeVxd(const QvDbDatabase* database,
                                              std::vector<std::uint8_t>& bytes,
                                              std::wstring* message = nullptr);
// Fills an empty database (made with buildDefaultDrawing false) from a file's bytes; fileName
// only names the drawing in messages ("Cannot open drawing <fileName>: ...").
[[nodiscard]] Vstr::ErrorStatus qvdbDecodeVxd(QvDbDatabase* database, const std::uint8_t* bytes,
                                              std::size_t size, const std::wstring& fileName,
                                              std::wstring* message = nullptr);

// Whole files. Failures are also reported through qvdbFail (command line, last failure).
[[nodiscard]] Vstr::ErrorStatus qvdbSaveVxd(const QvDbDatabase* database, const wchar_t* fileName,
                                            std::wstring* message = nullptr);
[[nodiscard]] Vstr::ErrorStatus qvdbReadVxd(QvDbDatabase* database, const wchar_t* fileName,
                                            std::wstring* message = nullptr);

// Test hook: the next save fails as if the disk were full after `bytes` bytes of the temporary
// file have been written (a negative value switches the fault off).
void qvdbInjectSaveFault(long long bytes);

// The filer that reads one object of a .vxd file: a file-type memory filer whose id reads
// resolve only handles that the file holds. A reference to any other handle reads as the null
// id with status 13 (eUnknownHandle) for that read, and the object's reading goes on.
class QvDbVxdObjectFiler : public QvDbMemoryFiler {
  public:
    // knownHandles: the handles of the file's objects, ascending.
    QvDbVxdObjectFiler(QvDbDatabase* database, const std::vector<std::uint64_t>* knownHandles);

  protected:
    Vstr::ErrorStatus readId(QvDbObjectId* id) override;

  private:
    const std::vector<std::uint64_t>* m_known;
};
