#pragma once
// The error types of the forms framework that the calculation raises. A handler that lets one
// escape ends there and the application's error box shows the message.

#include <stdexcept>
#include <string>

namespace rezmora {

class FrameworkError : public std::runtime_error {
public:
    explicit FrameworkError(const std::string& message) : std::runtime_error(message) {}
};

// A text that is not a number, or a number beyond the range of a double.
class ConversionError : public FrameworkError {
public:
    explicit ConversionError(const std::string& text);
};

// A finite, non-zero dividend divided by zero.
class ZeroDivideError : public FrameworkError {
public:
    ZeroDivideError() : FrameworkError("Floating point division by zero") {}
};

// Zero divided by zero (or another operation with no defined result).
class InvalidOperationError : public FrameworkError {
public:
    InvalidOperationError() : FrameworkError("Invalid floating point operation") {}
};

// A finite operation whose result does not fit a double.
class OverflowError : public FrameworkError {
public:
    OverflowError() : FrameworkError("Floating point overflow") {}
};

}  // namespace rezmora
