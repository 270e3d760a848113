/*
 * Finds the window that a configure switch names and hands back its handle. The process's command
 * line is split into arguments, the first is tested as the switch, and the digits after its colon,
 * or else the second argument, are parsed into a handle. Input that fails a step gives null, so a
 * caller sees one result for a missing, malformed or stale handle.
 */
#include "platform/win32/win32_settings_owner.h"

#include <shellapi.h>

#include <cstdint>
#include <optional>

namespace zelvar::platform {
namespace {

// Decimal digits only, within 32 bits; window handles are 32-bit values
// sign-extended.
std::optional<HWND> Handle(std::wstring_view digits) {
  // Ten digits are enough for 4294967295, and so short a number cannot overflow the 64-bit sum.
  // Leading zeros count towards the ten.
  if (digits.empty() || digits.size() > 10) return std::nullopt;
  std::uint64_t value = 0;
  for (const wchar_t c : digits) {
    if (c < L'0' || c > L'9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - L'0');
  }
  if (value > 0xFFFFFFFFull) return std::nullopt;
  // The cast through LONG does the sign extension: in a 64-bit process 4294901760 (0xFFFF0000)
  // becomes 0xFFFFFFFFFFFF0000.
  return reinterpret_cast<HWND>(
      static_cast<LONG_PTR>(static_cast<LONG>(static_cast<std::uint32_t>(value))));
}

bool IsConfigureSwitch(std::wstring_view text) {
  if (!text.empty() && (text.front() == L'/' || text.front() == L'-')) text.remove_prefix(1);
  return !text.empty() && (text.front() == L'c' || text.front() == L'C');
}

}  // namespace

HWND SettingsOwner(std::wstring_view first_argument, std::wstring_view second_argument) {
  if (!IsConfigureSwitch(first_argument)) return nullptr;
  const std::size_t colon = first_argument.find(L':');
  // A colon settles the source: "/c:" with nothing after it gives null even when the next argument
  // holds digits.
  const std::optional<HWND> handle = colon != std::wstring_view::npos
                                         ? Handle(first_argument.substr(colon + 1))
                                         : Handle(second_argument);
  if (!handle || ::IsWindow(*handle) == FALSE || ::IsWindowVisible(*handle) == FALSE) {
    return nullptr;
  }
  return *handle;
}

HWND SettingsOwnerFromCommandLine() {
  int count = 0;
  LPWSTR* arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (arguments == nullptr) return nullptr;
  // The views passed here point into the argument array, so it is freed after the lookup.
  HWND owner = SettingsOwner(count > 1 ? arguments[1] : L"", count > 2 ? arguments[2] : L"");
  ::LocalFree(arguments);
  return owner;
}

}  // namespace zelvar::platform
