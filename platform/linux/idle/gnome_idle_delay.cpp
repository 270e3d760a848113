#include "platform/linux/idle/gnome_idle_delay.h"

#include <dlfcn.h>

namespace zelvar::platform {
namespace {

// The few GIO calls used, as GIO declares them (gboolean is int, guint
// unsigned int); its headers are not needed to build.
using SchemaSourceGetDefault = void*();
using SchemaSourceLookup = void*(void* source, const char* schema_id, int recursive);
using SchemaHasKey = int(void* schema, const char* name);
using SchemaUnref = void(void* schema);
using SettingsNewFull = void*(void* schema, void* backend, const char* path);
using SettingsGetUint = unsigned(void* settings, const char* key);
using ObjectUnref = void(void* object);

template <typename Function>
Function* Find(void* library, const char* name) {
  return reinterpret_cast<Function*>(dlsym(library, name));
}

}  // namespace

std::optional<std::chrono::seconds> ReadGnomeIdleDelay() {
  // Never closed: see the header.
  static void* const library = dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return std::nullopt;
  auto* const get_default =
      Find<SchemaSourceGetDefault>(library, "g_settings_schema_source_get_default");
  auto* const lookup = Find<SchemaSourceLookup>(library, "g_settings_schema_source_lookup");
  auto* const has_key = Find<SchemaHasKey>(library, "g_settings_schema_has_key");
  auto* const schema_unref = Find<SchemaUnref>(library, "g_settings_schema_unref");
  auto* const settings_new = Find<SettingsNewFull>(library, "g_settings_new_full");
  auto* const get_uint = Find<SettingsGetUint>(library, "g_settings_get_uint");
  auto* const object_unref = Find<ObjectUnref>(library, "g_object_unref");
  if (get_default == nullptr || lookup == nullptr || has_key == nullptr ||
      schema_unref == nullptr || settings_new == nullptr || get_uint == nullptr ||
      object_unref == nullptr) {
    return std::nullopt;
  }
  // g_settings_new on a schema that is not installed aborts the process:
  // look it up first.
  void* const source = get_default();
  if (source == nullptr) return std::nullopt;
  void* const schema = lookup(source, "org.gnome.desktop.session", 1);
  if (schema == nullptr) return std::nullopt;
  std::optional<std::chrono::seconds> delay;
  if (has_key(schema, "idle-delay") != 0) {
    if (void* const settings = settings_new(schema, nullptr, nullptr)) {
      delay = std::chrono::seconds(get_uint(settings, "idle-delay"));
      object_unref(settings);
    }
  }
  schema_unref(schema);
  return delay;
}

}  // namespace zelvar::platform
