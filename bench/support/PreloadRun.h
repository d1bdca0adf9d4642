// Runs a program of the benches quietly on SDL's offscreen driver with a small measuring library
// preloaded, and reads back the one number that library wrote.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

// argv[0] is the program's path. preload is the library, fileVariable the environment variable
// that tells it where to write, file that place. startedNs, when given, receives the monotonic
// clock (nanoseconds) just before the fork. Returns the number, or a negative value when the
// program failed or wrote none.
long long runPreloaded(const std::vector<std::string>& argv, const char* preload, const char* fileVariable,
                       const std::filesystem::path& file, long long* startedNs = nullptr);
