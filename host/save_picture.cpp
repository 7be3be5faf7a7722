/*
 * Saves a page as a PNG in a folder for pictures and returns a message for success and failure
 * alike. SavePicture picks the folder, then a free name in it, and passes the scaled page with its
 * texts to WritePng.
 */
#include "host/save_picture.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "host/picture.h"
#include "recipe/png_recipe.h"

namespace {
bool IsFolder(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

std::string XdgUserDir() {
    // If the tool is missing, the shell's complaint is discarded and the result is empty, which
    // IsFolder rejects.
    FILE* p = popen("xdg-user-dir PICTURES 2>/dev/null", "r");
    if (!p) return {};
    std::string out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}
} // namespace

std::string PicturesFolder() {
    // A nonempty variable wins without a check that the folder exists.
    if (const char* xdg = std::getenv("XDG_PICTURES_DIR"); xdg && *xdg) return xdg;
    const char* home = std::getenv("HOME");
    // Without a configured folder the tool names the home folder itself: that is not it.
    if (std::string dir = XdgUserDir(); IsFolder(dir) && !(home && dir == home)) return dir;
    if (home && *home && IsFolder(std::string(home) + "/Pictures"))
        return std::string(home) + "/Pictures";
    return ".";
}

std::string PictureFileName(const std::string& folder, std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = folder + "/plot3d-" + stamp;
    std::string name = base + ".png";
    // A second picture within the same second gets "-2" before ".png", the next "-3".
    for (int n = 2; Exists(name); ++n) name = base + "-" + std::to_string(n) + ".png";
    return name;
}

std::string SavePicture(const Page& page, std::time_t when) {
    const std::string folder = PicturesFolder();
    const std::string name = PictureFileName(folder, when);
    // Cleared so that an older error is not given as the reason; if it stays 0, the message names
    // only the folder.
    errno = 0;
    if (WritePng(name.c_str(), PictureOfPage(page), ShownPictureTexts(page)))
        return "saved " + name;
    std::string why = "the picture could not be saved in " + folder;
    if (errno != 0) (why += ": ") += std::strerror(errno);
    return why;
}
