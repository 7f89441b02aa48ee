#pragma once
// Test helpers around the drawing file: register the module's classes without loading it,
// encode a drawing, and rewrite the filing of chosen objects inside a file (for records of
// older or newer class versions and damaged records), then read the file back.

#include <qvhost/dbdatabase.h>
#include <qvhost/dbfiler.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vxdpatch {

// Registers the module's classes in start-up order (registering twice does nothing).
void registerRootClasses();

std::vector<std::uint8_t> encode(const QvDbDatabase& db);
// A new database read from the bytes; null (and a test failure unless expectFailure) when the
// host refuses them. status receives the host's answer.
std::unique_ptr<QvDbDatabase> decode(const std::vector<std::uint8_t>& bytes,
                                     Vstr::ErrorStatus* status = nullptr,
                                     bool expectFailure = false);

// The file with the filing of every object of the class passed through patch; count receives
// how many were patched.
std::vector<std::uint8_t> patchObjects(const std::vector<std::uint8_t>& file,
                                       const std::wstring& className,
                                       const std::function<void(std::vector<std::uint8_t>&)>& patch,
                                       int* count = nullptr);
// The filing of the first object of the class; empty when there is none.
std::vector<std::uint8_t> filingOf(const std::vector<std::uint8_t>& file,
                                   const std::wstring& className);

// The byte length of the object base of a filing with no reactors, extension dictionary or
// extended data: version, owner, reactor count, extension dictionary, extended-data length.
inline constexpr std::size_t kPlainObjectBase = 2 + 8 + 4 + 8 + 4;

// Little-endian writers for byte fixtures.
void putI16(std::vector<std::uint8_t>& bytes, std::int16_t v);
void putI32(std::vector<std::uint8_t>& bytes, std::int32_t v);
void putU32(std::vector<std::uint8_t>& bytes, std::uint32_t v);
void putStr(std::vector<std::uint8_t>& bytes, const std::string& utf8);
// An object base with no owner, reactors, extension dictionary or extended data.
void putPlainObjectBase(std::vector<std::uint8_t>& bytes);

// A file filer reading the bytes through db.
std::unique_ptr<QvDbMemoryFiler> fileReader(std::vector<std::uint8_t> bytes, QvDbDatabase* db);

}  // namespace vxdpatch
