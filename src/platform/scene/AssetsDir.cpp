#include "platform/scene/AssetsDir.h"

#include <filesystem>
#include <system_error>

namespace br {

namespace {

std::string findAssetsDir() {
#ifdef __EMSCRIPTEN__
    // The browser build's data file puts them there.
    return "/assets";
#else
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    const fs::path dir = ec ? fs::current_path(ec) : exe.parent_path();
    const fs::path installed = dir / ".." / "share" / "busride" / "assets";
    for (const fs::path& candidate : {installed, dir / "assets"})
        if (fs::is_directory(candidate / "scenes", ec)) return candidate.lexically_normal().string();
    // Nowhere: name the installed place, so that the first failing load says where it looked.
    return installed.lexically_normal().string();
#endif
}

}  // namespace

std::string defaultAssetsDir() {
    static const std::string dir = findAssetsDir();
    return dir;
}

}  // namespace br
