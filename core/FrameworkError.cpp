#include "core/FrameworkError.h"

namespace rezmora {

ConversionError::ConversionError(const std::string& text)
    : FrameworkError("'" + text + "' is not a valid floating point value") {}

}  // namespace rezmora
