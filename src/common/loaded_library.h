// A system library opened the first time one of its functions is wanted, for work most runs never do: linking it
// would cost every run its load time and resident pages. Once opened it stays loaded for the life of the process.
#pragma once

namespace oru::common {

class LoadedLibrary {
public:
    // Opens the library by its soname; a failure is logged and leaves loaded() false.
    explicit LoadedLibrary(const char* soname);
    bool loaded() const { return m_handle != nullptr; }

    // Points `target` at the named function; false (logged) when the library lacks it.
    template <typename Function>
    bool resolve(const char* name, Function& target) const {
        target = reinterpret_cast<Function>(symbol(name));
        return target != nullptr;
    }

private:
    void* symbol(const char* name) const;

    const char* m_soname;
    void* m_handle;
};

}  // namespace oru::common
