/*
 * Wraps dlopen() and dlsym() so that a missing library or function gives a logged warning and a
 * null pointer.
 */
#include "common/loaded_library.h"

#include <dlfcn.h>

#include <QLoggingCategory>

namespace oru::common {
namespace {
Q_LOGGING_CATEGORY(lcLibrary, "oru.library")
}  // namespace

// Keeps the soname pointer for later warnings, so the string must outlive the object.
LoadedLibrary::LoadedLibrary(const char* soname) : m_soname(soname), m_handle(::dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {
    if (!m_handle)
        qCWarning(lcLibrary, "cannot load %s: %s", soname, ::dlerror());
}

void* LoadedLibrary::symbol(const char* name) const {
    void* found = m_handle ? ::dlsym(m_handle, name) : nullptr;
    if (m_handle && !found)
        qCWarning(lcLibrary, "%s has no %s", m_soname, name);
    return found;
}

}  // namespace oru::common
