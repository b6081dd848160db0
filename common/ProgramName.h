#pragma once

// The program's name as people see it: captions, message boxes, the command
// line's version text.
inline constexpr auto ProgramName = "Vantreel";
