// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A harness's own checks: a failed one names itself before the abort that makes libFuzzer keep the input.
#include <cstdio>
#include <cstdlib>

namespace quillmap::fuzz {

[[noreturn]] inline void Fail(const char* what)
{
    std::fprintf(stderr, "check failed: %s\n", what);
    std::abort();
}

} // namespace quillmap::fuzz
