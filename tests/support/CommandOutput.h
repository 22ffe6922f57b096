// What a shell command prints on its standard output, read to its end, for tests that look at other programs'
// reports (X tools). The command bounds its own time and sends its errors where it wants them.
#pragma once

#include <cstdio>
#include <string>

// Blocks until the command's output ends; "" when the shell cannot be started.
inline std::string commandOutput(const std::string& command) {
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, got);
    pclose(pipe);
  }
  return text;
}
