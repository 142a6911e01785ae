/*
 * Takes outside bytes and text under limits the caller can set: a file is loaded whole up to a
 * size, JSON is scanned for nesting without being parsed, and text for a message is shortened and
 * quoted. The functions share no state and do not call one another.
 */
#include "platform/core/OutsideInput.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>

#include <nlohmann/json.hpp>

namespace br {

bool readInputFile(const std::string& path, std::string& out, std::string& reason, std::size_t maxBytes) {
    out.clear();
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file is accepted. The type is checked
    // before fopen because opening a pipe could block until a writer appears.
    if (::stat(path.c_str(), &st) != 0) {
        reason = "does not exist or cannot be reached";
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        reason = "is a directory, not a file";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        reason = "is not a regular file";
        return false;
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        reason = "is larger than " + std::to_string(maxBytes >> 20) + " MB";
        return false;
    }
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) {
        reason = "cannot be read";
        return false;
    }
    // The file may grow while it is read: never take more than the bound.
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) {
        // Tested before appending, so a file of exactly maxBytes passes and one byte more empties
        // the output.
        if (out.size() + n > maxBytes) {
            out.clear();
            reason = "is larger than " + std::to_string(maxBytes >> 20) + " MB";
            return false;
        }
        out.append(buf, n);
    }
    if (std::ferror(f.get())) {
        out.clear();
        reason = "cannot be read";
        return false;
    }
    return true;
}

std::size_t jsonTooDeepAt(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string_view::npos;
}

std::string echoed(std::string_view text, std::size_t max) {
    std::string cut(text.substr(0, max));
    // Do not end inside a UTF-8 sequence: the cut would read as a replacement character.
    if (text.size() > max) {
        std::size_t back = 0;  // continuation bytes at the end
        while (back < cut.size() && back < 3 &&
               (static_cast<unsigned char>(cut[cut.size() - 1 - back]) & 0xC0) == 0x80)
            ++back;
        if (back < cut.size()) {
            // A sequence is dropped only when incomplete: for a cut ending in E2 82, back is 1 and
            // the lead asks for 3 bytes, so both go; for E2 82 AC, back is 2 and all three stay.
            const auto lead = static_cast<unsigned char>(cut[cut.size() - 1 - back]);
            const std::size_t len = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            if (len > 1 && back + 1 < len) cut.resize(cut.size() - 1 - back);
        }
    }
    std::string q = nlohmann::json(cut).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (text.size() > max) q.insert(q.size() - 1, "...");
    return q;
}

}  // namespace br
