// The files of the source tree that tests read where they stand (the docs' pictures, the
// corpus of recipes): a folder's files by their ending (read whole with tests/files.h's Slurp),
// and a test's name.
#pragma once

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/files.h"

inline const std::filesystem::path SourceDir = PLOT3D_SOURCE_DIR;

// The regular files under `folder` (and its folders, when `deep`) whose names end in
// `extension`, sorted.
inline std::vector<std::filesystem::path> FilesEndingIn(const std::filesystem::path& folder,
                                                        const std::string& extension, bool deep) {
    std::vector<std::filesystem::path> found;
    const auto keep = [&](const std::filesystem::directory_entry& entry) {
        if (entry.is_regular_file() && entry.path().extension() == extension)
            found.push_back(entry.path());
    };
    if (deep)
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) keep(entry);
    else
        for (const auto& entry : std::filesystem::directory_iterator(folder)) keep(entry);
    std::sort(found.begin(), found.end());
    return found;
}

// A name a parameterized test may carry: every character but letters and digits made '_'.
inline std::string TestNameOf(std::string name) {
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}
