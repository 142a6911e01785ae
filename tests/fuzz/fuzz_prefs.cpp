// The progress store opening an arbitrary file as its database: it must open (or set the file aside),
// read, write and read back what it wrote, and never crash.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "platform/store/PrefsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto dir = brfuzz::scratch() / "prefs";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    const auto path = dir / "progress.db";
    brfuzz::writeFile(path, data, size);
    {
        br::PrefsStore store(path.string(), [](const std::string&) {});
        (void)store.all();
        (void)store.getInt("Score");
        (void)store.getString("Sound");
        (void)store.hasKey("CurrentLevel");
        store.setInt("Score", 1000);
        store.setString("Sound", "On");
        if (store.getInt("Score") != 1000 || store.getString("Sound") != "On") __builtin_trap();
    }
    {
        // Reopened: what was committed is there (when the file took the writes at all).
        br::PrefsStore again(path.string(), [](const std::string&) {});
        if (again.persistent() && again.getInt("Score") != 1000) __builtin_trap();
    }
    return 0;
}
