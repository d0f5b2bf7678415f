#pragma once
// The numbers every option and file of the engine reads: with an SI prefix, or a percentage.

#include <optional>
#include <string_view>

namespace rezmora::design {

// A number with an optional SI prefix: "3.3", "1e-7", "100n", "-50u", "2.2M", "4k7" (the prefix
// standing for the point), "4R7" (R for the point of plain ohms). Prefixes p, n, u (or µ), m,
// k (or K), M, G, T; no blanks. Nothing for any other text or a value beyond the double range;
// a value too small for a double is the smallest double of its sign.
std::optional<double> ParseSiNumber(std::string_view text);

// A percentage with its sign, "1%" or "0.5%", as a fraction (0.01, 0.005). Nothing otherwise.
std::optional<double> ParsePercent(std::string_view text);

}  // namespace rezmora::design
