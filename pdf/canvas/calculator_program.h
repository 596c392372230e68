// The syntax of PostScript calculator programs, the programs of type 4
// functions (PDF Reference 3.9.4): a brace-delimited sequence of numbers
// and operators, where a brace-delimited block appears only as the operand
// of "if" (one block) or "ifelse" (two blocks). Readers refuse a function
// whose program breaks these rules, and with it whatever uses the function,
// so a program is checked when it is loaded.
#ifndef FOLVANE_PDF_CANVAS_CALCULATOR_PROGRAM_H
#define FOLVANE_PDF_CANVAS_CALCULATOR_PROGRAM_H

#include <cstddef>

namespace kest {
namespace pdf {

// Checks the program text [begin, end) (white space and "%" comments
// allowed between tokens). Throws err_invalid_value "Unrecognized token
// '%1%'." for the first token that breaks the syntax: an unknown operator
// or malformed number, a block not followed by "if" or a second block and
// "ifelse", "if" or "ifelse" without their blocks, a "}" without its "{",
// text after the program's closing brace, and (naming the "{" left open,
// or the empty text) a program that is not closed or not a block at all.
// Nesting depth does not use the call stack.
void check_calculator_program(const char* begin, const char* end);

}  // namespace pdf
}  // namespace kest

#endif
