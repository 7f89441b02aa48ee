#pragma once
// Symbols of the kernel module are hidden unless exported with this macro.
#define GROUPKERNEL_API __attribute__((visibility("default")))

// Registration data shared by the stored classes of the kernel module.
namespace ZeFTKernelClassData {
inline constexpr int kDwgVersion = 27;
inline constexpr int kMaintenanceVersion = 50;
inline constexpr int kProxyFlags = 0;
inline constexpr const wchar_t* kAppName = L"groupkernel|Vantix";
}  // namespace ZeFTKernelClassData
