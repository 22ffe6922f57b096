// Code pages an archive may declare for its names, and which bytes start a two-byte character under each.
// Names are compared byte for byte; only the two-byte rule matters, so that a trail byte is never taken as a
// separator or changed in case.
#pragma once

#include <cstdint>

enum class ArchiveCodePageKind { None, ShiftJis, Korean, TraditionalChinese, SimplifiedChinese };

// 932, 936, 949 and 950 are known; every other value counts as none.
ArchiveCodePageKind archiveCodePageKindOf(std::uint64_t codePage);

// Shift-JIS lead bytes (also for none); every byte from 0x80 up for the other three.
bool isArchiveLeadByte(ArchiveCodePageKind kind, unsigned char byte);
