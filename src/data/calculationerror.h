#pragma once

#include <stdexcept>

namespace molvar {

// Raised when an amount cannot be calculated: a rounding to cents whose
// operand is NaN, infinite or beyond the 64-bit integer range, or a result
// that does not fit in a stored float. The what() text is for logs only;
// windows show their own message.
class CalculationError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace molvar
