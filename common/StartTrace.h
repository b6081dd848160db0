#pragma once

// Marks on the way from the program's start to its first page, for taking
// the start-up apart: with VANTREEL_START_TRACE set, each mark writes one
// line to standard error, "start-trace <what> <ms>", the milliseconds of
// the boot clock since the process began (to within the
// 10 ms the kernel keeps that start to; the gaps between marks are exact). Unset, a mark costs one test of
// a flag read once.
namespace StartTrace {

void mark(const char *what);

} // namespace StartTrace
