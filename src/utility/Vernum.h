// The play-data cipher tool: a file-to-file stream cipher run in-process with a command-line style argument vector.
// The file is XORed block by block with a key stream drawn from a generator seeded and shaped by a 16-digit key,
// with an 8-byte feedback register carried from block to block; enciphering and deciphering are the same
// transformation. The output replaces its target only when it was written completely.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "utility/VernumState.h"

constexpr int kVernumDone = 1;
constexpr int kVernumArgumentError = 0;
constexpr int kVernumCannotOpen = 2;
// A read of the input, a write, the close or the final rename failed; the target was left as it was.
constexpr int kVernumCannotWrite = 3;

// arguments: the tool's name (not read), up to two options ("-b<1..8>", "-d", "-e", "-k<key text>",
// "-f<key file>", letters in either case), the input path, the output path; paths in the system code page.
// The program calls it with {"Vernum", "-K" + key, "-D" or "-E", input, output}. Any thread; each call has its own
// state, so calls may overlap as long as they write different files.
int vernumMain(const std::vector<std::string>& arguments);

// The same transformation on bytes in memory, under a key text as "-k" takes it and the default block length: the
// input padded with zero bytes to whole blocks, then enciphered (or deciphered: the same). The play data is read
// and written this way, so that its plain text never touches the disk. Any thread.
std::string vernumTransform(const std::string& keyText, std::string_view input);

// The per-call set-up: file buffer, key digits, generator and feedback register.
void vernumSetUp(VernumState& state);
// Enciphers the whole input into the output. False when a read or a write failed.
bool vernumProcess(VernumState& state, std::FILE* input, std::FILE* output);
