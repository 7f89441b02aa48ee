#pragma once
// The listing of a drawing's named-object dictionary tree (--list): one line per entry with its
// key, its class and its handle, indented two blanks per level; an object whose class files a
// listing protocol (QvEdListProtocol) adds its own lines below its entry.
//
//   Named objects  QvDbDictionary  #C
//     ZEFT  ZEFTMainRootDictionary  #1F
//       ZEFS  ZEFTAppDictionary  #20
//     VXTEST  VxTestRecord (proxy)  #31

#include <string>
#include <vector>

class QvDbDatabase;

namespace vantix {

// Nesting deeper than this is not followed (a damaged drawing cannot make the listing recurse
// without end; dictionaries met twice are listed once).
inline constexpr int kMaxListingDepth = 64;

std::vector<std::wstring> listNamedObjects(QvDbDatabase* db);

}  // namespace vantix
