#pragma once
// Colours the windows share with each other where one thing must read the same everywhere.

#include <QColor>

namespace rezmora::report {

// A closest miss and an input error: a negative margin in the tables, a rail without a pair, a
// bound outside the window in the pair's details, the status line's error. As a style sheet
// colour, MissRed.name() ("#b02020").
inline constexpr QColor MissRed(0xB0, 0x20, 0x20);

}  // namespace rezmora::report
