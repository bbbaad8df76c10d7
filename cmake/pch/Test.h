// What every test file reads: GoogleTest and the standard headers, compiled once per test program.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cmake/pch/Std.h"
