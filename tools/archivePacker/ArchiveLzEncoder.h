// The packer's LZ encoder: greedy matching over hash chains, writing the stream form the archive reader decodes
// (9-byte head, the least frequent byte as escape, matches of 4 to 8195 bytes up to 16 MiB back).
#pragma once

#include <string>
#include <string_view>

std::string encodeArchiveLz(std::string_view data);
