#pragma once
// The one error every option parser and request check of the engine throws, apart from the
// parsers themselves (design/DesignOptions.h), so that the computations can check the requests
// built in code with the same messages.

#include <stdexcept>
#include <string>
#include <utility>

namespace rezmora::design {

// A value that cannot be used: what() reads "--vsense-min: '0.9' is above --vsense (0.8)".
class DesignOptionError : public std::runtime_error {
public:
    DesignOptionError(std::string option, const std::string& problem)
        : std::runtime_error(option + ": " + problem), option_(std::move(option)) {}
    // The option at fault ("--vsense-min"), so that a window can mark the field.
    const std::string& option() const noexcept { return option_; }

private:
    std::string option_;
};

}  // namespace rezmora::design
