// Adds a folder on disk, with everything under it, to an archive packer: names converted from the file system's
// UTF-8 to CP932, folders and files in sorted order, symbolic links not followed.
#pragma once

#include <filesystem>

#include "tools/archivePacker/ArchivePacker.h"

// False when the folder or one of its files cannot be read.
bool addFolderTree(ArchivePacker& packer, const std::filesystem::path& folder, ArchiveCompression compression);
